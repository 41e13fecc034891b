/*
 * Checks the map document by editing it and comparing what it holds, what it would save and what
 * its undo history can restore. Most tests drive it through PlacePiece, ClearCell, Resize and the
 * undo stack, then look at cells, counts or the saved text. Tiles are the catalog's own objects
 * and are shared, while units are clones owned jointly by map and history. Units never reach a map
 * file, so tests that compare saved text have to check them separately.
 */
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>

#include "GameHost.h"
#include "MapTestSupport.h"

namespace fs = std::filesystem;

namespace {
class MapDocumentTest : public TMapCatalogTest {
public:
  // A 10 x 10 map with a bit of everything: tiles, objects, a unit, start positions, a name.
  void Furnish() {
    // Starting with a new map gives the same content on every call, whatever an earlier round left
    // in the document.
    Doc.NewMap(10, 10);
    for (int x = 0; x < 10; ++x) Doc.PlacePiece(x, x, *Grass);
    // Replaces the last grass tile of the diagonal, so the map holds two kinds of tile.
    Doc.PlacePiece(9, 9, *Water);
    Doc.PlacePiece(2, 3, *Tree);
    Doc.PlacePiece(8, 1, *Tree);
    Doc.PlacePiece(4, 4, *Orc);
    Doc.SetStartPosition(1, {3, 5});
    Doc.Rename("Ruins");
  }
  TMapDocument Doc;
};
}  // namespace

TEST_F(MapDocumentTest, UnitsAreClonedTilesShared) {
  Doc.PlacePiece(1, 1, *Orc);
  Doc.PlacePiece(2, 2, *Orc);
  Doc.PlacePiece(3, 3, *Grass);
  Doc.PlacePiece(4, 4, *Grass);
  TUnit* first = Doc.Map().UnitAt(1, 1);
  TUnit* second = Doc.Map().UnitAt(2, 2);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  // The catalog's Orc is only the pattern; the map must not hold it directly.
  EXPECT_NE(first, static_cast<TUnit*>(Orc));
  EXPECT_EQ(first->Name(), "Orc");
  EXPECT_EQ(Doc.Map().TileAt(3, 3), Grass);
  EXPECT_EQ(Doc.Map().TileAt(4, 4), Grass);
  EXPECT_EQ(Doc.PlacedUnitCount(), 2);
  // A unit placed on a unit replaces it.
  Doc.PlacePiece(1, 1, *Knight);
  EXPECT_EQ(Doc.Map().UnitAt(1, 1)->Name(), "Knight");
  // The replaced orc no longer counts: one knight and one orc make two.
  EXPECT_EQ(Doc.PlacedUnitCount(), 2);
}

