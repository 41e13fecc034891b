/*
 * Implements the component, string list, bit set and collection classes that scripts work with,
 * then declares them to the script compiler and binds them to the C++ members. TStrings builds its
 * searches, name=value access and text forms on primitives such as Count, Strings and AddObject,
 * which TStringList supplies over one vector of string and object pairs. Components and collection
 * items enter their parent's list when constructed and leave it when destroyed, and the parent
 * deletes those still listed. The declaring and binding functions describe the same classes twice,
 * so a change to a script-visible member has to be made in both.
 */
#include "ScriptClasses.h"

#include <algorithm>

#include "AsciiText.h"
#include "Errors.h"
#include "Format.h"
#include "SortedSearch.h"
#include "ScriptHost.h"

namespace {

// Equality without regard to ASCII case. Equal length is part of the test, which Values relies on
// when it cuts the name off by its size.
bool SameFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareAsciiBytes<true>(a, b) == 0;
}

// Being noreturn, it lets callers go straight on to the element access after their range check.
[[noreturn]] void IndexError(int index) { throw EListError(Format("List index out of bounds (%d)", index)); }

}  // namespace

// ---- TComponent ----

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
  if (FOwner) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
  for (TComponent* c : FComponents) {
    // Cleared before the delete; otherwise the child's destructor would erase itself from
    // FComponents while this loop is walking it.
    c->FOwner = nullptr;
    delete c;
  }
  // A component deleted on its own leaves its owner's list, so the owner does not delete it a
  // second time later.
  if (FOwner) {
    auto& list = FOwner->FComponents;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount()) IndexError(Index);
  return FComponents[Index];
}

// ---- TStrings ----

int TStrings::IndexOf(const std::string& S) const {
  // Linear scan that ignores case and gives the first match, or -1. TStringList replaces it with a
  // lookup that follows its own case setting.
  for (int i = 0; i < Count(); ++i)
    if (SameFolded(Strings(i), S)) return i;
  return -1;
}

int TStrings::IndexOfObject(TObject* O) const {
  for (int i = 0; i < Count(); ++i)
    if (Objects(i) == O) return i;
  return -1;
}

std::string TStrings::Names(int Index) const {
  const std::string s = Strings(Index);
  const size_t eq = s.find('=');
  // Splits at the first '=': "a=b=c" has the name "a". A line without '=' yields an empty name.
  return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

int TStrings::IndexOfName(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string s = Strings(i);
    const size_t eq = s.find('=');
    // Lines without '=' are skipped, even if the whole line equals Name. The view points into s,
    // so s has to stay alive for the comparison.
    if (eq != std::string::npos && SameFolded(std::string_view(s).substr(0, eq), Name)) return i;
  }
  return -1;
}

std::string TStrings::Values(const std::string& Name) const {
  const int i = IndexOfName(Name);
  // The match guarantees a name of exactly Name.size() characters, so one more skips the '='. For
  // "Speed=10" and Name "speed", substr(6) returns "10".
  return i < 0 ? std::string() : Strings(i).substr(Name.size() + 1);
}

void TStrings::SetValues(const std::string& Name, const std::string& Value) {
  const int i = IndexOfName(Name);
  // An empty value means removal: the line is deleted if present, and nothing is added if it is
  // not.
  if (Value.empty()) {
    if (i >= 0) Delete(i);
  } else if (i >= 0) {
    // The whole line is rewritten, so the name takes on the caller's letter case. On a sorted
    // TStringList this throws, because SetStrings refuses sorted lists.
    SetStrings(i, Name + "=" + Value);
  } else {
    Add(Name + "=" + Value);
  }
}

std::string TStrings::Text() const {
  std::string t;
  // Every line gets a break, the last one included; SetText adds no extra item for that final
  // break.
  for (int i = 0; i < Count(); ++i) t += Strings(i) + "\r\n";
  return t;
}

void TStrings::SetText(const std::string& Value) {
  Clear();
  size_t start = 0;
  // Ending the loop at the size means a trailing break makes no item: "a\n" gives one line, while
  // "a\n\nb" gives "a", "" and "b".
  while (start < Value.size()) {
    size_t end = Value.find_first_of("\r\n", start);
    if (end == std::string::npos) end = Value.size();
    Add(Value.substr(start, end - start));
    // A "\r\n" pair counts as one break; a lone '\r' or '\n' also ends a line.
    if (end < Value.size() && Value[end] == '\r' && end + 1 < Value.size() && Value[end + 1] == '\n') ++end;
    start = end + 1;
  }
}

