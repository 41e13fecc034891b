/*
 * Checks the text comparison, the named object lists, the dice and the path helpers. The list
 * tests add objects under different flag settings, then look at which object comes back, at which
 * index, and who destroys it. Destruction is observed through a small test class that writes its
 * name into a vector held by the test. The dice test works on the global RandSeed, so it sets the
 * seed before comparing sequences and puts the old value back at the end.
 */
#include "GameUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

namespace {

// Records its own destruction, so ownership rules can be observed.
class TTracked : public TNamedObject {
public:
  // ADeaths may be null, in which case nothing is recorded. Otherwise the vector must outlive the
  // object, because the destructor writes to it.
  TTracked(const std::string& AName, std::vector<std::string>* ADeaths) : TNamedObject(AName), FDeaths(ADeaths) {}
  ~TTracked() override {
    // Name() is still valid here, since the base part is destroyed only after this body has run.
    if (FDeaths) FDeaths->push_back(Name());
  }

private:
  std::vector<std::string>* FDeaths;
};

// A sibling of TTracked, so a checked cast from one to the other has to fail.
class TOther : public TNamedObject {
  using TNamedObject::TNamedObject;
};

std::vector<std::string> Names(const TNamedObjectList& List) {
  std::vector<std::string> names;
  for (TNamedObject* object : List) names.push_back(object->Name());
  return names;
}

TEST(AsciiCompareText, FoldsOnlyAsciiLettersAndSortsPrefixesFirst) {
  EXPECT_EQ(AsciiCompareText("orc", "ORC"), 0);
  EXPECT_LT(AsciiCompareText("Orc", "orcs"), 0);
  // 'z' folds to 'Z' (0x5A) and '_' is 0x5F. Folding to lower case instead would make 'z' 0x7A and
  // reverse the result.
  EXPECT_GT(AsciiCompareText("_", "z"), 0);  // letters fold up to 'A'..'Z', below '_'
  EXPECT_NE(AsciiCompareText("\xC3\xA9", "\xC3\x89"), 0);  // é and É stay different
  // 0xC3 is 195 and so above 'Z' (90); read as a signed char it would be -61 and sort first.
  EXPECT_GT(AsciiCompareText("\xC3\xA9", "z"), 0);         // bytes compare unsigned
  EXPECT_TRUE(AsciiSameText("Knight", "kNIGHT"));
  EXPECT_FALSE(AsciiSameText("Knight", "Knights"));
}

TEST(TSortedStringList, SortsWithTheFoldingComparison) {
  TSortedStringList list;
  for (const char* key : {"_Under", "Bat", "Z_Wall", "archer2", "Archer"}) list.Add(key);
  std::vector<std::string> keys;
  for (int i = 0; i < list.Count(); ++i) keys.push_back(list.Strings(i));
  EXPECT_EQ(keys, (std::vector<std::string>{"Archer", "archer2", "Bat", "Z_Wall", "_Under"}));

  // The list already holds its keys, so the switch has to sort them again. '_' (0x5F) now falls
  // between 'Z' (0x5A) and 'a' (0x61).
  list.SetCaseSensitive(true);  // byte order: upper case before lower case
  keys.clear();
  for (int i = 0; i < list.Count(); ++i) keys.push_back(list.Strings(i));
  EXPECT_EQ(keys, (std::vector<std::string>{"Archer", "Bat", "Z_Wall", "_Under", "archer2"}));
}

struct InsertCase {
  const char* Label;
  bool Unique, Sorted;
  std::vector<const char*> Added;  // names, in order of adding
  bool ExpectDuplicateError;       // on the last one
  std::vector<std::string> ExpectedObjects;  // identified as "name#n", n the adding order
};

// Shown in test names (ctest lists them) instead of the structure's raw bytes, which hold addresses.
void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.Label; }

class NamedObjectListInsert : public ::testing::TestWithParam<InsertCase> {};

