/*
 * Keeps the classes and functions bound for scripts and finds them by name, ignoring ASCII case,
 * or classes by C++ type. Adding a class or a member moves a shared generation counter, and a
 * class rebuilds its table of own and inherited members at the next look-up that finds the counter
 * changed. The importer owns the classes and bindings; look-ups hand out plain pointers into them.
 */
#include "ScriptImporter.h"

#include <strings.h>

#include "Errors.h"
#include "ScriptVM.h"

namespace {

std::string Upper(const std::string& s) {
  std::string u = s;
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return u;
}

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

// Climbs to the depth of the other class and compares there. TComponent (depth 2) against TObject
// (depth 0) climbs twice and matches; a class also inherits from itself.
bool TScriptClass::InheritsFrom(const TScriptClass* other) const {
  if (!other) return false;
  const TScriptClass* c = this;
  while (c && c->Depth > other->Depth) c = c->Ancestor;
  return c == other;
}

namespace {
// The nearest member of the chain with that name; methods keyed "M" + name, properties "P" + name.
const void* Cached(const TScriptClass* cls, char kind, const std::string& name) {
  if (cls->LookupGeneration != ScriptBind::Generation) {
    cls->Lookup.clear();
    for (const TScriptClass* c = cls; c; c = c->Ancestor) {
      // emplace leaves an existing key alone and the walk starts at the class itself, so a member
      // hides an ancestor's of the same name.
      for (const auto& m : c->Methods) cls->Lookup.emplace("M" + Upper(m->Name), m.get());
      for (const auto& p : c->Properties) cls->Lookup.emplace("P" + Upper(p->Name), p.get());
    }
    cls->LookupGeneration = ScriptBind::Generation;
  }
  auto it = cls->Lookup.find(kind + Upper(name));
  return it == cls->Lookup.end() ? nullptr : it->second;
}
}  // namespace

const TScriptBinding* TScriptClass::FindMethod(const std::string& name) const {
  return static_cast<const TScriptBinding*>(Cached(this, 'M', name));
}

// Searches this class's own constructors only, not its ancestors'.
const TScriptBinding* TScriptClass::FindConstructor(const std::string& name) const {
  for (const auto& m : Constructors)
    if (SameName(m->Name, name)) return m.get();
  return nullptr;
}

const TScriptProperty* TScriptClass::FindProperty(const std::string& name) const {
  return static_cast<const TScriptProperty*>(Cached(this, 'P', name));
}

// Call it after the members are bound: a name that matches nothing yet is skipped silently. The
// flags change in place, so cached look-ups stay valid.
TScriptClassBinding& TScriptClassBinding::KeepsNoObjects(std::initializer_list<std::string_view> members) {
  for (std::string_view member : members) {
    const std::string name(member);
    for (auto& c : FClass->Constructors)
      if (SameName(c->Name, name)) c->KeepsObjects = false;
    for (auto& m : FClass->Methods)
      if (SameName(m->Name, name)) m->KeepsObjects = false;
    for (auto& p : FClass->Properties)
      if (SameName(p->Name, name)) {
        p->Read->KeepsObjects = false;
        if (p->Write) p->Write->KeepsObjects = false;
      }
  }
  return *this;
}

TScriptImporter::TScriptImporter() { AddRoots(); }

TScriptImporter::~TScriptImporter() = default;

// Ancestors come first, because AddClass throws on an ancestor it does not know.
void TScriptImporter::AddRoots() {
  AddClass("TObject", "", nullptr);
  AddClass("TPersistent", "TObject", nullptr);
  AddClass("TComponent", "TPersistent", nullptr);
}

// Destroys the classes, roots included, so pointers from earlier look-ups dangle; the roots made
// afterwards are new objects.
void TScriptImporter::Clear() {
  ++ScriptBind::Generation;
  FClasses.clear();
  FByName.clear();
  FByType.clear();
  FFunctions.clear();
  AddRoots();
}

TScriptClass* TScriptImporter::AddClass(const std::string& name, const std::string& ancestor,
                                        const std::type_info* type) {
  TScriptClass* parent = nullptr;
  if (!ancestor.empty()) {
    parent = FindClass(ancestor);
    if (!parent) throw Exception("Script class " + name + ": unknown ancestor " + ancestor);
  }
  const std::string key = Upper(name);
  auto it = FByName.find(key);
  TScriptClass* c;
  if (it != FByName.end()) {
    // The ancestor passed this time must exist but is not applied.
    c = it->second;  // registering again only adds members
  } else {
    ++ScriptBind::Generation;
    FClasses.push_back(std::make_unique<TScriptClass>());
    c = FClasses.back().get();
    c->Name = name;
    c->Ancestor = parent;
    c->Depth = parent ? parent->Depth + 1 : 0;
    FByName.emplace(key, c);
    // A copy taken now: later changes to the parent do not reach this class. Add then sets a
    // delete for its own type.
    if (parent && !c->Destroy) c->Destroy = parent->Destroy;
  }
  if (type) {
    // A root first bound to a C++ type gets it too (TObject, TPersistent, TComponent).
    if (!c->Type) c->Type = type;
    // The first class registered for a C++ type keeps it; a second name for the same type does not
    // take over.
    FByType.emplace(std::type_index(*type), c);
  }
  return c;
}

TScriptClass* TScriptImporter::FindClass(const std::string& name) const {
  auto it = FByName.find(Upper(name));
  return it == FByName.end() ? nullptr : it->second;
}

TScriptClass* TScriptImporter::FindClass(std::type_index type) const {
  auto it = FByType.find(type);
  return it == FByType.end() ? nullptr : it->second;
}

const TScriptBinding* TScriptImporter::FindFunction(const std::string& name) const {
  for (const auto& f : FFunctions)
    if (SameName(f->Name, name)) return f.get();
  return nullptr;
}

TScriptClass* ScriptBind::ClassOfObject(const TScriptImporter& importer, void* object, const std::type_info& type) {
  ForgetFreed(object);
  if (type == typeid(TScriptInstance<TObject>) || type == typeid(TScriptInstance<TScriptException>))
    return InstanceClass(static_cast<TObject*>(object));  // one of a script's own classes
  // Null when this exact type is not registered; for polymorphic classes ToCell then retries with
  // the static type.
  return importer.FindClass(type);
}
