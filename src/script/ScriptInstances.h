#pragma once
// Objects of the classes a script declares: a host root (TObject, or Exception for exception classes)
// that carries the object's fields as a record. Freeing one releases its fields and keeps the object
// itself, dead, until its executor clears: a reference kept past Free meets a dead object (a runtime
// error), never freed memory.
#include <cstdint>
#include <memory>
#include <vector>

#include "ScriptClasses.h"
#include "ScriptImporter.h"

struct TArrayType;

// A class the loader made from the program's class table.
struct TDeclaredClass : TScriptClass {
  int32_t FieldsType = -1;      // the record type of the fields, in the program's types
  std::vector<int32_t> VTable;  // procedure indexes; slot 0 the destructor or -1
  bool ExceptionBased = false;  // its objects are exceptions (raised, caught, Message)
  int32_t ProgramIndex = -1;    // in the program's classes
  std::vector<std::unique_ptr<TObject>>* Graveyard = nullptr;  // the executor's dead objects
};

struct TInstanceData {
  TDeclaredClass* Class = nullptr;
  TArrObj* Fields = nullptr;
  bool Dead = false;
};

template <class TBase>
class TScriptInstance : public TBase {
public:
  using TBase::TBase;
  ~TScriptInstance() override;
  TInstanceData Data;
};

inline const TDeclaredClass* DeclaredClass(const void* cls) {
  auto* c = static_cast<const TScriptClass*>(cls);
  return c && c->Declared ? static_cast<const TDeclaredClass*>(c) : nullptr;
}

// The data of an object whose class is a script's (its class says which root it has).
TInstanceData& InstanceData(void* object, const TDeclaredClass* cls);
// A new object of the class, its fields made; charged to the script heap.
void* NewInstance(TDeclaredClass* cls, const std::vector<TArrayType>& types);
// Free (the class's Destroy): the fields go, the object stays, dead, in its class's graveyard.
void (*InstanceKiller(bool exceptionBased))(void*);
// The script class of a C++ object that is one of these instances, else null.
TScriptClass* InstanceClass(const TObject* object);
