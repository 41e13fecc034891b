#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "GameGraphics.h"
#include "GameHost.h"
#include "KitRecording.h"
#include "MainFormUnit.h"
#include "MapFormUnit.h"
#include "MapTestSupport.h"
#include "ObjectTabsFrameUnit.h"
#include "OpenGLPanel.h"
#include "PlayTest.h"

#include <QSignalSpy>

namespace fs = std::filesystem;

namespace {
class MapFormTest : public TMapCatalogTest {
public:
  void SetUp() override {
    TMapCatalogTest::SetUp();
    ASSERT_TRUE(FTemp.isValid());
    auto dialogs = std::make_unique<TScriptedDialogs>();
    Dialogs = dialogs.get();
    Log = dialogs->Log;
    Page = std::make_unique<TMapForm>(Main, std::move(dialogs), Path("recovery"));
    // Shown on its own at its designed size, as the main window would embed it.
    Page->setParent(nullptr);
    Page->resize(992, 614);
    Page->show();
    QApplication::processEvents();
    ASSERT_GT(Page->PanelMapView->width(), 500);
    ASSERT_GT(Page->PanelMapView->height(), 400);
  }
  void TearDown() override {
    Page.reset();
    TMapCatalogTest::TearDown();
  }
  std::string Path(const std::string& Name) const { return FTemp.filePath(QString::fromStdString(Name)).toStdString(); }
  TGameMap& Map() { return Page->Map(); }
  // Selects the piece in the page's browser (nullptr: nothing selected).
  void Select(const TMapPiece* Piece) {
    if (!Piece) {
      Page->ObjectTabs->ClearList();
      return;
    }
    const std::string cls = Piece->ClassName();
    const int tab = cls == "TMapTile" ? 0 : cls == "TMapObject" ? 1 : cls == "TMinion" ? 2 : 3;
    Page->ObjectTabs->TabBar->setCurrentIndex(tab);
    Page->ObjectTabs->TabBarTabSelected(tab);
    Page->ObjectTabs->RefreshCategories(Piece);
    Page->ObjectTabs->RefreshList(Piece);
    ASSERT_EQ(Page->ObjectTabs->SelectedPiece(), Piece);
  }
  // The panel point at the centre of a cell.
  QPoint CellCentre(int X, int Y) {
    const int t = Map().TileSize();
    return {X * t + t / 2 - Map().MapX(), Y * t + t / 2 - Map().MapY()};
  }
  void Mouse(QEvent::Type Type, QPoint At, Qt::MouseButton Button, Qt::MouseButtons Buttons,
             Qt::KeyboardModifiers Modifiers = {}) {
    // What the panel's native window passes on.
    QMouseEvent event(Type, At, Page->PanelMapView->mapToGlobal(At), Button, Buttons, Modifiers);
    TOpenGLPanel* panel = Page->PanelMapView;
    if (Type == QEvent::MouseButtonPress) emit panel->MouseDown(&event);
    if (Type == QEvent::MouseMove) emit panel->MouseMove(&event);
    if (Type == QEvent::MouseButtonRelease) emit panel->MouseUp(&event);
  }
  void Click(QPoint At, Qt::MouseButton Button = Qt::LeftButton, Qt::KeyboardModifiers Modifiers = {}) {
    Mouse(QEvent::MouseButtonPress, At, Button, Button, Modifiers);
    Mouse(QEvent::MouseButtonRelease, At, Button, {}, Modifiers);
  }
  void Wheel(int Delta) {
    QWheelEvent event(QPointF(10, 10), Page->PanelMapView->mapToGlobal(QPointF(10, 10)), {}, {0, Delta}, {}, {},
                      Qt::NoScrollPhase, false);
    emit Page->PanelMapView->MouseWheel(&event);
  }
  void Key(int Code, Qt::KeyboardModifiers Modifiers = {}) {
    QKeyEvent event(QEvent::KeyPress, Code, Modifiers);
    emit Page->PanelMapView->KeyDown(&event);
  }
  QPushButton* Button(const char* Caption) {
    for (QPushButton* b : Page->findChildren<QPushButton*>())
      if (b->text() == Caption) return b;
    ADD_FAILURE() << "no button " << Caption;
    return nullptr;
  }
  void NewMap(int W, int H) {
    Page->SpinX->setValue(W);
    Page->SpinY->setValue(H);
    Button("New Map")->click();
  }

  QTemporaryDir FTemp;
  TMainForm Main;
  TScriptedDialogs* Dialogs = nullptr;
  std::shared_ptr<TScriptedDialogs::TLog> Log;
  std::unique_ptr<TMapForm> Page;
};
}  // namespace

