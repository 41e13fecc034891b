#pragma once
// What scripts see of named objects, their lists, the dice and the data folder.
#include <string>

#include "GameScripts.h"

// A script constructor builds an object of the class it is called on, also when the class inherits its
// declaration: so every class binds its own Create, made from these.
template <class T>
T* NewNamed(const std::string& AName) {
  return new T(AName);
}
template <class T>
T* NewList(bool AUniqueObjects, bool AOwnsObjects, bool ASorted) {
  return new T(AUniqueObjects, AOwnsObjects, ASorted);
}

TScriptInterface ScriptGameUtilityInterface();
