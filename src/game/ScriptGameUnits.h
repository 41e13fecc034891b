#pragma once
// What scripts see of attributes, abilities, spells and units.
#include "GameScripts.h"

TScriptInterface ScriptGameUnitsInterface();