std::string TStrings::CommaText() const {
  std::string t;
  for (int i = 0; i < Count(); ++i) {
    const std::string s = Strings(i);
    if (i) t += ',';
    // Space, comma and quote have a meaning to SetCommaText, so items containing them are quoted.
    // An empty item is quoted too, which tells a list holding one empty string from an empty list.
    const bool quote = s.empty() || s.find_first_of(" ,\"") != std::string::npos;
    if (!quote) {
      t += s;
      continue;
    }
    t += '"';
    for (char c : s) {
      // Quotes inside an item are doubled: a"b is written as "a""b".
      if (c == '"') t += '"';
      t += c;
    }
    t += '"';
  }
  return t;
}

void TStrings::SetCommaText(const std::string& Value) {
  Clear();
  size_t i = 0;
  // Each round reads one item. Outside quotes a space separates as well as a comma, so a b,c gives
  // three items, and spaces around a comma are skipped.
  while (i < Value.size()) {
    while (i < Value.size() && Value[i] == ' ') ++i;
    std::string item;
    if (i < Value.size() && Value[i] == '"') {
      ++i;
      while (i < Value.size()) {
        if (Value[i] == '"') {
          // A doubled quote stands for one quote character; a single one closes the item. Text
          // between the closing quote and the next comma is dropped, and a missing closing quote
          // lets the item run to the end.
          if (i + 1 < Value.size() && Value[i + 1] == '"') {
            item += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += Value[i++];
      }
      while (i < Value.size() && Value[i] != ',') ++i;
    } else {
      while (i < Value.size() && Value[i] != ',' && Value[i] != ' ') item += Value[i++];
      while (i < Value.size() && Value[i] == ' ') ++i;
    }
    Add(item);
    if (i < Value.size() && Value[i] == ',') {
      ++i;
      // A comma at the very end still announces an item, so "a," gives "a" and an empty string.
      // The outer loop would stop before adding it.
      if (i == Value.size()) Add("");
    }
  }
}

void TStrings::AddStrings(TStrings* Other) {
  if (!Other) return;
  // Goes through AddObject, so a sorted target places each string itself and applies its
  // duplicates rule.
  for (int i = 0; i < Other->Count(); ++i) AddObject(Other->Strings(i), Other->Objects(i));
}

void TStrings::Assign(TStrings* Other) {
  // Without this test Clear would empty the source before it is copied. A null Other passes the
  // test and leaves the list empty.
  if (Other == this) return;
  Clear();
  AddStrings(Other);
}

// ---- TStringList ----

void TStringList::Check(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
}

std::string TStringList::Strings(int Index) const {
  Check(Index);
  return FItems[Index].first;
}

void TStringList::SetStrings(int Index, const std::string& S) {
  // Replacing a string in place could break the order that Find depends on, so it is refused
  // outright, before the index is checked.
  if (FSorted) throw EListError("Operation not allowed on sorted list");
  Check(Index);
  FItems[Index].first = S;
}

TObject* TStringList::Objects(int Index) const {
  Check(Index);
  return FItems[Index].second;
}

// Allowed on a sorted list too, since the order depends on the strings alone.
void TStringList::SetObjects(int Index, TObject* O) {
  Check(Index);
  FItems[Index].second = O;
}

// The single ordering rule of the list: Sort, IsInOrder and Find all use it, so that a lookup
// searches by the same order the items were placed in.
int TStringList::CompareStrings(const std::string& A, const std::string& B) const {
  return FCaseSensitive ? CompareAsciiBytes<false>(A, B) : CompareAsciiBytes<true>(A, B);
}

bool TStringList::Find(const std::string& S, int& Index) const {
  return SortedListFind(
      Count(), FDuplicates == dmAccept, [&](int I) { return CompareStrings(FItems[I].first, S); }, Index);
}

// Unlike the base version, this respects CaseSensitive, and it tells the helper whether the list
// is sorted.
int TStringList::IndexOf(const std::string& S) const {
  return SortedListIndexOf(Count(), FSorted, FDuplicates == dmAccept,
                           [&](int I) { return CompareStrings(FItems[I].first, S); });
}

int TStringList::AddObject(const std::string& S, TObject* O) {
  if (!FSorted) {
    FItems.emplace_back(S, O);
    return Count() - 1;
  }
  int index;
  if (Find(S, index)) {
    // The existing entry stays as it was, with its own object; the O passed in is not stored.
    if (FDuplicates == dmIgnore) return index;
    if (FDuplicates == dmError) throw EListError("String list does not allow duplicates");
  }
  // Reached with no match, or with one under dmAccept; in that case the equal string goes in at
  // the index Find reported.
  FItems.insert(FItems.begin() + index, {S, O});
  return index;
}

void TStringList::Insert(int Index, const std::string& S) {
  if (FSorted) throw EListError("Operation not allowed on sorted list");
  // Index may equal Count(), which appends.
  if (Index < 0 || Index > Count()) IndexError(Index);
  FItems.insert(FItems.begin() + Index, {S, nullptr});
}

void TStringList::Delete(int Index) {
  Check(Index);
  FItems.erase(FItems.begin() + Index);
}

// Stable, so strings that compare equal keep their relative order: ignoring case, "B", "a", "b"
// becomes "a", "B", "b".
void TStringList::Sort() {
  std::stable_sort(FItems.begin(), FItems.end(),
                   [this](const auto& a, const auto& b) { return CompareStrings(a.first, b.first) < 0; });
}

// Equal neighbours count as ordered, so duplicates alone do not cause a sort.
bool TStringList::IsInOrder() const {
  for (int i = 1; i < Count(); ++i)
    if (CompareStrings(FItems[i - 1].first, FItems[i].first) > 0) return false;
  return true;
}

void TStringList::Exchange(int A, int B) {
  // Both indexes are checked before the swap, so a bad one leaves the list unchanged.
  Check(A);
  Check(B);
  std::swap(FItems[A], FItems[B]);
}

void TStringList::SetSorted(bool Value) {
  // Sorting happens only on the change from unsorted to sorted, and only if needed. Switching the
  // flag off leaves the items where they are.
  if (Value && !FSorted && !IsInOrder()) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  FCaseSensitive = Value;
  // The comparison rule has just changed, so the old order may no longer hold: "B", "a" is ordered
  // by byte value, but ignoring case it must become "a", "B".
  if (FSorted) Sort();
}

// ---- TBits ----

void TBits::SetSize(int Value) {
  // Caps the size at 67108864 bits, so a script cannot request an arbitrarily large block. Bits
  // added by growth start cleared.
  if (Value < 0 || Value > (1 << 26)) throw EListError(Format("Bits index out of range (%d)", Value));
  FBits.resize(static_cast<size_t>(Value));
}

bool TBits::Bits(int Index) const {
  // Reading past the end throws, whereas SetBits grows the set.
  if (Index < 0 || Index >= Size()) throw EListError(Format("Bits index out of range (%d)", Index));
  return FBits[Index];
}

void TBits::SetBits(int Index, bool Value) {
  // The limit itself is excluded here because growth needs Index + 1 bits; 67108863 is the last
  // index. Writing index 9 to a set of size 4 grows it to 10.
  if (Index < 0 || Index >= (1 << 26)) throw EListError(Format("Bits index out of range (%d)", Index));
  if (Index >= Size()) SetSize(Index + 1);
  FBits[Index] = Value;
}

int TBits::OpenBit() const {
  for (int i = 0; i < Size(); ++i)
    if (!FBits[i]) return i;
  // With no clear bit the result is one past the last index; a SetBits there extends the set, as
  // long as the size cap allows it.
  return Size();
}

// ---- collections ----

TCollectionItem::TCollectionItem(TCollection* ACollection) { SetCollection(ACollection); }

// Leaving the collection here keeps it from holding a pointer to a destroyed item;
// TCollection::Clear and Delete rely on this.
TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

void TCollectionItem::SetCollection(TCollection* Value) {
  // Setting the same collection again changes nothing, so the item keeps its ID and position.
  if (Value == FCollection) return;
  if (FCollection) {
    auto& items = FCollection->FItems;
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
  }
  FCollection = Value;
  if (FCollection) {
    // Each time an item joins a collection it takes that collection's next ID, so moving it to
    // another collection changes its ID. It is appended at the end.
    FID = FCollection->FNextID++;
    FCollection->FItems.push_back(this);
  }
}

int TCollectionItem::Index() const {
  if (!FCollection) return -1;
  const auto& items = FCollection->FItems;
  // The position is searched for on each call instead of being stored, so inserts, deletes and
  // moves leave nothing to update.
  return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int Value) {
  if (!FCollection) return;
  auto& items = FCollection->FItems;
  if (Value < 0 || Value >= static_cast<int>(items.size())) IndexError(Value);
  // Value is the final position, counted after the item has been taken out. With a, b, c, moving a
  // to 2 first leaves b, c and then gives b, c, a.
  items.erase(items.begin() + Index());
  items.insert(items.begin() + Value, this);
}

TCollection::~TCollection() { Clear(); }

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FItems[Index];
}

// The constructor registers the item with this collection, which then deletes it in Clear, so the
// returned pointer must not be treated as the caller's own.
TCollectionItem* TCollection::Add() { return new TCollectionItem(this); }

TCollectionItem* TCollection::Insert(int Index) {
  // Checked before Add, so a bad index creates no item. Index may equal Count(), where the new
  // item simply stays last.
  if (Index < 0 || Index > Count()) IndexError(Index);
  TCollectionItem* item = Add();
  item->SetIndex(Index);
  return item;
}

// Items rejects a bad index; the item's destructor then takes it out of FItems, so nothing is
// erased here.
void TCollection::Delete(int Index) { delete Items(Index); }

// Each delete shortens FItems through the item's destructor, which is what ends the loop. Working
// from the back means no remaining items have to shift.
void TCollection::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

// IDs stay with their items while indexes move, so this finds an item again after inserts or
// reordering; nullptr if it is gone.
TCollectionItem* TCollection::FindItemID(int ID) const {
  for (TCollectionItem* item : FItems)
    if (item->ID() == ID) return item;
  return nullptr;
}

// ---- the script view of these classes ----

void DeclareScriptStandardClasses(TScriptCompiler& C) {
  using A = TScriptPropertyAccess;
  // TObject is looked up because the compiler already has it; the classes below are added, each
  // after its ancestor.
  C.FindClass("TObject").AddMethod("Constructor Create");
  C.AddClass("TPersistent", "TObject");
  TScriptClassDecl comp = C.AddClass("TComponent", "TPersistent");
  comp.AddMethod("Constructor Create( AOwner : TComponent)");
  comp.AddProperty("Name", "string", A::ReadWrite);
  comp.AddProperty("Tag", "Integer", A::ReadWrite);
  comp.AddProperty("Owner", "TComponent", A::ReadOnly);
  comp.AddProperty("ComponentCount", "Integer", A::ReadOnly);
  // In an indexed property the value type comes first and the index type after it: a TComponent by
  // Integer.
  comp.AddProperty("Components", "TComponent Integer", A::ReadOnly);

  TScriptClassDecl exc = C.AddClass("Exception", "TObject");
  exc.AddMethod("Constructor Create( const Msg : string)");
  exc.AddProperty("Message", "string", A::ReadWrite);
  // Free Pascal's tree: integer errors under EIntError, real ones under EMathError.
  const std::pair<const char*, const char*> exceptions[] = {
      {"EConvertError", "Exception"}, {"EListError", "Exception"},   {"EInvalidCast", "Exception"},
      {"EIntError", "Exception"},     {"EDivByZero", "EIntError"},   {"ERangeError", "EIntError"},
      {"EMathError", "Exception"},    {"EZeroDivide", "EMathError"}, {"EInvalidOp", "EMathError"},
      {"EAccessViolation", "Exception"}};
  // The table lists each ancestor before its descendants, so EIntError exists by the time
  // EDivByZero names it. Keep that order when adding entries.
  for (const auto& [name, ancestor] : exceptions)
    C.AddClass(name, ancestor).AddMethod("Constructor Create( const Msg : string)");

  // Script ordinals follow this order, and Duplicates is bound directly to the C++ enum, so the
  // two orders must agree.
  C.AddEnum("TDuplicates", "( dupIgnore, dupAccept, dupError )");
  TScriptClassDecl strings = C.AddClass("TStrings", "TPersistent");
  for (const char* m : {"Function Add( const S : string) : Integer",
                        "Function AddObject( const S : string; AObject : TObject) : Integer",
                        "Procedure Insert( Index : Integer; const S : string)", "Procedure Delete( Index : Integer)",
                        "Procedure Clear", "Function IndexOf( const S : string) : Integer",
                        "Function IndexOfName( const Name : string) : Integer",
                        "Function IndexOfObject( AObject : TObject) : Integer",
                        "Procedure AddStrings( Strings : TStrings)", "Procedure Assign( Source : TStrings)"})
    strings.AddMethod(m);
  strings.AddProperty("Count", "Integer", A::ReadOnly);
  strings.AddProperty("Strings", "string Integer", A::ReadWrite);
  // Makes list[i] in a script mean list.Strings[i].
  strings.SetDefaultProperty("Strings");
  strings.AddProperty("Objects", "TObject Integer", A::ReadWrite);
  strings.AddProperty("Names", "string Integer", A::ReadOnly);
  strings.AddProperty("Values", "string string", A::ReadWrite);
  strings.AddProperty("Text", "string", A::ReadWrite);
  strings.AddProperty("CommaText", "string", A::ReadWrite);
  TScriptClassDecl list = C.AddClass("TStringList", "TStrings");
  list.AddMethod("Constructor Create");
  list.AddMethod("Procedure Sort");
  list.AddMethod("Procedure Exchange( Index1, Index2 : Integer)");
  list.AddProperty("Sorted", "Boolean", A::ReadWrite);
  list.AddProperty("CaseSensitive", "Boolean", A::ReadWrite);
  list.AddProperty("Duplicates", "TDuplicates", A::ReadWrite);

  TScriptClassDecl bits = C.AddClass("TBits", "TObject");
  bits.AddMethod("Constructor Create");
  bits.AddMethod("Function OpenBit : Integer");
  bits.AddProperty("Size", "Integer", A::ReadWrite);
  bits.AddProperty("Bits", "Boolean Integer", A::ReadWrite);
  bits.SetDefaultProperty("Bits");

  C.AddClass("TCollection", "TObject");  // named before its full declaration
  TScriptClassDecl item = C.AddClass("TCollectionItem", "TPersistent");
  item.AddMethod("Constructor Create( Collection : TCollection)");
  item.AddProperty("Collection", "TCollection", A::ReadWrite);
  item.AddProperty("Index", "Integer", A::ReadWrite);
  item.AddProperty("ID", "Integer", A::ReadOnly);
  item.AddProperty("DisplayName", "string", A::ReadWrite);
  // The members are added only now because their signatures use TCollectionItem, whose own
  // constructor in turn needed the name TCollection.
  TScriptClassDecl coll = C.AddClass("TCollection", "TPersistent");
  coll.AddMethod("Constructor Create");
  coll.AddMethod("Function Add : TCollectionItem");
  coll.AddMethod("Function Insert( Index : Integer) : TCollectionItem");
  coll.AddMethod("Procedure Delete( Index : Integer)");
  coll.AddMethod("Procedure Clear");
  coll.AddMethod("Function FindItemID( ID : Integer) : TCollectionItem");
  coll.AddProperty("Count", "Integer", A::ReadOnly);
  coll.AddProperty("Items", "TCollectionItem Integer", A::ReadOnly);
  coll.SetDefaultProperty("Items");
  TScriptClassDecl owned = C.AddClass("TOwnedCollection", "TCollection");
  owned.AddMethod("Constructor Create( AOwner : TPersistent)");
}

namespace {
// An exception class of the library: made by Create(Msg), known by its C++ type.
template <class T>
void AddException(TScriptImporter& I, const char* name, const char* ancestor) {
  // Scripts and C++ share the class through T, so each exception name needs a C++ type of its own.
  I.Add<T>(name, ancestor).Constructor("Create", [](const std::string& m) { return new T(m); });
}
}  // namespace

// The runtime half: names here must match the declarations above. Properties declared ReadOnly get
// a getter alone, ReadWrite ones a getter and a setter.
void BindScriptStandardClasses(TScriptImporter& I) {
  I.Add<TObject>("TObject", "").Constructor("Create", [] { return new TObject; });
  I.Add<TPersistent>("TPersistent", "TObject");
  I.Add<TComponent>("TComponent", "TPersistent")
      .Constructor("Create", [](TComponent* owner) { return new TComponent(owner); })
      .Property("Name", &TComponent::Name, &TComponent::SetName)
      .Property("Tag", &TComponent::Tag, &TComponent::SetTag)
      .Property("Owner", &TComponent::Owner)
      .Property("ComponentCount", &TComponent::ComponentCount)
      .Property("Components", &TComponent::Components);

  I.Add<TScriptException>("Exception", "TObject")
      .Constructor("Create", [](const std::string& m) { return new TScriptException(m); })
      .Property("Message", &TScriptException::Message, &TScriptException::SetMessage);
  AddException<TScriptConvertError>(I, "EConvertError", "Exception");
  AddException<TScriptListError>(I, "EListError", "Exception");
  AddException<TScriptInvalidCast>(I, "EInvalidCast", "Exception");
  AddException<TScriptIntError>(I, "EIntError", "Exception");
  AddException<TScriptDivByZero>(I, "EDivByZero", "EIntError");
  AddException<TScriptRangeError>(I, "ERangeError", "EIntError");
  AddException<TScriptMathError>(I, "EMathError", "Exception");
  AddException<TScriptZeroDivide>(I, "EZeroDivide", "EMathError");
  AddException<TScriptInvalidOp>(I, "EInvalidOp", "EMathError");
  AddException<TScriptAccessViolation>(I, "EAccessViolation", "Exception");

  // Bound through the base class: calls on a TStringList reach its overrides, so its own entry
  // below adds only the constructor, sorting and duplicate handling.
  I.Add<TStrings>("TStrings", "TPersistent")
      .Method("Add", &TStrings::Add)
      .Method("AddObject", &TStrings::AddObject)
      .Method("Insert", &TStrings::Insert)
      .Method("Delete", &TStrings::Delete)
      .Method("Clear", &TStrings::Clear)
      .Method("IndexOf", &TStrings::IndexOf)
      .Method("IndexOfName", &TStrings::IndexOfName)
      .Method("IndexOfObject", &TStrings::IndexOfObject)
      .Method("AddStrings", &TStrings::AddStrings)
      .Method("Assign", &TStrings::Assign)
      .Property("Count", &TStrings::Count)
      .Property("Strings", &TStrings::Strings, &TStrings::SetStrings)
      .Property("Objects", &TStrings::Objects, &TStrings::SetObjects)
      .Property("Names", &TStrings::Names)
      .Property("Values", &TStrings::Values, &TStrings::SetValues)
      .Property("Text", &TStrings::Text, &TStrings::SetText)
      .Property("CommaText", &TStrings::CommaText, &TStrings::SetCommaText)
      .KeepsNoObjects({"AddObject", "IndexOfObject", "AddStrings", "Assign", "Objects"});
  I.Add<TStringList>("TStringList", "TStrings")
      .Constructor("Create", [] { return new TStringList; })
      .Method("Sort", &TStringList::Sort)
      .Method("Exchange", &TStringList::Exchange)
      .Property("Sorted", &TStringList::Sorted, &TStringList::SetSorted)
      .Property("CaseSensitive", &TStringList::CaseSensitive, &TStringList::SetCaseSensitive)
      .Property("Duplicates", &TStringList::Duplicates, &TStringList::SetDuplicates);

  I.Add<TBits>("TBits", "TObject")
      .Constructor("Create", [] { return new TBits; })
      .Method("OpenBit", &TBits::OpenBit)
      .Property("Size", &TBits::Size, &TBits::SetSize)
      .Property("Bits", &TBits::Bits, &TBits::SetBits);

  I.Add<TCollection>("TCollection", "TPersistent")
      .Constructor("Create", [] { return new TCollection; })
      .Method("Add", &TCollection::Add)
      .Method("Insert", &TCollection::Insert)
      .Method("Delete", &TCollection::Delete)
      .Method("Clear", &TCollection::Clear)
      .Method("FindItemID", &TCollection::FindItemID)
      .Property("Count", &TCollection::Count)
      .Property("Items", &TCollection::Items);
  // A script-made item given a collection is deleted along with that collection, since the
  // constructor registers it there.
  I.Add<TCollectionItem>("TCollectionItem", "TPersistent")
      .Constructor("Create", [](TCollection* c) { return new TCollectionItem(c); })
      .Property("Collection", &TCollectionItem::Collection, &TCollectionItem::SetCollection)
      .Property("Index", &TCollectionItem::Index, &TCollectionItem::SetIndex)
      .Property("ID", &TCollectionItem::ID)
      .Property("DisplayName", &TCollectionItem::DisplayName, &TCollectionItem::SetDisplayName);
  I.Add<TOwnedCollection>("TOwnedCollection", "TCollection")
      .Constructor("Create", [](TPersistent* owner) { return new TOwnedCollection(owner); });
}