TEST_F(MapFormTest, PressTable) {
  NewMap(8, 8);
  Select(Grass);
  // "Set Start Pos", then a press on (3, 5) with "Player 2": start position 1; the next press places.
  Page->ComboPlayer->setCurrentIndex(1);
  Button("Set Start Pos")->click();
  Click(CellCentre(3, 5));
  EXPECT_EQ(Map().StartPosition(1), (TMapPoint{3, 5}));
  EXPECT_EQ(Map().TileAt(3, 5), nullptr);
  Click(CellCentre(4, 5));
  EXPECT_EQ(Map().TileAt(4, 5), Grass);
  // "Clear Cell", then a press below the last row: nothing changes and the mode is gone.
  Button("Clear Cell")->click();
  const int steps = Page->Document().UndoStack().count();
  Click(CellCentre(4, 8));
  EXPECT_EQ(Page->Document().UndoStack().count(), steps);
  Click(CellCentre(2, 2));
  EXPECT_EQ(Map().TileAt(2, 2), Grass);
  // "Clear Cell" on a filled cell empties it.
  Button("Clear Cell")->click();
  Click(CellCentre(2, 2));
  EXPECT_EQ(Map().TileAt(2, 2), nullptr);
  // Both armed: the start position wins, both are disarmed.
  Button("Clear Cell")->click();
  Button("Set Start Pos")->click();
  Click(CellCentre(4, 5));
  EXPECT_EQ(Map().StartPosition(1), (TMapPoint{4, 5}));
  EXPECT_EQ(Map().TileAt(4, 5), Grass);
  // Nothing selected and no mode: nothing changes.
  Select(nullptr);
  const int before = Page->Document().UndoStack().count();
  Click(CellCentre(6, 6));
  EXPECT_EQ(Page->Document().UndoStack().count(), before);
  // Two presses with a minion: two separate minions, and the status bar says units stay out of files.
  Select(Orc);
  Click(CellCentre(1, 1));
  Click(CellCentre(1, 2));
  ASSERT_TRUE(Map().UnitAt(1, 1) && Map().UnitAt(1, 2));
  EXPECT_NE(Map().UnitAt(1, 1), Map().UnitAt(1, 2));
  EXPECT_NE(Map().UnitAt(1, 1), static_cast<TUnit*>(Orc));
  EXPECT_TRUE(Main.statusBar()->currentMessage().contains("not stored in map files"));
  // Two presses with a tile: the same catalog tile twice.
  Select(Water);
  Click(CellCentre(0, 0));
  Click(CellCentre(7, 7));
  EXPECT_EQ(Map().TileAt(0, 0), Water);
  EXPECT_EQ(Map().TileAt(7, 7), Water);
  // The right button clears.
  Click(CellCentre(7, 7), Qt::RightButton);
  EXPECT_EQ(Map().TileAt(7, 7), nullptr);
}

TEST_F(MapFormTest, WheelAndScrollBarsAtZoom3OnAWideMap) {
  NewMap(255, 10);
  EXPECT_EQ(Map().Zoom(), 2);
  const int w = Page->PanelMapView->width();
  Wheel(120);
  EXPECT_EQ(Map().Zoom(), 3);
  EXPECT_EQ(Page->SpinZoom->value(), 3);
  EXPECT_EQ(Page->ScrollX->maximum(), 255 * 128 - w);
  EXPECT_EQ(Page->ScrollX->pageStep(), w);
  // The far end of the bar reaches the last column.
  Page->ScrollX->setValue(Page->ScrollX->maximum());
  EXPECT_EQ(Map().MapX(), 255 * 128 - w);
  EXPECT_EQ(Map().VisibleRange().LastCol, 254);
  // Touchpad deltas add up; a notch back zooms out one step and the bar follows.
  for (int i = 0; i < 3; ++i) Wheel(-40);
  EXPECT_EQ(Map().Zoom(), 2);
  EXPECT_EQ(Page->SpinZoom->value(), 2);
  EXPECT_EQ(Page->ScrollX->maximum(), 255 * 64 - w);
  EXPECT_EQ(Page->ScrollX->value(), Map().MapX());
  // The zoom box zooms too.
  Page->SpinZoom->setValue(1);
  EXPECT_EQ(Map().Zoom(), 1);
  EXPECT_EQ(Page->ScrollX->maximum(), 255 * 32 - w);
  // Keys scroll and zoom.
  Page->ScrollX->setValue(0);
  Key(Qt::Key_Right);
  EXPECT_EQ(Map().MapX(), 32);
  EXPECT_EQ(Page->ScrollX->value(), 32);
  Key(Qt::Key_Plus);
  EXPECT_EQ(Map().Zoom(), 2);
}

