/*
 * Offers the base of the script class tree and a few helpers: named objects, their list with an
 * enumerator, a sorted string list, dice, the file and folder names and GetDataDir.
 * DeclareGameUtility holds the Pascal signatures and BindGameUtility the C++ functions behind the
 * same names, so both change together. Three small classes adapt C++ types that scripts create
 * themselves. The GameBase and GameUnits interfaces derive classes from TNamedObject and
 * TNamedObjectList, so a change to either, or to the list's constructor, reaches them too.
 */
#include "ScriptGameUtility.h"

#include <string>

#include "GameUtility.h"
#include "ScriptClasses.h"

namespace {

// The program's sorted string list as scripts know it: a string list that starts sorted, case-insensitive
// and rejecting duplicates, comparing without locale (bytes, or ASCII letters folded).
class TScriptSortedStringList : public TStringList {
public:
  // These are starting values, set while the list is still empty. With case ignored, "Ab" added
  // after "aB" counts as a duplicate and falls under dmError.
  TScriptSortedStringList() {
    SetSorted(true);
    SetCaseSensitive(false);
    SetDuplicates(dmError);
  }
  // Reads the flag at each call, so a later switch of case sensitivity counts from the next
  // comparison. For "a" and "B" the byte comparison puts "B" first (66 before 97), while folding
  // the letters puts "a" first.
  int CompareStrings(const std::string& A, const std::string& B) const override {
    return CaseSensitive() ? A.compare(B) : AsciiCompareText(A, B);
  }
};

// Scripts own the enumerators they ask for and free them; the object must be polymorphic to cross.
class TScriptNamedObjectEnumerator {
public:
  explicit TScriptNamedObjectEnumerator(const TNamedObjectList* AList) : FList(AList), FEnumerator(AList) {}
  virtual ~TScriptNamedObjectEnumerator() = default;
  // The && stops at a null list: a script's loop ends at once and FEnumerator stays untouched.
  bool MoveNext() { return FList != nullptr && FEnumerator.MoveNext(); }
  TNamedObject* GetCurrent() const {
    // A null list has no current object, so reading Current raises a list error rather than
    // returning null.
    if (FList == nullptr) throw EListError("List index out of bounds (-1)");
    return FEnumerator.GetCurrent();
  }

private:
  // Kept beside FEnumerator only for the null tests above.
  const TNamedObjectList* FList;
  TNamedObjectEnumerator FEnumerator;
};

// Scripts make their own dice; every die draws from the one random source.
class TScriptDice : public TDice {
public:
  // The one thing added to TDice: a virtual destructor makes the class polymorphic, which objects
  // handed to scripts have to be.
  virtual ~TScriptDice() = default;
};

void DeclareGameUtility(TScriptCompiler& C) {
  const std::pair<const char*, const char*> names[] = {
      {"SConfigFile", SConfigFile}, {"SDataDir", SDataDir},         {"SCommonDir", SCommonDir},
      {"SGraphicsDir", SGraphicsDir}, {"SMusicDir", SMusicDir},     {"SInterfaceDir", SInterfaceDir},
      {"STilesDir", STilesDir},     {"SMinionsDir", SMinionsDir}, {"SHeroesDir", SHeroesDir}};
  for (const auto& [name, value] : names) C.AddConstant(name, "String", value);

  using enum TScriptPropertyAccess;
  TScriptClassDecl object = C.AddClass("TNamedObject", "TPersistent");
  object.AddMethod("Constructor Create( AName : string)");
  object.AddProperty("Tag", "Integer", ReadWrite);
  object.AddProperty("Name", "string", ReadWrite);

  C.AddClass("TSortedStringList", "TStringList").AddMethod("Constructor Create");

  // Named ahead of its members, since the enumerator's constructor takes a list and the list's
  // GetEnumerator returns the enumerator.
  C.AddClass("TNamedObjectList", "TObject");

  TScriptClassDecl enumerator = C.AddClass("TNamedObjectEnumerator", "TObject");
  enumerator.AddMethod("Constructor Create( AList : TNamedObjectList)");
  enumerator.AddMethod("Function GetCurrent : TNamedObject");
  enumerator.AddMethod("Function MoveNext : Boolean");
  enumerator.AddProperty("Current", "TNamedObject", ReadOnly);

  TScriptClassDecl list = C.AddClass("TNamedObjectList", "TObject");
  // The constructor's three Booleans stand in the order unique, owning, sorted; the lists of the
  // GameBase and GameUnits interfaces declare no constructor of their own and inherit this one.
  for (const char* method : {"Constructor Create( AUniqueObjects, AOwnsObjects : Boolean; ASorted : Boolean);",
                             "Function AddObject( AObject : TNamedObject) : TNamedObject", "Procedure Clear",
                             "Function HasObjectName( const Name : string) : Boolean",
                             "Function HasObject( AObject : TNamedObject) : Boolean",
                             "Function RemoveObject( AObject : TNamedObject) : Boolean",
                             "Function IndexOf( AObject : TNamedObject) : Integer",
                             "Function GetEnumerator : TNamedObjectEnumerator"})
    list.AddMethod(method);
  list.AddProperty("Count", "Integer", ReadOnly);
  list.AddProperty("Objects", "TNamedObject string", ReadOnly);
  list.SetDefaultProperty("Objects");
  list.AddProperty("ObjectsByIndex", "TNamedObject Integer", ReadOnly);
  // Read-only, like the two below: a script states these choices in the constructor's arguments.
  list.AddProperty("UniqueObjects", "Boolean", ReadOnly);
  list.AddProperty("OwnsObjects", "Boolean", ReadOnly);
  list.AddProperty("Sorted", "Boolean", ReadOnly);

  TScriptClassDecl dice = C.AddClass("TDice", "TObject");
  for (const char* method : {"Function D4 : Integer", "Function D6 : Integer", "Function D10 : Integer",
                             "Function D20 : Integer"})
    dice.AddMethod(method);

  C.AddFunction("Function GetDataDir : string");
}

void BindGameUtility(TScriptImporter& I) {
  I.Add<TNamedObject>("TNamedObject", "TPersistent")
      .Constructor("Create", &NewNamed<TNamedObject>)
      .Property("Tag", &TNamedObject::Tag, &TNamedObject::SetTag)
      .Property("Name", &TNamedObject::Name, &TNamedObject::SetName);

  I.Add<TScriptSortedStringList>("TSortedStringList", "TStringList").Constructor("Create", [] {
    return new TScriptSortedStringList;
  });

  I.Add<TNamedObjectList>("TNamedObjectList", "TObject");

  using TEnumerator = TScriptNamedObjectEnumerator;
  I.Add<TEnumerator>("TNamedObjectEnumerator", "TObject")
      .Constructor("Create", [](TNamedObjectList* AList) { return new TEnumerator(AList); })
      .Method("GetCurrent", [](TEnumerator* E) { return E->GetCurrent(); })
      .Method("MoveNext", [](TEnumerator* E) { return E->MoveNext(); })
      .Property("Current", [](TEnumerator* E) { return E->GetCurrent(); })
      .KeepsNoObjects({"Create"});

  // Each GetEnumerator call makes a new enumerator over this list, and the binding keeps no record
  // of it, so two loops over one list do not share an enumerator.
  I.Add<TNamedObjectList>("TNamedObjectList", "TObject")
      .Constructor("Create", &NewList<TNamedObjectList>)
      .Method("AddObject", &TNamedObjectList::AddObject)
      .Method("Clear", &TNamedObjectList::Clear)
      .Method("HasObjectName", [](TNamedObjectList* L, const std::string& Name) { return L->HasObjectName(Name); })
      .Method("HasObject", [](TNamedObjectList* L, TNamedObject* O) { return L->HasObject(O); })
      // Declared under this name only: it reaches the list's Remove, which frees what an owning list held.
      .Method("RemoveObject", &TNamedObjectList::Remove)
      .Method("IndexOf", [](TNamedObjectList* L, TNamedObject* O) { return L->IndexOf(O); })
      .Method("GetEnumerator", [](TNamedObjectList* L) { return new TEnumerator(L); })
      .Property("Count", &TNamedObjectList::Count)
      .Property("Objects", [](TNamedObjectList* L, const std::string& Name) { return L->Objects(Name); })
      .Property("ObjectsByIndex", [](TNamedObjectList* L, int Index) { return L->ObjectsByIndex(Index); })
      .Property("UniqueObjects", &TNamedObjectList::UniqueObjects)
      .Property("OwnsObjects", &TNamedObjectList::OwnsObjects)
      .Property("Sorted", &TNamedObjectList::Sorted)
      .KeepsNoObjects({"HasObject", "IndexOf"});

  // Scripts know the class as TDice, but Create makes a TScriptDice, so the lambdas take that type
  // and reach the inherited rolls through it.
  I.Add<TScriptDice>("TDice", "TObject")
      .Constructor("Create", [] { return new TScriptDice; })
      .Method("D4", [](TScriptDice* D) { return D->D4(); })
      .Method("D6", [](TScriptDice* D) { return D->D6(); })
      .Method("D10", [](TScriptDice* D) { return D->D10(); })
      .Method("D20", [](TScriptDice* D) { return D->D20(); });

  I.Function("GetDataDir", &GetDataDir);
}

}  // namespace

TScriptInterface ScriptGameUtilityInterface() { return {"GameUtility", DeclareGameUtility, BindGameUtility}; }