TEST_P(NamedObjectListInsert, PlacesEntriesAsTheListFlagsSay) {
  const InsertCase& c = GetParam();
  TNamedObjectList list(c.Unique, /*AOwnsObjects=*/true, c.Sorted);
  std::vector<std::unique_ptr<TNamedObject>> pending;
  for (size_t i = 0; i < c.Added.size(); ++i) {
    auto object = std::make_unique<TNamedObject>(c.Added[i]);
    // The tag records the adding order, which tells apart entries whose names are equal.
    object->SetTag(static_cast<int32_t>(i));
    const bool last = i + 1 == c.Added.size();
    if (last && c.ExpectDuplicateError) {
      try {
        // A refused object is not taken over by the list. The unique_ptr still holds it and frees
        // it when this pass of the loop ends.
        list.AddObject(object.get());
        FAIL() << "duplicate accepted";
      } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "String list does not allow duplicates");
      }
      continue;
    }
    EXPECT_EQ(list.AddObject(object.get()), object.get());
    // The list owns the object from here on; keeping it in the unique_ptr as well would delete it
    // twice.
    object.release();
  }
  std::vector<std::string> got;
  for (TNamedObject* object : list) got.push_back(object->Name() + "#" + std::to_string(object->Tag()));
  EXPECT_EQ(got, c.ExpectedObjects);
}