TEST_F(MapFormTest, RedrawThrottle) {
  Page->Idle(1.0f);  // whatever the main window's ticks added so far is drawn away
  EXPECT_TRUE(Page->Idle(0.015f));
  EXPECT_FALSE(Page->Idle(0.015f));
  EXPECT_TRUE(Page->Idle(0.015f));
  EXPECT_FALSE(Page->Idle(0.015f));
}

TEST_F(MapFormTest, NewResizeLoadAndSave) {
  Select(Grass);
  NewMap(10, 10);
  Click(CellCentre(2, 2));
  Page->SpinX->setValue(4);
  Page->SpinY->setValue(255);
  Button("Resize")->click();
  EXPECT_EQ(Map().Width(), 4);
  EXPECT_EQ(Map().Height(), 255);
  EXPECT_EQ(Map().TileAt(2, 2), Grass);

  // "Save Map" before any name asks for one; afterwards it saves under it without asking.
  Dialogs->SaveAnswers.push_back(TSaveChoice{Path("first"), "Game Maps (*.gamemap)"});
  Button("Save Map")->click();
  ASSERT_TRUE(fs::exists(Path("first.gamemap")));
  EXPECT_FALSE(Page->Document().Modified());
  Click(CellCentre(3, 3));
  Button("Save Map")->click();
  EXPECT_EQ(Log->SaveOffers.size(), 1u);
  std::string name;
  EXPECT_EQ(LoadMapForEditor(Path("first.gamemap"), *GameHost().Project, name)->TileAt(3, 3), Grass);

  // A failed load keeps the map.
  std::ofstream(Path("bad.gamemap")) << "<Config><Info><Width>4</Width><StartPos0>1;x</StartPos0></Info></Config>";
  Dialogs->OpenAnswers.push_back(Path("bad.gamemap"));
  const size_t errors = Log->Errors.size();
  Button("Load Map")->click();
  ASSERT_EQ(Log->Errors.size(), errors + 1);
  EXPECT_NE(Log->Errors.back().find("'x' is not a valid integer value"), std::string::npos) << Log->Errors.back();
  EXPECT_EQ(Map().Height(), 255);
  EXPECT_EQ(Map().TileAt(3, 3), Grass);

  // Loading the saved map: same size, same cells, and the name "Save Map" uses.
  Dialogs->OpenAnswers.push_back(Path("first.gamemap"));
  Button("Load Map")->click();
  EXPECT_EQ(Map().Width(), 4);
  EXPECT_EQ(Page->Document().FileName(), Path("first.gamemap"));
  EXPECT_EQ(Page->SpinY->value(), 255);

  // Names the catalogs lack are listed after a successful load.
  std::ofstream(Path("odd.gamemap")) << "<Config><Info><Width>2</Width><Height>1</Height></Info>"
                                        "<Tiles><Loc_0_0>Lava</Loc_0_0><Loc_1_0>Grass</Loc_1_0></Tiles></Config>";
  EXPECT_TRUE(Page->OpenMapFile(QString::fromStdString(Path("odd.gamemap"))));
  ASSERT_EQ(Log->Messages.size(), 1u);
  EXPECT_NE(Log->Messages[0].find("Tiles: Lava (1 cell)"), std::string::npos) << Log->Messages[0];
  EXPECT_EQ(Map().TileAt(1, 0), Grass);
}

TEST_F(MapFormTest, UnsavedMapIsAskedAbout) {
  Select(Grass);
  Click(CellCentre(1, 1));
  EXPECT_FALSE(Page->UnsavedWork().isEmpty());
  Dialogs->DiscardAnswers.push_back(TDiscardAnswer::daCancel);
  Button("New Map")->click();
  EXPECT_EQ(Map().TileAt(1, 1), Grass);
  // A map opened from outside the page (command line, project page) asks the same.
  Dialogs->DiscardAnswers.push_back(TDiscardAnswer::daCancel);
  EXPECT_FALSE(Page->OpenMapFile(QString::fromStdString(Path("elsewhere.gamemap"))));
  EXPECT_EQ(Map().TileAt(1, 1), Grass);
  EXPECT_EQ(Log->Discards.size(), 2u);
  Dialogs->DiscardAnswers.push_back(TDiscardAnswer::daSave);
  Dialogs->SaveAnswers.push_back(std::nullopt);  // the save is cancelled: so is the new map
  Button("New Map")->click();
  EXPECT_EQ(Map().TileAt(1, 1), Grass);
  Dialogs->DiscardAnswers.push_back(TDiscardAnswer::daDiscard);
  Button("New Map")->click();
  EXPECT_EQ(Map().TileAt(1, 1), nullptr);
  EXPECT_TRUE(Page->UnsavedWork().isEmpty());
}

