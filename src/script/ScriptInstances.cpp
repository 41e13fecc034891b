// Objects of the script's own classes: made with their fields, killed by Free, deleted with the executor.
#include "ScriptInstances.h"

#include "ScriptLimits.h"
#include "ScriptVM.h"

namespace {
using TObjectInstance = TScriptInstance<TObject>;
using TExceptionInstance = TScriptInstance<TScriptException>;

// What a dead object still holds until its executor clears.
constexpr int64_t TombstoneBytes = static_cast<int64_t>(sizeof(TExceptionInstance));

template <class TBase>
TScriptInstance<TBase>* Cast(void* object) {
  return static_cast<TScriptInstance<TBase>*>(static_cast<TBase*>(object));
}

// A second call on the same object returns at the Dead test, so the fields are released once and
// the graveyard, which owns its objects through unique_ptr, gets the pointer once.
template <class TBase>
void Kill(void* object) {
  TScriptInstance<TBase>* o = Cast<TBase>(object);
  if (o->Data.Dead) return;
  o->Data.Dead = true;
  ReleaseArr(o->Data.Fields);
  // Nulled so that the destructor, which releases Fields again, does not touch the record given up
  // here.
  o->Data.Fields = nullptr;
  ScriptHeapBytes += TombstoneBytes;
  o->Data.Class->Graveyard->emplace_back(o);
}
}  // namespace

template <class TBase>
TScriptInstance<TBase>::~TScriptInstance() {
  ReleaseArr(Data.Fields);
  // Takes back exactly what Kill added; an object deleted without having been killed was never
  // charged for a tombstone.
  if (Data.Dead) ScriptHeapBytes -= TombstoneBytes;
}

TInstanceData& InstanceData(void* object, const TDeclaredClass* cls) {
  return cls->ExceptionBased ? Cast<TScriptException>(object)->Data : Cast<TObject>(object)->Data;
}

void* NewInstance(TDeclaredClass* cls, const std::vector<TArrayType>& types) {
  TInstanceData* data;
  void* object;
  if (cls->ExceptionBased) {
    auto* e = new TExceptionInstance(std::string());
    data = &e->Data;
    // Converted to its root before it becomes void*, because Cast turns the pointer back into that
    // same root first.
    object = static_cast<TScriptException*>(e);
  } else {
    auto* o = new TObjectInstance();
    data = &o->Data;
    object = static_cast<TObject*>(o);
  }
  data->Class = cls;
  // FieldsType starts at -1, so the class must have its record type set before the first object is
  // made.
  data->Fields = NewArray(types, cls->FieldsType, types[cls->FieldsType].Count());
  ScriptHeapBytes += ScriptLimits::ObjectBytes;
  return object;
}

void (*InstanceKiller(bool exceptionBased))(void*) {
  return exceptionBased ? &Kill<TScriptException> : &Kill<TObject>;
}

TScriptClass* InstanceClass(const TObject* object) {
  if (!object) return nullptr;
  // The dynamic type is compared for equality, so an object of any other class, even one derived
  // from an instance, gives null.
  const std::type_info& t = typeid(*object);
  if (t == typeid(TObjectInstance)) return static_cast<const TObjectInstance*>(object)->Data.Class;
  if (t == typeid(TExceptionInstance))
    return static_cast<const TExceptionInstance*>(static_cast<const TScriptException*>(object))->Data.Class;
  return nullptr;
}

// The destructor's body is in this file, so these two instantiations are what other files link to.
template class TScriptInstance<TObject>;
template class TScriptInstance<TScriptException>;