// In the last case Imp#0, imp#2 and IMP#3 fold to the same key. Each newcomer goes in front of its
// equals, so they end up in reverse order of adding.
INSTANTIATE_TEST_SUITE_P(
    Flags, NamedObjectListInsert,
    ::testing::Values(
        InsertCase{"SortedUniqueRejectsAnyCase", true, true, {"orc", "Bat", "Orc"}, true, {"Bat#1", "orc#0"}},
        InsertCase{"UnsortedNeverTestsDuplicates", true, false, {"Orc", "Bat", "Orc"}, false,
                   {"Orc#0", "Bat#1", "Orc#2"}},
        InsertCase{"SortedNonUniqueGoesInFrontOfEqualKeys", false, true, {"Imp", "Bat", "imp", "IMP", "Zed"}, false,
                   {"Bat#1", "IMP#3", "imp#2", "Imp#0", "Zed#4"}}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(TNamedObjectList, LooksUpByNameAndIndex) {
  TNamedObjectList list(true, true);
  for (const char* name : {"Orc", "Archer", "Bat"}) list.AddObject(new TNamedObject(name));
  EXPECT_TRUE(list.HasObjectName("ORC"));
  EXPECT_FALSE(list.HasObjectName("Orcs"));
  ASSERT_NE(list["archer"], nullptr);
  EXPECT_EQ(list["archer"]->Name(), "Archer");
  EXPECT_EQ(list.Objects("Troll"), nullptr);
  EXPECT_EQ(list.ObjectsByIndex(2)->Name(), "Orc");
  // The two nearest indexes outside the valid range 0 to 2.
  for (int bad : {-1, 3}) {
    try {
      list.ObjectsByIndex(bad);
      FAIL() << bad;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(bad) + ")");
    }
  }
}

TEST(TNamedObjectList, IndexOfIsByNameOnlyInUniqueSortedLists) {
  TNamedObject stranger("orc");
  TNamedObjectList uniqueSorted(true, true, true);
  TNamedObjectList nonUnique(false, true, true);
  TNamedObjectList unsorted(true, true, false);
  for (TNamedObjectList* list : {&uniqueSorted, &nonUnique, &unsorted}) {
    list->AddObject(new TNamedObject("Bat"));
    list->AddObject(new TNamedObject("Orc"));
  }
  // The lookup goes by folded name, so "orc" finds the stored "Orc" at index 1 although it is a
  // different object.
  EXPECT_EQ(uniqueSorted.IndexOf(&stranger), 1);
  EXPECT_EQ(nonUnique.IndexOf(&stranger), -1);
  EXPECT_EQ(unsorted.IndexOf(&stranger), -1);
  EXPECT_EQ(unsorted.IndexOf(unsorted.ObjectsByIndex(1)), 1);
  EXPECT_TRUE(uniqueSorted.HasObject(uniqueSorted.ObjectsByIndex(0)));
  // HasObject wants the very same object, even in this list where IndexOf accepts a namesake.
  EXPECT_FALSE(uniqueSorted.HasObject(&stranger));
}

TEST(TNamedObjectList, KeysStayAsAddedUntilReAdded) {
  TNamedObjectList list(true, true);
  TNamedObject* orc = list.AddObject(new TNamedObject("Orc"));
  // Renaming does not touch the key taken when the object was added, so the list goes on answering
  // to "Orc".
  orc->SetName("Goblin");
  EXPECT_TRUE(list.HasObjectName("Orc"));
  EXPECT_FALSE(list.HasObjectName("Goblin"));
  EXPECT_EQ(list["Orc"], orc);
  // Extract still finds the renamed object itself, then it goes back under its new name.
  ASSERT_TRUE(list.Extract(orc));
  list.AddObject(orc);
  EXPECT_TRUE(list.HasObjectName("Goblin"));
  EXPECT_FALSE(list.HasObjectName("Orc"));
}

TEST(TNamedObjectList, OwnershipOfRemoveExtractClear) {
  // Declared outside the block because the owning list still causes writes to it while it is being
  // destroyed.
  std::vector<std::string> deaths;
  {
    TNamedObjectList owning(true, true);
    TNamedObjectList borrowing(false, false, false);
    auto* a = new TTracked("A", &deaths);
    auto* b = new TTracked("B", &deaths);
    auto* c = new TTracked("C", &deaths);
    for (TNamedObject* object : {c, a, b}) owning.AddObject(object);
    borrowing.AddObject(a);

    EXPECT_TRUE(borrowing.Remove(a));  // not owning: a lives on
    EXPECT_TRUE(deaths.empty());
    // Extract takes the object out without destroying it, so the test has to delete b itself.
    EXPECT_TRUE(owning.Extract(b));
    EXPECT_EQ(owning.Count(), 2);
    EXPECT_TRUE(deaths.empty());
    EXPECT_FALSE(owning.Extract(b));
    EXPECT_FALSE(owning.Remove(b));
    delete b;
    EXPECT_EQ(deaths, std::vector<std::string>{"B"});

    // A same-named object that is not stored is not removed in place of the stored one.
    TTracked impostor("a", nullptr);
    EXPECT_FALSE(owning.Remove(&impostor));
    EXPECT_EQ(owning.Count(), 2);

    // In an owning list Remove destroys the object at once, so c must not be used after this.
    EXPECT_TRUE(owning.Remove(c));
    EXPECT_EQ(deaths, (std::vector<std::string>{"B", "C"}));
    owning.AddObject(new TTracked("Z", &deaths));
  }  // destruction clears: A and Z die in index order
  EXPECT_EQ(deaths, (std::vector<std::string>{"B", "C", "A", "Z"}));
}

TEST(TNamedObjectList, EnumeratorWalksInOrderAndStartsBeforeTheFirst) {
  TNamedObjectList list(true, true);
  TNamedObjectEnumerator empty = list.GetEnumerator();
  EXPECT_FALSE(empty.MoveNext());
  EXPECT_THROW(empty.Current(), EListError);

  for (const char* name : {"Bat", "Orc", "Imp"}) list.AddObject(new TNamedObject(name));
  TNamedObjectEnumerator e = list.GetEnumerator();
  std::vector<std::string> walked;
  while (e.MoveNext()) walked.push_back(e.Current()->Name());
  EXPECT_EQ(walked, (std::vector<std::string>{"Bat", "Imp", "Orc"}));
  EXPECT_FALSE(e.MoveNext());
  // The position stays on the last element, so Current() remains usable after the loop.
  EXPECT_EQ(e.Current()->Name(), "Orc");  // a failed MoveNext leaves the position alone
  EXPECT_EQ(Names(list), walked);
}

TEST(TNamedObjectListOf, CastsToTheElementClass) {
  TNamedObjectListOf<TTracked> list(true, true);
  list.AddObject(new TTracked("Knight", nullptr));
  // Adding accepts any named object; the class is checked only when an element is read as
  // TTracked.
  list.AddObject(new TOther("Wall"));
  TTracked* knight = list["knight"];
  ASSERT_NE(knight, nullptr);
  EXPECT_EQ(list.Objects("Dragon"), nullptr);
  try {
    list.ObjectsByIndex(1);
    FAIL();
  } catch (const EInvalidCast& e) {
    EXPECT_STREQ(e.what(), "Invalid class typecast");
  }
  // The first element passes and the second, "Wall", raises during the walk.
  EXPECT_THROW(for (TTracked* t : list) (void)t, EInvalidCast);
}

TEST(Random, DrawsTheFixedSequenceFromSeedZero) {
  const uint32_t saved = RandSeed;
  RandSeed = 0;
  TDice dice;
  std::vector<int> first;
  for (int i = 0; i < 8; ++i) first.push_back(dice.D20());
  EXPECT_EQ(first, (std::vector<int>{1, 1, 18, 5, 6, 14, 7, 4}));
  RandSeed = 0;
  std::vector<int> again;
  for (int i = 0; i < 5; ++i) again.push_back(Random(1000));
  // The same draws as above on another scale: 861 of 1000 is 17.2 of 20, and adding one gives the
  // 18 rolled third.
  EXPECT_EQ(again, (std::vector<int>{0, 31, 861, 202, 272}));

  struct DieCase {
    int (TDice::*Roll)() const;
    int Sides;
  };
  for (const DieCase& c : {DieCase{&TDice::D4, 4}, {&TDice::D6, 6}, {&TDice::D10, 10}, {&TDice::D20, 20}}) {
    std::set<int> seen;
    // With as many distinct values as sides, a lowest of 1 and a highest of Sides, each face has
    // come up and nothing else has.
    for (int i = 0; i < 2000; ++i) seen.insert((dice.*c.Roll)());
    EXPECT_EQ(static_cast<int>(seen.size()), c.Sides);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), c.Sides);
  }
  const uint32_t before = RandSeed;
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
  // A range of zero or less returns 0 but still moves the seed on, so such calls shift the draws
  // that follow.
  EXPECT_NE(RandSeed, before);
  RandSeed = saved;
}