TEST_F(MapFormTest, DragPaintsADiagonalWithoutGaps) {
  NewMap(12, 12);
  Select(Water);
  // A press and two long jumps, as a fast drag reports them.
  Mouse(QEvent::MouseButtonPress, CellCentre(0, 0), Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseMove, CellCentre(3, 3), Qt::NoButton, Qt::LeftButton);
  Mouse(QEvent::MouseMove, CellCentre(5, 5), Qt::NoButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, CellCentre(5, 5), Qt::LeftButton, {});
  int painted = 0;
  for (int x = 0; x < 12; ++x)
    for (int y = 0; y < 12; ++y) painted += Map().TileAt(x, y) == Water;
  for (int k = 0; k <= 5; ++k) EXPECT_EQ(Map().TileAt(k, k), Water) << k;
  EXPECT_EQ(painted, 11);
  EXPECT_EQ(Page->Document().UndoStack().undoText(), "Paint Water");
  EXPECT_EQ(Page->ActionUndo->text(), "Undo Paint Water");
  // The keys reach the actions from the view's own window.
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Map().TileAt(3, 3), nullptr);
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Map().TileAt(3, 3), Water);
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);  // nothing more to redo
  Page->ActionUndo->trigger();
  EXPECT_EQ(Map().TileAt(3, 3), nullptr);
  // Hovering shows the cell's coordinates; off the map the text stays.
  Mouse(QEvent::MouseMove, CellCentre(7, 2), Qt::NoButton, {});
  EXPECT_EQ(Page->LabCoords->text(), "[7, 2]");
  Mouse(QEvent::MouseMove, CellCentre(40, 40), Qt::NoButton, {});
  EXPECT_EQ(Page->LabCoords->text(), "[7, 2]");
}

TEST_F(MapFormTest, RecoveryCopyWhileModified) {
  Select(Grass);
  Page->WriteRecoveryCopy();
  EXPECT_FALSE(fs::exists(Page->Recovery().CopyFile()));
  Click(CellCentre(1, 1));
  Page->WriteRecoveryCopy();
  EXPECT_TRUE(fs::exists(Page->Recovery().CopyFile()));
  Dialogs->SaveAnswers.push_back(TSaveChoice{Path("saved.gamemap"), "Game Maps (*.gamemap)"});
  Button("Save Map")->click();
  EXPECT_FALSE(fs::exists(Page->Recovery().CopyFile()));
}

// Showing the page again rebuilds every drawable picture; the page's own unit clones must get the new
// ones too, or the next frame reads pictures the manager has freed (ASan reports it).
TEST_F(MapFormTest, PlacedUnitsGetLivePicturesWhenThePageIsShownAgain) {
  Orc->Image()->SetName(std::string(TARN_BIN_DIR) + "/Data/Tutorial/Minions/Imp.png");
  Select(Orc);
  Click(CellCentre(1, 1));
  TUnit* unit = Map().UnitAt(1, 1);
  ASSERT_TRUE(unit && unit->Image()->KitImage());
  Page->hide();
  Page->show();
  QApplication::processEvents();
  EXPECT_EQ(unit->Image()->KitImage(), GameHost().ImageManager->GetImage(unit->Image()->Name())->KitImage());
  TKitRecordingContext context;
  context.Screen().SetSize(800, 600);
  TKitContextScope scope(&context);
  Map().Render(10.0f);
  EXPECT_GT(context.QuadsDrawn(), 0);
}

namespace {
// F5 saves the page's map for the game and starts it as a separate process; this project is no file
// the game can open, so the game fails and the page says so, its own map untouched.
TEST_F(MapFormTest, PlayTestStartsTheGameAndReportsItsFailure) {
  const std::string before = Saved(Page->Document());
  const size_t errors = Log->Errors.size();
  Page->PlayTest().SetExtraArguments({"--headless", "--frames", "5"});
  QSignalSpy finished(&Page->PlayTest(), &TPlayTest::Finished);
  Page->ActionPlayTest->trigger();
  ASSERT_TRUE(finished.wait(60000));
  ASSERT_EQ(Log->Errors.size(), errors + 1);
  const std::string& error = Log->Errors.back();
  EXPECT_NE(error.find("The game ended with an error (exit code 1)."), std::string::npos) << error;
  // Below the exit code stand the game's last lines, whatever made it fail (the fixture's project is
  // not on disk when this test runs alone; earlier tests of the same run may have saved one).
  const size_t output = error.find("\n\n");
  ASSERT_NE(output, std::string::npos) << error;
  EXPECT_NE(error.find("PlayTarnvale", output), std::string::npos) << error;
  EXPECT_TRUE(Page->PlayTest().Arguments().contains("--cheats"));
  EXPECT_EQ(Saved(Page->Document()), before);
  EXPECT_EQ(Page->ActionPlayTest->shortcut(), QKeySequence(Qt::Key_F5));
}
}  // namespace
