#pragma once
// Named objects and the name-keyed lists every catalog, unit list and cache is built on; the dice and the
// one random source of the game rules; the data folder and its fixed subfolder names.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Errors.h"

// Folder and file names of the data folder (scripts see them too).
inline constexpr char SConfigFile[] = "Tarnvale.config";
inline constexpr char SDataDir[] = "Data";
inline constexpr char SCommonDir[] = "Common";
inline constexpr char SGraphicsDir[] = "Graphics";
inline constexpr char SMusicDir[] = "Music";
inline constexpr char SInterfaceDir[] = "Interface";
inline constexpr char STilesDir[] = "Tiles";
inline constexpr char SMinionsDir[] = "Minions";
inline constexpr char SHeroesDir[] = "Heroes";

// Name comparison that folds only the ASCII letters a..z (no locale): <0, 0 or >0; a prefix sorts first.
int AsciiCompareText(std::string_view A, std::string_view B);
bool AsciiSameText(std::string_view A, std::string_view B);

class TNamedObject {
public:
  explicit TNamedObject(std::string AName = std::string());
  virtual ~TNamedObject() = default;
  TNamedObject(const TNamedObject&) = delete;
  TNamedObject& operator=(const TNamedObject&) = delete;

  const std::string& Name() const { return FName; }
  // Subclasses override to keep companions (a piece's script) in step with the name.
  virtual void SetName(const std::string& Value);

  int32_t Tag() const { return FTag; }
  void SetTag(int32_t Value) { FTag = Value; }

protected:
  std::string FName;

private:
  int32_t FTag = -1;
};

// A checked downcast: nil stays nil, an object of another class raises "Invalid class typecast".
template <class T>
T* CheckedCast(TNamedObject* Object) {
  if (!Object) return nullptr;
  T* result = dynamic_cast<T*>(Object);
  if (!result) throw EInvalidCast("Invalid class typecast");
  return result;
}

enum TDuplicates { dupIgnore, dupAccept, dupError };

// A string list of (key, object) pairs, sorted by default, case-insensitive, rejecting duplicates.
// Objects are never owned here.
class TSortedStringList {
public:
  TSortedStringList();

  int Count() const { return static_cast<int>(FItems.size()); }
  const std::string& Strings(int Index) const;
  TNamedObject* Objects(int Index) const;

  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);  // switching on sorts the entries
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }

  // Sorted: inserted at the bisection position (dupIgnore: an existing key's index, nothing added;
  // dupError: "String list does not allow duplicates"). Unsorted: appended, no duplicate test.
  int AddObject(const std::string& S, TNamedObject* AObject);
  int Add(const std::string& S) { return AddObject(S, nullptr); }
  void Delete(int Index);
  void Clear() { FItems.clear(); }
  // Bisection whatever the sort state; Index receives the insertion position.
  bool Find(std::string_view S, int& Index) const;
  // Sorted: Find; unsorted: first-to-last scan. -1 when absent.
  int IndexOf(std::string_view S) const;
  int IndexOfObject(const TNamedObject* AObject) const;
  // The one comparison used for sorting, searching and scanning.
  int CompareStrings(std::string_view A, std::string_view B) const;

private:
  void CheckIndex(int Index) const;

  std::vector<std::pair<std::string, TNamedObject*>> FItems;
  bool FSorted = true;
  bool FCaseSensitive = false;
  TDuplicates FDuplicates = dupError;
};

class TNamedObjectList;

class TNamedObjectEnumerator {
public:
  explicit TNamedObjectEnumerator(const TNamedObjectList* AList) : FList(AList) {}
  bool MoveNext();
  TNamedObject* GetCurrent() const;
  TNamedObject* Current() const { return GetCurrent(); }

private:
  int FIndex = -1;
  const TNamedObjectList* FList;
};

// Objects keyed by their name at the time they were added. Renaming a listed object changes neither its
// key nor its place: take it out with Extract, rename, add it again.
class TNamedObjectList {
public:
  TNamedObjectList(bool AUniqueObjects, bool AOwnsObjects, bool ASorted = true);
  virtual ~TNamedObjectList();
  TNamedObjectList(const TNamedObjectList&) = delete;
  TNamedObjectList& operator=(const TNamedObjectList&) = delete;

