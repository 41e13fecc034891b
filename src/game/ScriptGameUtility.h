#pragma once
// What scripts see of named objects, their lists, the dice and the data folder.
#include "GameScripts.h"

TScriptInterface ScriptGameUtilityInterface();
