#pragma once
// The run-time class importer: binds the names that compiled scripts import (classes, constructors,
// methods, properties, functions) to C++ code. The loader resolves every imported name through it; a
// name that is not bound here makes the load fail. See ScriptHost.h for an example.
//
// Rule for bound C++ classes: a class's C++ type derives (single, non-virtual inheritance) from the C++
// type of the ancestor it is registered with, so one object address serves every class of its chain;
// only polymorphic classes get `is`, `as` and virtual dispatch by their actual class. The three root classes TObject, TPersistent and TComponent are the
// importer's own and need no C++ type.
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ScriptValue.h"

class TScriptImporter;
struct TScriptBinding;

// Calls the bound code. Args[0] is Self for methods and properties; the parameters follow.
using TScriptThunk = void (*)(const TScriptBinding& binding, const TScriptImporter& importer, TValue* args,
                              TValue* result);

// One bound operation. Signature: the result's storage kind letter ('v' for none), then one letter per
// parameter: I ordinal, F real, S string, O object. The loader compares it with what the script expects.
struct TScriptBinding {
  std::string Name;  // member name as registered
  TScriptThunk Thunk = nullptr;
  std::shared_ptr<void> Target;  // the bound callable, read back by Thunk
  std::string Signature;
  // Declared C++ class of every object parameter and of an object result, in signature order.
  std::vector<std::type_index> ObjectTypes;
  bool Virtual = false;  // dispatched through the object's actual class
  // The bound code may keep an object it is given (a list that takes it in, an owner, a new home): the
  // script's objects handed to it are no longer the script's to free when its executor goes.
  bool KeepsObjects = true;
};

struct TScriptProperty {
  std::string Name;
  std::unique_ptr<TScriptBinding> Read, Write;
};

// A class registered for run time: its name, ancestor and bound members.
struct TScriptClass {
  std::string Name;
  TScriptClass* Ancestor = nullptr;
  int Depth = 0;  // number of ancestors
  const std::type_info* Type = nullptr;  // null for the importer's own roots
  void (*Destroy)(void* object) = nullptr;  // Free; inherited from the nearest ancestor that has one
  const std::type_info& (*DynamicType)(void* object) = nullptr;  // typeid of the most derived C++ class
  std::vector<std::unique_ptr<TScriptBinding>> Constructors, Methods;
  std::vector<std::unique_ptr<TScriptProperty>> Properties;
  // Declared by a script (a TDeclaredClass of its executor), not registered here.
  bool Declared = false;
  virtual ~TScriptClass() = default;

  // Members by upper-case name, inherited ones included; made on first look-up after a registration.
  mutable std::unordered_map<std::string, const void*> Lookup;
  mutable uint64_t LookupGeneration = 0;

  bool InheritsFrom(const TScriptClass* other) const;
  // Looks along the ancestor chain; names compare without regard to ASCII case.
  const TScriptBinding* FindMethod(const std::string& name) const;
  const TScriptBinding* FindConstructor(const std::string& name) const;
  const TScriptProperty* FindProperty(const std::string& name) const;
};

