#pragma once
// What scripts see of map pieces and piece lists.
#include "GameScripts.h"

TScriptInterface ScriptGameBaseInterface();
