#pragma once
// What a host program needs to give scripts access to its classes: the compile-time declarations
// (TScriptCompiler, by declaration text) and the run-time bindings (TScriptImporter, by C++ code).
// Both halves use the same names; the loader binds every name a script uses, and fails the load when
// a declared name has no binding.
//
// Example: a class with a method, a property and an enumeration.
//
//   // C++ side
//   enum TDoorState { dsOpen, dsClosed, dsLocked };
//   class TDoor : public TNamedObject {   // polymorphic, registered below with its ancestor
//   public:
//     virtual void Reset(int Value);
//     TDoorState State() const;  void SetState(TDoorState S);
//   };
//
//   // compile time, inside the uses handler (TPascalScriptEngine calls the interface's declarer there)
//   void DeclareDoors(TScriptCompiler& C) {
//     C.AddEnum("TDoorState", "( dsOpen, dsClosed, dsLocked )");
//     C.AddConstant("MaxDoors", "LongInt", 12);
//     C.AddClass("TDoorList", "TObject");                      // forward: named before it is declared
//     TScriptClassDecl Door = C.AddClass("TDoor", "TNamedObject");
//     Door.AddMethod("Procedure Reset( Value : Integer)");
//     Door.AddProperty("State", "TDoorState", TScriptPropertyAccess::ReadWrite);
//     TScriptClassDecl List = C.AddClass("TDoorList", "TNamedObjectList");  // full declaration
//     List.AddProperty("Doors", "TDoor string", TScriptPropertyAccess::ReadOnly);  // indexed by a string
//     List.SetDefaultProperty("Doors");                      // List['Front'] means List.Doors['Front']
//     C.AddFunction("Function DoorCount : Integer");
//   }
//
//   // run time, from the engine's run-time registration
//   void BindDoors(TScriptImporter& I) {
//     I.Add<TDoor>("TDoor", "TNamedObject")
//         .VirtualMethod("Reset", &TDoor::Reset)             // runs the object's own override
//         .Property("State", &TDoor::State, &TDoor::SetState);
//     I.Add<TDoorList>("TDoorList", "TNamedObjectList")
//         .Property("Doors", [](TDoorList* L, const std::string& N) { return L->Find(N); });
//     I.Function("DoorCount", [] { return 12; });
//   }
//
// Parameter and result types that cross: integers, bool, char, enumerations, float/double, std::string
// (by value or const reference) and pointers to registered classes. A C++ exception thrown by bound code
// becomes a script exception (catchable with try ... except; its Message is what()).
#include <cstdint>
#include <functional>

#include "ScriptCompiler.h"
#include "ScriptExec.h"
#include "ScriptImporter.h"

// Declares the standard classes (TObject, TPersistent, TComponent) and the class library without
// streams (TStrings, TStringList, TBits, TCollection, TCollectionItem, TOwnedCollection) to a compiler,
// and binds them in an importer. A host calls these first in its uses handler and run-time registration.
void DeclareScriptStandardClasses(TScriptCompiler& compiler);
void BindScriptStandardClasses(TScriptImporter& importer);

// The source of the script routine Random(Range): 0 <= result < Range. A host connects its own
// generator here; the default is a private linear congruential generator.
void SetScriptRandom(std::function<int32_t(int32_t range)> source);