// Every kind of edit: undo restores the saved file byte for byte, redo brings the edit back.
TEST_F(MapDocumentTest, UndoAndRedoOfEachEditRestoreTheFile) {
  struct TCase {
    const char* Name;
    std::function<void(MapDocumentTest&)> Edit;
  };
  // Each edit must change the saved text of the furnished map. Placing a tree on the tree at (2,
  // 3) may not do so, hence the second tree at (5, 5) in that case.
  const std::vector<TCase> cases = {
      {"place tile", [](MapDocumentTest& t) { t.Doc.PlacePiece(0, 5, *t.Water); }},
      {"place object over object", [](MapDocumentTest& t) { t.Doc.PlacePiece(2, 3, *t.Tree); t.Doc.PlacePiece(5, 5, *t.Tree); }},
      {"clear cell", [](MapDocumentTest& t) { t.Doc.ClearCell(2, 2); }},
      {"clear cell with everything", [](MapDocumentTest& t) { t.Doc.PlacePiece(2, 3, *t.Water); t.Doc.ClearCell(2, 3); }},
      {"start position", [](MapDocumentTest& t) { t.Doc.SetStartPosition(3, {7, 8}); }},
      {"shrink", [](MapDocumentTest& t) { t.Doc.Resize(4, 9); }},
      {"grow", [](MapDocumentTest& t) { t.Doc.Resize(30, 12); }},
      {"rename", [](MapDocumentTest& t) { t.Doc.Rename("Keep"); }},
      {"new map", [](MapDocumentTest& t) { t.Doc.NewMap(6, 20); }},
      {"stroke", [](MapDocumentTest& t) {
         t.Doc.BeginEdit("Paint Water");
         for (int x = 0; x < 10; ++x) {
           // EditCell takes the content of a whole cell. Reading it first and changing only the
           // tile keeps the object and unit that stand there.
           TCellContent c = t.Doc.Cell(x, 6);
           c.Tile = "Water";
           t.Doc.EditCell(x, 6, c);
         }
         t.Doc.EndEdit();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Furnish();
    // Furnish leaves steps of its own in the history, and a case may add more than one. Undoing
    // down to this index takes back the case and nothing before it.
    const int steps = Doc.UndoStack().index();
    const std::string before = Saved(Doc);
    c.Edit(*this);
    const std::string after = Saved(Doc);
    // If the edit changed nothing, the undo check below would pass without proving anything.
    ASSERT_NE(before, after);
    while (Doc.UndoStack().index() > steps) Doc.UndoStack().undo();
    EXPECT_EQ(Saved(Doc), before);
    // The saved text can't show a lost unit. Shrinking to 4 columns, 0 to 3, drops the orc at (4,
    // 4), and undo has to bring it back.
    EXPECT_EQ(Doc.Map().UnitAt(4, 4) != nullptr, true);
    while (Doc.UndoStack().canRedo()) Doc.UndoStack().redo();
    EXPECT_EQ(Saved(Doc), after);
  }
}

TEST_F(MapDocumentTest, UndoTextsNameTheEdit) {
  Doc.PlacePiece(1, 1, *Grass);
  EXPECT_EQ(Doc.UndoStack().undoText(), "Place Grass");
  Doc.Resize(5, 5);
  EXPECT_EQ(Doc.UndoStack().undoText(), "Resize Map");
  // Positions count from 0 in the code and from 1 in the text the user reads.
  Doc.SetStartPosition(0, {1, 1});
  EXPECT_EQ(Doc.UndoStack().undoText(), "Set Start Position 1");
  // An edit that changes nothing is no step.
  const int count = Doc.UndoStack().count();
  Doc.PlacePiece(1, 1, *Grass);
  Doc.Rename(Doc.Name());
  // The map is 5 x 5 by now, so (40, 40) lies outside it and the call is ignored.
  Doc.ClearCell(40, 40);
  EXPECT_EQ(Doc.UndoStack().count(), count);
}

TEST_F(MapDocumentTest, ClonesLiveWhileTheMapOrTheHistoryHoldsThem) {
  Doc.PlacePiece(3, 3, *Orc);
  // A weak pointer watches the clone without keeping it alive, so expired() tells whether map and
  // history have both let go.
  std::weak_ptr<TUnit> unit = Doc.Cell(3, 3).Unit;
  Doc.ClearCell(3, 3);
  EXPECT_FALSE(unit.expired());  // undo may bring it back
  EXPECT_EQ(Doc.PlacedUnitCount(), 0);
  Doc.UndoStack().undo();
  EXPECT_EQ(Doc.Map().UnitAt(3, 3), unit.lock().get());
  // Dropped by a resize, then the history forgets the resize: the clone is freed.
  Doc.Resize(3, 3);
  // A 3 x 3 map has columns and rows 0 to 2, so the unit at (3, 3) falls off. The resize step
  // still holds it.
  EXPECT_EQ(Doc.PlacedUnitCount(), 0);
  EXPECT_FALSE(unit.expired());
  Doc.UndoStack().undo();
  EXPECT_EQ(Doc.Map().UnitAt(3, 3), unit.lock().get());
  Doc.UndoStack().undo();  // the clear
  Doc.UndoStack().undo();  // the placing
  Doc.PlacePiece(0, 0, *Grass);  // a new edit drops the redo branch that placed it
  EXPECT_TRUE(unit.expired());

  // A replaced map frees every clone.
  Doc.PlacePiece(1, 1, *Orc);
  unit = Doc.Cell(1, 1).Unit;
  QTemporaryDir temp;
  const std::string file = temp.filePath("m.gamemap").toStdString();
  Doc.SaveAs(file);
  // Loading replaces the map and empties the history, the two owners a clone can have.
  Doc.Load(file);
  EXPECT_TRUE(unit.expired());
  EXPECT_EQ(Doc.Map().UnitAt(1, 1), nullptr);  // units are not stored in map files
}

TEST_F(MapDocumentTest, NewMapIsEmptyAtTheChosenSize) {
  Furnish();
  QTemporaryDir temp;
  // Gives the document a file name, so that the new map has one to lose and undo has one to
  // restore.
  Doc.SaveAs(temp.filePath("old.gamemap").toStdString());
  Doc.NewMap(12, 7);
  EXPECT_EQ(Doc.Map().Width(), 12);
  EXPECT_EQ(Doc.Map().Height(), 7);
  for (int x = 0; x < 12; ++x)
    for (int y = 0; y < 7; ++y) EXPECT_TRUE(Doc.Cell(x, y).Empty()) << x << "," << y;
  // Furnish had moved position 1 to (3, 5), so this also shows that nothing carries over from the
  // old map.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Doc.Map().StartPosition(i), (TMapPoint{0, 0}));
  EXPECT_EQ(Doc.Name(), "New Map");
  EXPECT_EQ(Doc.FileName(), "");  // "Save Map" asks for a name again
  Doc.UndoStack().undo();
  // The file name belongs to the undo step, together with the cells and start positions.
  EXPECT_EQ(Doc.FileName(), temp.filePath("old.gamemap").toStdString());
  EXPECT_EQ(Doc.Map().StartPosition(1), (TMapPoint{3, 5}));
}

TEST_F(MapDocumentTest, ModifiedFollowsTheSavedState) {
  EXPECT_FALSE(Doc.Modified());
  Doc.PlacePiece(1, 1, *Grass);
  EXPECT_TRUE(Doc.Modified());
  Doc.UndoStack().undo();
  EXPECT_FALSE(Doc.Modified());
  Doc.UndoStack().redo();
  QTemporaryDir temp;
  // The name is given without an extension; the document adds ".gamemap", as the check on FileName
  // shows.
  Doc.SaveAs(temp.filePath("a").toStdString());
  EXPECT_FALSE(Doc.Modified());
  EXPECT_EQ(Doc.FileName(), temp.filePath("a.gamemap").toStdString());
  Doc.UndoStack().undo();
  // The same state was unmodified before the save. Saving moved the reference point, so stepping
  // back from it now counts as a change.
  EXPECT_TRUE(Doc.Modified());
}

TEST_F(MapDocumentTest, FailedLoadKeepsTheMapAndUnknownNamesAreReported) {
  Furnish();
  const std::string before = Saved(Doc);
  QTemporaryDir temp;
  // Returns the path it wrote to, so a file can be created right where its name is needed.
  const auto write = [&](const std::string& name, const std::string& text) {
    const std::string path = temp.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  };
  // One file for each way to fail: absent, not XML, a start position that is no number, and a
  // width beyond what is accepted.
  const std::vector<std::string> bad = {
      temp.filePath("missing.gamemap").toStdString(),
      write("garbage.gamemap", "<<<not xml"),
      write("pos.gamemap", "<Config><Info><Width>4</Width><Height>4</Height><StartPos0>x</StartPos0></Info></Config>"),
      write("big.gamemap", "<Config><Info><Width>99999</Width><Height>4</Height></Info></Config>"),
  };
  for (const std::string& file : bad) {
    EXPECT_THROW(Doc.Load(file), Exception) << file;
    // Compared after each file, since a load that fails halfway must not leave part of its content
    // in the map.
    EXPECT_EQ(Saved(Doc), before) << file;
    EXPECT_TRUE(Doc.UndoStack().canUndo());
  }
  // Unknown names don't make a load fail. They are collected with the number of cells that use
  // them: Lava in one, Statue in two.
  TMapUnknownNames unknown;
  Doc.Load(write("ok.gamemap",
                 "<Config><Info><Name>Ok</Name><Width>2</Width><Height>1</Height></Info>"
                 "<Tiles><Loc_0_0>Grass</Loc_0_0><Loc_1_0>Lava</Loc_1_0></Tiles>"
                 "<Objects><Loc_0_0>Statue</Loc_0_0><Loc_1_0>Statue</Loc_1_0></Objects></Config>"),
           &unknown);
  EXPECT_EQ(Doc.Name(), "Ok");
  EXPECT_EQ(Doc.Map().TileAt(0, 0), Grass);
  EXPECT_EQ(unknown.Tiles, (std::map<std::string, int>{{"Lava", 1}}));
  EXPECT_EQ(unknown.Objects, (std::map<std::string, int>{{"Statue", 2}}));
  // A successful load starts a new history, unlike the failed ones above, which kept the old
  // steps.
  EXPECT_FALSE(Doc.UndoStack().canUndo());
  EXPECT_FALSE(Doc.Modified());
}

TEST_F(MapDocumentTest, HistoryNeverPointsAtFreedCatalogPieces) {
  Doc.PlacePiece(1, 1, *Water);
  // Now only the undo step can bring the water tile back, which is the case to test once the
  // catalog has dropped it.
  Doc.ClearCell(1, 1);
  // The catalog tile goes (a piece deleted on the pieces page); undo leaves the cell empty.
  ASSERT_TRUE(GameHost().Project->Tiles().Remove(Water));
  Water = nullptr;
  Doc.UndoStack().undo();
  EXPECT_EQ(Doc.Map().TileAt(1, 1), nullptr);
}
