// The piece browser: categories and name filter, thumbnails cut from picture strips, view modes, and
// the thumbnail index kept out of the pieces' script-writable Tag.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTabBar>
#include <QTest>

#include "DataUnit.h"
#include "EditorTestSupport.h"
#include "GameGraphics.h"
#include "GameHost.h"
#include "GameProjects.h"
#include "GameScripts.h"
#include "GameUnits.h"
#include "ObjectTabsFrameUnit.h"
#include "PieceListModel.h"
#include "PieceThumbnails.h"
#include "PiecesTestSupport.h"

namespace {

// Runs browsers over the global project. A test's browsers are locals built on FDataMod, so they
// are destroyed before TearDown clears the pieces they list and before FDataMod itself goes.
class ObjectTabsTest : public ::testing::Test {
protected:
  // The project is shared by the whole test program, so it is emptied before as well as after each
  // test.
  void SetUp() override { GameHost().Project->Clear(); }
  void TearDown() override { GameHost().Project->Clear(); }

  // The captions the list shows, top to bottom.
  static std::vector<std::string> Captions(const TObjectTabs& ATabs) {
    std::vector<std::string> result;
    const QAbstractItemModel* model = ATabs.ListView->model();
    for (int row = 0; row < model->rowCount(); ++row)
      result.push_back(model->index(row, 0).data().toString().toStdString());
    return result;
  }
  static std::vector<std::string> Categories(const QComboBox& ABox) {
    std::vector<std::string> result;
    for (int i = 0; i < ABox.count(); ++i) result.push_back(ABox.itemText(i).toStdString());
    return result;
  }
  // Asking the model for the decoration is also what makes a missing thumbnail, so a call can
  // matter for its side effect alone.
  static QImage Decoration(const TObjectTabs& ATabs, int ARow) {
    return ATabs.ListView->model()->index(ARow, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
  }
  // Changing the index from code does not emit QComboBox's activated signal, so the selection
  // handler is called by hand. findText matches letter case by default: the category must be
  // spelled as the box shows it.
  static void ChooseCategory(TObjectTabs& ATabs, const QString& ACategory) {
    ATabs.ComboCat->setCurrentIndex(ATabs.ComboCat->findText(ACategory));
    ATabs.ComboCatSelect();
  }

  // Holds the thumbnails, which browsers built on the same object share.
  TDataMod FDataMod;
};

TEST_F(ObjectTabsTest, CategoriesFoldLetterCaseAndFilterTheList) {
  AddPiece(TMapTile::ClassInfo(), "zeta", "*");
  AddPiece(TMapTile::ClassInfo(), "Alpha", "Forest");
  AddPiece(TMapTile::ClassInfo(), "beta", "forest");
  TObjectTabs tabs(FDataMod);
  // "Forest" and "forest" become one entry, and choosing it later lists the pieces of both
  // spellings.
  EXPECT_EQ(Categories(*tabs.ComboCat), (std::vector<std::string>{"*", "Forest"}));
  EXPECT_EQ(tabs.ComboCat->currentText(), "*");
  // The star category shows pieces of all categories, sorted by name and not in the order they
  // were added.
  EXPECT_EQ(Captions(tabs), (std::vector<std::string>{"Alpha", "beta", "zeta"}));
  ChooseCategory(tabs, "Forest");
  EXPECT_EQ(Captions(tabs), (std::vector<std::string>{"Alpha", "beta"}));
  ChooseCategory(tabs, "*");
  // The name filter narrows as one types, letter case ignored.
  tabs.EditFilter->setText("ET");
  // The filter matches anywhere in the name: "ET" is found inside both "beta" and "zeta".
  EXPECT_EQ(Captions(tabs), (std::vector<std::string>{"beta", "zeta"}));
  tabs.EditFilter->setText("zet");
  EXPECT_EQ(Captions(tabs), (std::vector<std::string>{"zeta"}));
  tabs.EditFilter->clear();
  EXPECT_EQ(Captions(tabs).size(), 3u);
}

TEST_F(ObjectTabsTest, WithoutStarCategoryTheFirstCategoryIsChosen) {
  AddPiece(TMinion::ClassInfo(), "Orc", "Greenskins");
  AddPiece(TMinion::ClassInfo(), "Wraith", "Undead");
  TObjectTabs tabs(FDataMod);
  tabs.TabBar->setCurrentIndex(2);
  EXPECT_EQ(tabs.PieceClass(), TMinion::ClassInfo());
  // No piece here is filed under "*", so the box falls back to its first entry, and the piece in
  // "Undead" stays hidden until that category is chosen.
  EXPECT_EQ(tabs.ComboCat->currentText(), "Greenskins");
  EXPECT_EQ(Captions(tabs), (std::vector<std::string>{"Orc"}));
}

TEST_F(ObjectTabsTest, RefreshListSelectsThePieceAndClearsANameFilterHidingIt) {
  AddPiece(TMapTile::ClassInfo(), "Grass");
  TMapPiece* water = AddPiece(TMapTile::ClassInfo(), "Water");
  TObjectTabs tabs(FDataMod);
  tabs.EditFilter->setText("gra");
  // "gra" hides Water, so the filter has to give way before the piece can be selected.
  tabs.RefreshList(water);
  EXPECT_EQ(tabs.SelectedPiece(), water);
  EXPECT_TRUE(tabs.EditFilter->text().isEmpty());
}

// Size in pixels of the picture strip a case is cut from.
struct TCutCase {
  int Width, Height;
};

class ThumbnailCutTest : public ::testing::TestWithParam<TCutCase> {};

// Each thumbnail is its own zoom level's square, scaled by nearest neighbour: the four quadrants of
// that square fill the four quadrants of the thumbnail exactly.
TEST_P(ThumbnailCutTest, EachSizeIsCutFromItsOwnZoomLevel) {
  const TImageData strip = QuadrantStrip(GetParam().Width, GetParam().Height);
  const TPieceThumbnails thumbnails = MakeThumbnails(&strip);
  const QImage* images[3] = {&thumbnails.Small, &thumbnails.Normal, &thumbnails.Large};
  for (int zoom = 0; zoom < 3; ++zoom) {
    const int side = ThumbnailSizes[zoom];
    // Checked first, as the loops below read pixels up to this side.
    ASSERT_EQ(images[zoom]->size(), QSize(side, side));
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        // Quadrants count 0 and 1 across the top, 2 and 3 across the bottom. With side 32, pixel
        // (20, 5) is in quadrant 1 and pixel (20, 20) in quadrant 3.
        const int quadrant = (y >= side / 2 ? 2 : 0) + (x >= side / 2 ? 1 : 0);
        // Asserting stops at the first wrong pixel; the large size alone would otherwise report up
        // to 4096 of them.
        ASSERT_EQ(images[zoom]->pixel(x, y), StripQuadrantColor(zoom, quadrant))
            << "size " << side << " at " << x << "," << y;
      }
  }
}

// A strip is 7 cells wide and 4 high. 224 x 128 gives cells of 32 x 32, 70 x 40 of 10 x 10 and 448
// x 256 of 64 x 64. 226 x 130 leaves two pixels over each way, yet the whole-number division still
// gives 32 x 32, so it passes as a strip.
INSTANTIATE_TEST_SUITE_P(Strips, ThumbnailCutTest,
                         ::testing::Values(TCutCase{224, 128}, TCutCase{70, 40}, TCutCase{448, 256},
                                           TCutCase{226, 130}));

TEST(ThumbnailPlaceholderTest, MissingOrTooSmallPicturesGetThePlaceholderInAllSizes) {
  // 6 / 7 is 0 in whole numbers, so there is not even a cell one pixel wide; in the same way 3 / 4
  // leaves the other picture without a cell height.
  const TImageData tooNarrow = PlainPicture(6, 40, 0xFFFF0000);
  const TImageData tooLow = PlainPicture(70, 3, 0xFFFF0000);
  const TImageData empty;
  for (const TImageData* picture : {static_cast<const TImageData*>(nullptr), &empty, &tooNarrow, &tooLow}) {
    const TPieceThumbnails thumbnails = MakeThumbnails(picture);
    EXPECT_EQ(thumbnails.Small, PlaceholderThumbnail(16));
    EXPECT_EQ(thumbnails.Normal, PlaceholderThumbnail(32));
    EXPECT_EQ(thumbnails.Large, PlaceholderThumbnail(64));
  }
}

TEST(ThumbnailWholeTest, APictureThatIsNoStripIsScaledWholeKeepingItsProportions) {
  // 64 x 32: cells of 9 x 8 are not square, so the whole picture shrinks into each thumbnail.
  TImageData picture = PlainPicture(64, 32, 0xFF0000FF);
  // Left half blue, right half red, so a sampled pixel tells which part of the picture landed
  // there.
  picture.FillRect(32, 0, 32, 32, 0xFFFF0000);
  const TPieceThumbnails thumbnails = MakeThumbnails(&picture);
  // At full width the picture fills 32 of the 64 rows. Row 32 therefore hits it while row 5 lies
  // outside; in the 16-pixel thumbnail it covers 16 x 8.
  EXPECT_EQ(thumbnails.Large.size(), QSize(64, 64));
  EXPECT_EQ(thumbnails.Large.pixel(10, 32), 0xFF0000FFu);
  EXPECT_EQ(thumbnails.Large.pixel(50, 32), 0xFFFF0000u);
  EXPECT_EQ(qAlpha(thumbnails.Large.pixel(32, 5)), 0);  // above the picture: transparent
  EXPECT_EQ(thumbnails.Small.pixel(4, 8), 0xFF0000FFu);
}

TEST_F(ObjectTabsTest, AScriptWritingTagDoesNotChangeWhichPictureTheBrowserShows) {
  TMapPiece* red = AddPiece(TMapTile::ClassInfo(), "Red");
  TMapPiece* blue = AddPiece(TMapTile::ClassInfo(), "Blue");
  SetPicture(*red, "red.png", PlainPicture(224, 128, 0xFFFF0000));
  SetPicture(*blue, "blue.png", PlainPicture(224, 128, 0xFF0000FF));
  // Blue's set-up points Tag at another piece's thumbnails and then far past every list.
  blue->Script()->SetSource("procedure OnSetUp(Tile: TMapTile);\r\nbegin\r\n  Tile.Tag := 0;\r\nend;\r\n");
  TObjectTabs tabs(FDataMod);
  EXPECT_EQ(Captions(tabs), (std::vector<std::string>{"Blue", "Red"}));
  // Reading Red first matters: it gives Red index 0, the very value the script then writes into
  // Blue's Tag. A browser that trusted Tag would show Blue in red.
  EXPECT_EQ(Decoration(tabs, 1).pixel(5, 5), 0xFFFF0000u);  // Red's thumbnails come first: index 0
  // Runs the script on the piece itself; the assertion after it makes sure the write really
  // happened.
  blue->OnSetUp(blue);
  ASSERT_EQ(blue->Tag(), 0) << blue->Script()->Messages().front();
  tabs.RefreshList(nullptr);
  EXPECT_EQ(Decoration(tabs, 0).pixel(5, 5), 0xFF0000FFu);
  blue->Script()->SetSource("procedure OnSetUp(Tile: TMapTile);\r\nbegin\r\n  Tile.Tag := 7;\r\nend;\r\n");
  blue->OnSetUp(blue);
  ASSERT_EQ(blue->Tag(), 7);
  // Refreshing makes the browser look its thumbnails up again with the changed Tag in place.
  tabs.RefreshList(nullptr);
  EXPECT_EQ(Decoration(tabs, 0).pixel(5, 5), 0xFF0000FFu);
  EXPECT_EQ(Decoration(tabs, 1).pixel(5, 5), 0xFFFF0000u);
}

TEST_F(ObjectTabsTest, ViewModesShowTheirThumbnailSize) {
  SetPicture(*AddPiece(TMapTile::ClassInfo(), "Grass"), "grass.png", QuadrantStrip(224, 128));
  TObjectTabs tabs(FDataMod);
  EXPECT_EQ(tabs.IconSize(), 32);
  EXPECT_EQ(Decoration(tabs, 0).size(), QSize(32, 32));
  // "List" shares the 16-pixel thumbnails with "Small Icons", so four modes use three sizes.
  const std::pair<QString, int> modes[] = {{"Large Icons", 64}, {"Normal Icons", 32}, {"Small Icons", 16}, {"List", 16}};
  for (const auto& [caption, side] : modes) {
    for (QAction* action : tabs.PopupSize->actions())
      if (action->text() == caption) action->trigger();
    // Changing the mode must change both what the model delivers and the icon size the view lays
    // out.
    EXPECT_EQ(Decoration(tabs, 0).size(), QSize(side, side)) << caption.toStdString();
    EXPECT_EQ(tabs.ListView->iconSize(), QSize(side, side));
    // The large thumbnail is the largest cut-out, the others their own.
    EXPECT_EQ(Decoration(tabs, 0).pixel(0, 0), StripQuadrantColor(side == 64 ? 2 : side == 32 ? 1 : 0, 0));
  }
}

TEST_F(ObjectTabsTest, BrowsersShareThumbnailsButNotTheirTab) {
  SetPicture(*AddPiece(TMinion::ClassInfo(), "Orc"), "orc.png", QuadrantStrip(224, 128));
  TObjectTabs first(FDataMod), second(FDataMod);
  first.TabBar->setCurrentIndex(2);
  EXPECT_EQ(second.TabBar->currentIndex(), 0);
  EXPECT_EQ(second.PieceClass(), TMapTile::ClassInfo());
  // The image is dropped; the call is there to have the thumbnail made.
  Decoration(first, 0);
  ASSERT_EQ(FDataMod.Images(TMinion::ClassInfo(), 32).Count(), 1);
  second.TabBar->setCurrentIndex(2);
  Decoration(second, 0);
  EXPECT_EQ(FDataMod.Images(TMinion::ClassInfo(), 32).Count(), 1);  // reused, not made again
}

TEST_F(ObjectTabsTest, TwoThousandPiecesFillTheListWithoutCuttingEveryThumbnail) {
  const TImageData strip = QuadrantStrip(224, 128);
  for (int i = 0; i < 2000; ++i) SetPicture(*AddPiece(TMapObject::ClassInfo(), "Piece " + std::to_string(i)), "p.png", strip);
  TObjectTabs tabs(FDataMod);
  tabs.TabBar->setCurrentIndex(1);
  // All rows exist at once; it is the pictures that wait.
  EXPECT_EQ(tabs.ListView->model()->rowCount(), 2000);
  EXPECT_EQ(FDataMod.Images(TMapObject::ClassInfo(), 16).Count(), 0);  // made when an entry is drawn
  // Shown, in each view mode, only the entries in sight get theirs: laying out the rest needs none.
  tabs.resize(300, 400);
  tabs.show();
  for (int size : {32, 64, 16, 0}) {
    tabs.SetViewMode(size);
    // Painting happens in the event loop, so each mode needs a turn of it before the thumbnails
    // are counted.
    QCoreApplication::processEvents();
    QTest::qWait(20);
  }
  const int made = FDataMod.Images(TMapObject::ClassInfo(), 16).Count();
  // The lower bound shows that painting took place at all; without it the upper bound would also
  // hold for a window that never drew.
  EXPECT_GT(made, 0);
  EXPECT_LT(made, 200);
  tabs.hide();
}

}  // namespace