TEST(GetDataDir, IsTheDataFolderBesideTheExecutable) {
  const std::string dir = GetDataDir();
  EXPECT_EQ(dir, std::filesystem::canonical(TARN_BIN_DIR).string() + "/Data");
  EXPECT_NE(dir.back(), '/');
}

TEST(NativePath, MapsBackslashesAndResolvesLetterCase) {
  // The process id keeps test programs running at the same time out of each other's folder.
  const std::filesystem::path root = std::filesystem::temp_directory_path() / ("tarn-native-" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "Heroes");
  std::ofstream(root / "Heroes" / "Knight.png") << "x";
  const std::string base = root.string();
  EXPECT_EQ(NativePath(base + "\\Heroes\\Knight.png"), base + "/Heroes/Knight.png");
  EXPECT_EQ(NativePath(base + "\\heroes\\KNIGHT.PNG"), base + "/Heroes/Knight.png");
  // Letter case is corrected as far as the path exists; from "Missing" on, the text is kept as
  // written.
  EXPECT_EQ(NativePath(base + "\\HEROES\\Missing\\a.png"), base + "/Heroes/Missing/a.png");
  EXPECT_EQ(NativePath("Heroes\\Knight.png"), "Heroes/Knight.png");
  std::filesystem::remove_all(root);
}

}  // namespace
