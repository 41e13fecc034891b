/*
 * Stores named objects under string keys, draws the game's random numbers and turns stored paths
 * into ones the file system can open. TNamedObjectList leaves storage, order and duplicate tests
 * to its TSortedStringList, and itself adds the null test, the ownership and the search by
 * identity. Searching by bisection relies on the entries being in the order that CompareStrings
 * gives, so whatever changes that comparison must sort again. Path lookup tries a name as written
 * first and reads a folder only when that fails.
 */
#include "GameUtility.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "AsciiText.h"
#include "Format.h"
#include "SortedSearch.h"

namespace {

[[noreturn]] void IndexError(int Index) { throw EListError(Format("List index out of bounds (%d)", Index)); }

}  // namespace

int AsciiCompareText(std::string_view A, std::string_view B) { return CompareAsciiBytes<true>(A, B); }
// Folding ASCII letters never changes a length, so names of different sizes are unequal without
// being compared.
bool AsciiSameText(std::string_view A, std::string_view B) { return A.size() == B.size() && AsciiCompareText(A, B) == 0; }

// ---------------------------------------------------------------------------------------------------------
TNamedObject::TNamedObject(std::string AName) : FName(std::move(AName)) {}

void TNamedObject::SetName(const std::string& Value) { FName = Value; }

// ---------------------------------------------------------------------------------------------------------
TSortedStringList::TSortedStringList() = default;

void TSortedStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
}

const std::string& TSortedStringList::Strings(int Index) const {
  CheckIndex(Index);
  return FItems[Index].first;
}

TNamedObject* TSortedStringList::Objects(int Index) const {
  CheckIndex(Index);
  return FItems[Index].second;
}

int TSortedStringList::CompareStrings(std::string_view A, std::string_view B) const {
  return FCaseSensitive ? CompareAsciiBytes<false>(A, B) : CompareAsciiBytes<true>(A, B);
}

void TSortedStringList::SetSorted(bool Value) {
  // Entries already marked sorted are left alone. The stable sort keeps equal keys in their
  // previous relative order.
  if (Value && !FSorted) {
    std::stable_sort(FItems.begin(), FItems.end(),
                     [this](const auto& a, const auto& b) { return CompareStrings(a.first, b.first) < 0; });
  }
  FSorted = Value;
}

void TSortedStringList::SetCaseSensitive(bool Value) {
  if (Value == FCaseSensitive) return;
  FCaseSensitive = Value;
  if (FSorted) {
    // SetSorted(true) does nothing while the flag is already set, so it is dropped first to force
    // a sort under the new comparison.
    FSorted = false;
    SetSorted(true);
  }
}

bool TSortedStringList::Find(std::string_view S, int& Index) const {
  return SortedListFind(
      Count(), FDuplicates == dupAccept, [&](int I) { return CompareStrings(FItems[I].first, S); }, Index);
}

int TSortedStringList::IndexOf(std::string_view S) const {
  return SortedListIndexOf(Count(), FSorted, FDuplicates == dupAccept,
                           [&](int I) { return CompareStrings(FItems[I].first, S); });
}

// Compares pointers rather than keys, so it works in any sort state; an object stored twice is
// reported at its lowest index.
int TSortedStringList::IndexOfObject(const TNamedObject* AObject) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[i].second == AObject) return i;
  return -1;
}

int TSortedStringList::AddObject(const std::string& S, TNamedObject* AObject) {
  // Count() is the append position an unsorted list uses; in a sorted list Find replaces it with
  // the insertion position, even when it returns false. With dupAccept an equal key falls through
  // to the insert.
  int index = Count();
  if (FSorted && Find(S, index)) {
    if (FDuplicates == dupIgnore) return index;
    if (FDuplicates == dupError) throw EListError("String list does not allow duplicates");
  }
  FItems.insert(FItems.begin() + index, {S, AObject});
  return index;
}

void TSortedStringList::Delete(int Index) {
  CheckIndex(Index);
  FItems.erase(FItems.begin() + Index);
}

// ---------------------------------------------------------------------------------------------------------
bool TNamedObjectEnumerator::MoveNext() {
  // FIndex starts at -1, before the first entry. With an empty list the test is -1 >= -1, so the
  // first call already returns false.
  if (FIndex >= FList->Count() - 1) return false;
  ++FIndex;
  return true;
}

// Before the first MoveNext the index is -1, which raises the list's index error.
TNamedObject* TNamedObjectEnumerator::GetCurrent() const { return FList->ObjectsByIndex(FIndex); }

// ---------------------------------------------------------------------------------------------------------
TNamedObjectList::TNamedObjectList(bool AUniqueObjects, bool AOwnsObjects, bool ASorted)
    : FUniqueObjects(AUniqueObjects), FOwnsObjects(AOwnsObjects), FSorted(ASorted) {
  // FList starts out sorted and rejecting duplicates, so only departures from that are set here,
  // while it is still empty.
  if (!AUniqueObjects) FList.SetDuplicates(dupAccept);
  if (!ASorted) FList.SetSorted(false);
}

TNamedObjectList::~TNamedObjectList() { Clear(); }