namespace ScriptBind {

// Changes whenever a class or member is added: member look-ups cache by it.
inline uint64_t Generation = 1;

// ---- conversion of one C++ parameter or result type to and from a cell ----
template <class T>
using Bare = std::remove_cv_t<std::remove_reference_t<T>>;

template <class T>
constexpr char KindLetter() {
  using B = Bare<T>;
  if constexpr (std::is_void_v<B>) return 'v';
  else if constexpr (std::is_same_v<B, std::string>) return 'S';
  else if constexpr (std::is_floating_point_v<B>) return 'F';
  else if constexpr (std::is_integral_v<B> || std::is_enum_v<B>) return 'I';
  else if constexpr (std::is_pointer_v<B> && std::is_class_v<std::remove_pointer_t<B>>) return 'O';
  else static_assert(sizeof(B) == 0, "type cannot cross into scripts");
}

template <class T>
Bare<T> FromCell(const TValue& v) {
  using B = Bare<T>;
  if constexpr (std::is_same_v<B, std::string>) return StrText(v.S);
  else if constexpr (std::is_same_v<B, bool>) return v.I != 0;
  else if constexpr (std::is_floating_point_v<B>) return static_cast<B>(v.F);
  else if constexpr (std::is_integral_v<B> || std::is_enum_v<B>) return static_cast<B>(v.I);
  else return static_cast<B>(v.O);
}

// Whether a member of that name (ASCII case folded) is in the list already: registering again adds nothing.
template <class L>
bool HasMember(const L& list, const std::string& name) {
  for (const auto& m : list)
    if (m->Name.size() == name.size() && std::equal(name.begin(), name.end(), m->Name.begin(), [](char a, char b) {
          return (a >= 'a' && a <= 'z' ? a - 32 : a) == (b >= 'a' && b <= 'z' ? b - 32 : b);
        }))
      return true;
  return false;
}

// Defined in ScriptImporter.cpp: finds the registered class of an object (its dynamic C++ type first).
TScriptClass* ClassOfObject(const TScriptImporter& importer, void* object, const std::type_info& staticType);

template <class T>
void ToCell(const TScriptImporter& importer, TValue* out, T&& value) {
  using B = Bare<T>;
  if constexpr (std::is_same_v<B, std::string>) out->S = NewStr(std::forward<T>(value));
  else if constexpr (std::is_floating_point_v<B>) out->F = static_cast<double>(value);
  else if constexpr (std::is_integral_v<B> || std::is_enum_v<B>) out->I = static_cast<int64_t>(value);
  else {
    using C = std::remove_cv_t<std::remove_pointer_t<B>>;
    void* object = const_cast<C*>(value);
    out->O = object;
    if constexpr (std::is_polymorphic_v<C>) {
      out->X = object ? ClassOfObject(importer, object, typeid(*value)) : nullptr;
      if (object && !out->X) out->X = ClassOfObject(importer, object, typeid(C));
    } else {
      out->X = object ? ClassOfObject(importer, object, typeid(C)) : nullptr;
    }
  }
}

template <class... A>
void AddSignature(TScriptBinding& b) {
  ((b.Signature += KindLetter<A>()), ...);
  (([&] {
     if constexpr (KindLetter<A>() == 'O') b.ObjectTypes.emplace_back(typeid(std::remove_pointer_t<Bare<A>>));
   }()),
   ...);
}

template <class R>
void AddResultType(TScriptBinding& b) {
  b.Signature = KindLetter<R>();
  if constexpr (KindLetter<R>() == 'O') b.ObjectTypes.emplace_back(typeid(std::remove_pointer_t<Bare<R>>));
}

// ---- shapes of callables ----
template <class F>
struct Traits : Traits<decltype(&F::operator())> {
  static constexpr bool IsMember = false;
};
template <class R, class L, class... A>
struct Traits<R (L::*)(A...) const> {
  using Result = R;
  static constexpr bool IsMember = true;
  using Self = L;
  template <template <class...> class X>
  using Apply = X<A...>;
};
template <class R, class L, class... A>
struct Traits<R (L::*)(A...)> : Traits<R (L::*)(A...) const> {};
template <class R, class... A>
struct Traits<R (*)(A...)> {
  using Result = R;
  static constexpr bool IsMember = false;
  template <template <class...> class X>
  using Apply = X<A...>;
};

template <class... A>
struct Pack {};

// Calls F with the cells args[0..n); a member function pointer takes args[0] as its object.
template <class F, class R, class... A, size_t... N>
void Invoke(const F& f, const TScriptImporter& importer, TValue* args, TValue* result, Pack<A...>,
            std::index_sequence<N...>) {
  if constexpr (std::is_member_function_pointer_v<F>) {
    using C = typename Traits<F>::Self;
    C* self = static_cast<C*>(args[0].O);
    if constexpr (std::is_void_v<R>) (self->*f)(FromCell<A>(args[N + 1])...);
    else ToCell(importer, result, (self->*f)(FromCell<A>(args[N + 1])...));
  } else {
    if constexpr (std::is_void_v<R>) f(FromCell<A>(args[N])...);
    else ToCell(importer, result, f(FromCell<A>(args[N])...));
  }
}

template <class F>
struct Caller {
  using T = Traits<F>;
  using R = typename T::Result;
  template <class... A>
  struct With {
    static void Call(const TScriptBinding& b, const TScriptImporter& importer, TValue* args, TValue* result) {
      const F& f = *static_cast<const F*>(b.Target.get());
      Invoke<F, R>(f, importer, args, result, Pack<A...>{}, std::index_sequence_for<A...>{});
    }
    static void Describe(TScriptBinding& b) {
      AddResultType<R>(b);
      AddSignature<A...>(b);
    }
  };
  using Impl = typename T::template Apply<With>;
};

// Builds the binding of a callable: a member function pointer, a function pointer or a capture-free or
// capturing lambda. For a non-member used as a method, the first parameter is the object pointer.
template <class F>
std::unique_ptr<TScriptBinding> Make(const std::string& name, F f) {
  auto b = std::make_unique<TScriptBinding>();
  b->Name = name;
  b->Target = std::make_shared<F>(std::move(f));
  b->Thunk = &Caller<F>::Impl::Call;
  Caller<F>::Impl::Describe(*b);
  return b;
}

// A member's binding: the signature leaves out Self (a non-member's first, object parameter).
template <class F>
std::unique_ptr<TScriptBinding> MakeMember(const std::string& name, F f) {
  auto b = Make(name, std::move(f));
  if constexpr (!std::is_member_function_pointer_v<F>) {
    if (b->Signature.size() < 2 || b->Signature[1] != 'O') throw std::logic_error("member needs an object first");
    b->Signature.erase(1, 1);
    const bool objectResult = b->Signature[0] == 'O';
    b->ObjectTypes.erase(b->ObjectTypes.begin() + (objectResult ? 1 : 0));
  }
  return b;
}

}  // namespace ScriptBind