  // Adds (AObject's current name, AObject); returns AObject. A duplicate in a sorted unique list raises
  // "String list does not allow duplicates" and the caller keeps the object.
  TNamedObject* AddObject(TNamedObject* AObject);
  void Clear();
  bool HasObjectName(std::string_view Name) const;
  bool HasObject(const TNamedObject* AObject) const;
  // Unique and sorted: the position of the entry named like AObject; otherwise by identity. -1 if absent.
  int IndexOf(const TNamedObject* AObject) const;
  // Both act on AObject itself only; false (and nothing changes) when it is not stored.
  bool Remove(TNamedObject* AObject);
  bool Extract(TNamedObject* AObject);

  TNamedObjectEnumerator GetEnumerator() const { return TNamedObjectEnumerator(this); }
  int Count() const { return FList.Count(); }
  // The stored object with that name (bisection), else nil.
  TNamedObject* Objects(std::string_view Name) const;
  TNamedObject* operator[](std::string_view Name) const { return Objects(Name); }
  // "List index out of bounds (%d)" outside 0..Count-1.
  TNamedObject* ObjectsByIndex(int Index) const { return FList.Objects(Index); }

  bool UniqueObjects() const { return FUniqueObjects; }
  bool OwnsObjects() const { return FOwnsObjects; }
  bool Sorted() const { return FSorted; }

  // Range-for over the objects in list order.
  class const_iterator {
  public:
    const_iterator(const TNamedObjectList* AList, int AIndex) : FList(AList), FIndex(AIndex) {}
    TNamedObject* operator*() const { return FList->ObjectsByIndex(FIndex); }
    const_iterator& operator++() { ++FIndex; return *this; }
    bool operator!=(const const_iterator& Other) const { return FIndex != Other.FIndex; }
    bool operator==(const const_iterator& Other) const { return FIndex == Other.FIndex; }

  private:
    const TNamedObjectList* FList;
    int FIndex;
  };
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, Count()); }

private:
  int PositionOf(const TNamedObject* AObject) const;

  TSortedStringList FList;
  bool FUniqueObjects;
  bool FOwnsObjects;
  bool FSorted;
};

// Typed lists (TMapPieceList, TAttributeList, ...) derive from this: the accessors cast to T, raising
// "Invalid class typecast" for a stored object of another class.
template <class T>
class TNamedObjectListOf : public TNamedObjectList {
public:
  using TNamedObjectList::TNamedObjectList;

  T* Objects(std::string_view Name) const { return CheckedCast<T>(TNamedObjectList::Objects(Name)); }
  T* operator[](std::string_view Name) const { return Objects(Name); }
  T* ObjectsByIndex(int Index) const { return CheckedCast<T>(TNamedObjectList::ObjectsByIndex(Index)); }

  class const_iterator {
  public:
    const_iterator(const TNamedObjectListOf* AList, int AIndex) : FList(AList), FIndex(AIndex) {}
    T* operator*() const { return FList->ObjectsByIndex(FIndex); }
    const_iterator& operator++() { ++FIndex; return *this; }
    bool operator!=(const const_iterator& Other) const { return FIndex != Other.FIndex; }
    bool operator==(const const_iterator& Other) const { return FIndex == Other.FIndex; }

  private:
    const TNamedObjectListOf* FList;
    int FIndex;
  };
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, Count()); }
};

// The process-wide random source: seed := seed * 134775813 + 1 (mod 2^32), starting at 0 and never
// reseeded, so every run draws the same sequence. Random(N) is the high half of seed * N: 0..N-1
// (0 for N <= 0, the seed still advances). The script engine's Random draws from the same source.
extern uint32_t RandSeed;
int32_t Random(int32_t N);

class TDice {
public:
  int D4() const { return Random(4) + 1; }
  int D6() const { return Random(6) + 1; }
  int D10() const { return Random(10) + 1; }
  int D20() const { return Random(20) + 1; }
};

// Created and freed by StartEngine/StopEngine.
extern TDice* Dice;

// The folder of the running executable + native separator + "Data"; no trailing separator.
std::string GetDataDir();

// Maps a path as stored in data files ("\" separators) to a native one. Each component that does not
// exist as written but matches an entry of its folder ignoring ASCII letter case resolves to that entry.
std::string NativePath(const std::string& StoredPath);