TNamedObject* TNamedObjectList::AddObject(TNamedObject* AObject) {
  if (!AObject) throw EListError("Cannot add a nil object to a named object list");
  FList.AddObject(AObject->Name(), AObject);
  return AObject;
}

void TNamedObjectList::Clear() {
  if (FOwnsObjects) {
    // Entries stay readable while the objects die, in index order.
    for (int i = 0; i < FList.Count(); ++i) delete FList.Objects(i);
  }
  FList.Clear();
}

bool TNamedObjectList::HasObjectName(std::string_view Name) const { return FList.IndexOf(Name) >= 0; }

bool TNamedObjectList::HasObject(const TNamedObject* AObject) const { return FList.IndexOfObject(AObject) >= 0; }

int TNamedObjectList::IndexOf(const TNamedObject* AObject) const {
  if (!AObject) return -1;
  // Finds by the object's current name, so the result may be another object of the same name;
  // PositionOf checks for that.
  if (FUniqueObjects && FSorted) return FList.IndexOf(AObject->Name());
  return FList.IndexOfObject(AObject);
}

// The entry holding AObject itself: a same-named other object, or a key that no longer matches the
// object's renamed name, must not make Remove free or drop the wrong thing.
int TNamedObjectList::PositionOf(const TNamedObject* AObject) const {
  const int index = IndexOf(AObject);
  if (index >= 0 && FList.Objects(index) == AObject) return index;
  return FList.IndexOfObject(AObject);
}

bool TNamedObjectList::Remove(TNamedObject* AObject) {
  const int index = AObject ? PositionOf(AObject) : -1;
  if (index < 0) return false;
  // The entry goes before the object is freed, so the list holds no dangling pointer while the
  // destructor runs.
  FList.Delete(index);
  if (FOwnsObjects) delete AObject;
  return true;
}

// Takes the entry out without freeing the object, even in an owning list; from then on the caller
// is responsible for it.
bool TNamedObjectList::Extract(TNamedObject* AObject) {
  const int index = AObject ? PositionOf(AObject) : -1;
  if (index < 0) return false;
  FList.Delete(index);
  return true;
}

TNamedObject* TNamedObjectList::Objects(std::string_view Name) const {
  int index;
  return FList.Find(Name, index) ? FList.Objects(index) : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
uint32_t RandSeed = 0;
TDice* Dice = nullptr;

int32_t Random(int32_t N) {
  RandSeed = RandSeed * 134775813u + 1u;
  if (N <= 0) return 0;
  // The product needs 64 bits. For example, a seed of 2^31 with N = 6 gives 3 * 2^32, whose high
  // half is 3.
  return static_cast<int32_t>((static_cast<uint64_t>(RandSeed) * static_cast<uint32_t>(N)) >> 32);
}

// ---------------------------------------------------------------------------------------------------------
std::string GetDataDir() {
  std::string exe(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size());
  // readlink writes no terminator, so its count sets the length. A failure leaves an empty string,
  // which has no slash and makes the folder ".".
  exe.resize(n > 0 ? static_cast<size_t>(n) : 0);
  const size_t slash = exe.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
  return folder + "/" + SDataDir;
}

namespace {

bool Exists(const std::string& Path) {
  struct stat st;
  // lstat looks at the entry itself, so a symbolic link counts as existing even when its target
  // does not.
  return lstat(Path.c_str(), &st) == 0;
}

// The entry of Folder whose name equals Name ignoring ASCII case; Name itself when there is none.
std::string MatchInFolder(const std::string& Folder, const std::string& Name) {
  // An empty Folder is the start of a relative path, hence the current directory. The smart
  // pointer closes the directory on every return.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(Folder.empty() ? "." : Folder.c_str()), closedir);
  if (!dir) return Name;
  // When several entries differ only in case, the first one readdir delivers wins.
  while (const dirent* entry = readdir(dir.get()))
    if (AsciiSameText(entry->d_name, Name)) return entry->d_name;
  return Name;
}

}  // namespace

std::string NativePath(const std::string& StoredPath) {
  std::string path = StoredPath;
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || Exists(path)) return path;
  // Resolve component by component; once a component is missing the rest cannot match anything.
  std::string result;
  size_t start = 0;
  if (path[0] == '/') {
    result = "/";
    start = 1;
  }
  bool resolving = true;
  // The bound is inclusive, so a path ending in '/' gets one last empty component, which adds
  // nothing.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(start, end - start);
    // Empty components from doubled slashes, "." and ".." are copied as they stand, having no
    // spelling to correct.
    if (resolving && !component.empty() && component != "." && component != "..") {
      // If the folder on disk is "Tiles", "Data\TILES\a.png" fails at "Data/TILES"; the match
      // gives "Data/Tiles/", and "a.png" is then looked up in there.
      const std::string candidate = result + component;
      if (!Exists(candidate)) {
        component = MatchInFolder(result, component);
        // Without a match the component keeps its stored spelling, this test fails, and the
        // remaining components are appended unchanged.
        resolving = Exists(result + component);
      }
    }
    result += component;
    if (end < path.size()) result += '/';
    start = end + 1;
  }
  return result;
}