// The members of one registered class; returned by TScriptImporter::Add.
class TScriptClassBinding {
public:
  explicit TScriptClassBinding(TScriptClass* c) : FClass(c) {}

  // F returns the new object: [](const std::string& name) { return new TMapTile(name); }
  template <class F>
  TScriptClassBinding& Constructor(const std::string& name, F f) {
    if (ScriptBind::HasMember(FClass->Constructors, name)) return *this;
    FClass->Constructors.push_back(ScriptBind::Make(name, std::move(f)));
    ++ScriptBind::Generation;
    return *this;
  }
  // A member function pointer, or a callable whose first parameter is the object.
  template <class F>
  TScriptClassBinding& Method(const std::string& name, F f) {
    if (ScriptBind::HasMember(FClass->Methods, name)) return *this;
    FClass->Methods.push_back(ScriptBind::MakeMember(name, std::move(f)));
    ++ScriptBind::Generation;
    return *this;
  }
  // Dispatched through the object's actual class: a subclass that binds the same name wins.
  template <class F>
  TScriptClassBinding& VirtualMethod(const std::string& name, F f) {
    if (ScriptBind::HasMember(FClass->Methods, name)) return *this;
    Method(name, std::move(f));
    FClass->Methods.back()->Virtual = true;
    return *this;
  }
  // Read accessor (object[, index]) -> value; write accessor (object, [index,] value), or nullptr.
  template <class G, class S = std::nullptr_t>
  TScriptClassBinding& Property(const std::string& name, G read, S write = nullptr) {
    if (ScriptBind::HasMember(FClass->Properties, name)) return *this;
    auto p = std::make_unique<TScriptProperty>();
    p->Name = name;
    p->Read = ScriptBind::MakeMember(name, std::move(read));
    if constexpr (!std::is_null_pointer_v<S>) p->Write = ScriptBind::MakeMember(name, std::move(write));
    FClass->Properties.push_back(std::move(p));
    ++ScriptBind::Generation;
    return *this;
  }
  // The named members of this class (constructors, methods, properties) only look at the objects they
  // are given during the call, e.g. a string list's AddObject, which stores without owning.
  TScriptClassBinding& KeepsNoObjects(std::initializer_list<std::string_view> members);
  TScriptClass* Class() const { return FClass; }

private:
  TScriptClass* FClass;
};

class TScriptImporter {
public:
  TScriptImporter();
  ~TScriptImporter();
  TScriptImporter(const TScriptImporter&) = delete;
  TScriptImporter& operator=(const TScriptImporter&) = delete;

  // Registers class T under Name with the already registered ancestor (e.g. "TNamedObject"). Registering
  // a class twice only adds members. Objects are freed by a script's Free with `delete`.
  template <class T>
  TScriptClassBinding Add(const std::string& name, const std::string& ancestor) {
    TScriptClass* c = AddClass(name, ancestor, &typeid(T));
    c->Destroy = [](void* p) { delete static_cast<T*>(p); };
    if constexpr (std::is_polymorphic_v<T>)
      c->DynamicType = [](void* p) -> const std::type_info& { return typeid(*static_cast<T*>(p)); };
    return TScriptClassBinding(c);
  }
  // A global function, e.g. Function("GetDataDir", &GetDataDir).
  template <class F>
  void Function(const std::string& name, F f) {
    if (ScriptBind::HasMember(FFunctions, name)) return;
    FFunctions.push_back(ScriptBind::Make(name, std::move(f)));
  }

  // Forgets every registration except the root classes.
  void Clear();

  TScriptClass* FindClass(const std::string& name) const;
  TScriptClass* FindClass(const std::type_info& type) const { return FindClass(std::type_index(type)); }
  TScriptClass* FindClass(std::type_index type) const;
  const TScriptBinding* FindFunction(const std::string& name) const;

private:
  TScriptClass* AddClass(const std::string& name, const std::string& ancestor, const std::type_info* type);
  void AddRoots();

  std::vector<std::unique_ptr<TScriptClass>> FClasses;
  std::unordered_map<std::string, TScriptClass*> FByName;  // upper-case names
  std::unordered_map<std::type_index, TScriptClass*> FByType;
  std::vector<std::unique_ptr<TScriptBinding>> FFunctions;
};
