// The pieces page driven through its real controls: new pieces per class, saving, renaming and name
// conflicts, ancestors (self, class, cycles), pictures inside and outside the project, deleting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "DataUnit.h"
#include "EditorTestSupport.h"
#include "GameGraphics.h"
#include "GameHost.h"
#include "GameProjects.h"
#include "GameScripts.h"
#include "GameUnits.h"
#include "MainFormUnit.h"
#include "ObjectTabsFrameUnit.h"
#include "PieceEditRules.h"
#include "PiecesFormUnit.h"
#include "PiecesTestSupport.h"
#include "ScriptEditorFrameUnit.h"

namespace fs = std::filesystem;

namespace {

// Runs the pieces page inside a whole editor working on a scratch data folder. Dialogs are
// replaced by scripted ones: a test queues the answers beforehand and reads from the log what was
// asked or reported.
class PiecesFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The editor comes first, as the project settings and the page below are reached once it
    // exists.
    FEditor = std::make_unique<TEditorOnDataDir>(FData.Path());
    GameHost().Project->SetName("Test");
    GameHost().Project->SetDirectory("Test");
    fs::create_directories(GameHost().Project->ProjectDir());
    auto dialogs = std::make_unique<TScriptedDialogs>();
    // The raw pointer is taken before the move hands the dialogs to the page; afterwards the
    // unique_ptr is empty.
    FDialogs = dialogs.get();
    Page().SetDialogs(std::move(dialogs));
  }
  // Ends the editor while the scratch folder still exists.
  void TearDown() override { FEditor.reset(); }

  // The cast is unchecked and relies on the main form keeping a TPiecesForm under SPiecesTab.
  TPiecesForm& Page() {
    return *static_cast<TPiecesForm*>(FEditor->Editor().MainForm().Page(SPiecesTab));
  }
  // The catalogs changed behind the page's back: refresh as an opening does.
  TPiecesForm& Opened() {
    Page().ProjectOpened();
    return Page();
  }
  void SelectTab(int AIndex) { Page().ObjectTabs->TabBar->setCurrentIndex(AIndex); }
  // Selecting goes through RefreshList, which also clears a name filter that hides the piece.
  void Select(const TMapPiece* APiece) { Page().ObjectTabs->RefreshList(APiece); }

  TScriptedDialogs::TLog& Log() { return *FDialogs->Log; }

  // Declared before FEditor, so the folder is made first and removed last.
  TScratchDataDir FData;
  std::unique_ptr<TEditorOnDataDir> FEditor;
  TScriptedDialogs* FDialogs = nullptr;  // owned by the page
};

// One row per browser tab: the tab to open and what a new piece made there must contain.
struct TNewPieceCase {
  int Tab;
  const char* Name;
  const char* ClassName;
  const char* Ancestor;
  const char* Script;
};

TEST_F(PiecesFormTest, DefineNewPieceFollowsTheClassTable) {
  const TNewPieceCase cases[] = {
      {0, "Map Tile 0", "TMapTile", "BaseTile", "procedure OnSetUp(MapTile: TMapTile);\r\nbegin\r\n  \r\nend;\r\n\r\n"},
      {1, "Map Object 1", "TMapObject", "BaseObject",
       "procedure OnSetUp(MapObject: TMapObject);\r\nbegin\r\n  \r\nend;\r\n\r\n"},
      {2, "Minion 2", "TMinion", "BaseMinion", "procedure OnSetUp(Minion: TMinion);\r\nbegin\r\n  \r\nend;\r\n\r\n"},
      {3, "Hero 3", "THero", "BaseHero", "procedure OnSetUp(Hero: THero);\r\nbegin\r\n  \r\nend;\r\n\r\n"},
  };
  TPiecesForm& page = Opened();
  // The number in the name counts new pieces across all tabs, not per class, hence 0, 1, 2 and 3
  // in the table.
  for (const TNewPieceCase& c : cases) {
    SelectTab(c.Tab);
    page.ComboInitCat->setEditText("Monsters");
    page.BtnNewPieceClick();
    ASSERT_TRUE(page.Editing());
    TMapPiece* piece = page.EditPiece();
    EXPECT_EQ(piece->Name(), c.Name);
    EXPECT_EQ(piece->ClassName(), c.ClassName);
    EXPECT_EQ(piece->Ancestor(), c.Ancestor);
    EXPECT_EQ(piece->Category(), "Monsters");
    // The source is checked in the piece and again in the editor, since the page must show what it
    // stored.
    EXPECT_EQ(piece->Script()->Source(), c.Script);
    EXPECT_EQ(page.ScriptEditor->Text(), c.Script);
    EXPECT_EQ(page.EditPieceName->text().toStdString(), c.Name);
    EXPECT_EQ(page.LabPieceClass->text().toStdString(), c.ClassName);
    EXPECT_EQ(page.LabPieceAncestor->text().toStdString(), c.Ancestor);
    // The template compiles and runs as it is.
    page.ScriptEditor->BtnCompileClick();
    // The trailing space belongs to the message.
    EXPECT_EQ(page.ScriptEditor->MemoOut->toPlainText(), "Execution successful ");
    page.BtnCancelClick();
    const TGameProject& project = *GameHost().Project;
    // A new piece stays outside the catalogs until it is saved, so after a cancel all four are
    // still empty.
    EXPECT_EQ(project.Tiles().Count() + project.Objects().Count() + project.Minions().Count() + project.Heroes().Count(),
              0);
  }
  EXPECT_EQ(page.NewCount(), 4);  // cancelling does not give the number back
  // TMapPiece is the common base and not one of the four classes in the table, so it has no
  // default ancestor.
  EXPECT_THROW(DefaultAncestorName(TMapPiece::ClassInfo()), Exception);
}

TEST_F(PiecesFormTest, ANewPieceSavedWithoutAPictureStoresNoPictureName) {
  TPiecesForm& page = Opened();
  page.ComboInitCat->setEditText("");  // shown as "*", and taken as it
  page.BtnNewPieceClick();
  page.EditPieceName->setText("Grass");
  page.BtnSaveClick();
  ASSERT_FALSE(page.Editing());
  // Found by name in the catalog, which shows that saving filed the piece.
  TMapPiece* grass = GameHost().Project->Tiles().Objects("Grass");
  ASSERT_NE(grass, nullptr);
  EXPECT_EQ(grass->Image()->Name(), "");
  EXPECT_EQ(grass->Ancestor(), "BaseTile");
  EXPECT_EQ(grass->Category(), "*");
  // The browser moves to the piece just saved.
  EXPECT_EQ(page.ObjectTabs->SelectedPiece(), grass);
  // Saving a piece marks the project as changed in the main form.
  EXPECT_TRUE(FEditor->Editor().MainForm().Modified());
}

TEST_F(PiecesFormTest, ShowingThePageAgainWhileEditingKeepsTheWork) {
  TMapPiece* orc = AddPiece(TMinion::ClassInfo(), "Orc", "Greenskins", "BaseMinion");
  orc->Script()->SetSource("begin end.");
  TPiecesForm& page = Opened();
  SelectTab(2);
  Select(orc);
  page.BtnEditClick();
  // Name, category and script are all changed but not saved, so the piece still holds the old
  // values when the page is hidden.
  page.EditPieceName->setText("Orc Chief");
  page.ComboPieceCat->setEditText("Chiefs");
  page.ScriptEditor->SetText("begin WriteLn('chief'); end.");
  page.hide();
  page.show();  // the page's show handler runs
  EXPECT_TRUE(page.Editing());
  EXPECT_EQ(page.EditPieceName->text(), "Orc Chief");
  page.BtnSaveClick();
  // Saving takes the values typed before the page was hidden. Had showing it reloaded the fields
  // from the piece, the old ones would be back.
  EXPECT_EQ(orc->Name(), "Orc Chief");
  EXPECT_EQ(orc->Category(), "Chiefs");
  // The ancestor was not touched and must come through the save unchanged.
  EXPECT_EQ(orc->Ancestor(), "BaseMinion");
  EXPECT_EQ(orc->Script()->Source(), "begin WriteLn('chief'); end.");
  page.hide();
}

TEST_F(PiecesFormTest, RenamingRefilesThePieceAndANameInOtherCaseIsRefused) {
  TMapPiece* orc = AddPiece(TMinion::ClassInfo(), "Orc");
  AddPiece(TMinion::ClassInfo(), "Goblin");
  TPiecesForm& page = Opened();
  SelectTab(2);
  Select(orc);
  page.BtnEditClick();
  page.EditPieceName->setText("Orc Chief");
  page.BtnSaveClick();
  // The catalog finds the same object under the new name and nothing under the old one, so the
  // name index follows the rename.
  EXPECT_EQ(GameHost().Project->Minions().Objects("Orc Chief"), orc);
  EXPECT_EQ(GameHost().Project->Minions().Objects("Orc"), nullptr);
  EXPECT_EQ(page.ObjectTabs->SelectedPiece(), orc);
  EXPECT_EQ(page.EditPieceName->text(), "Orc Chief");

  page.BtnNewPieceClick();
  // Differs from the existing "Goblin" in letter case alone, which still counts as the same name.
  page.EditPieceName->setText("GOBLIN");
  page.BtnSaveClick();
  EXPECT_EQ(Log().Messages, (std::vector<std::string>{"Piece of this name is already in the list! GOBLIN"}));
  // A refused save keeps the page in edit mode, so the name can be corrected, and adds nothing to
  // the catalog.
  EXPECT_TRUE(page.Editing());
  EXPECT_EQ(GameHost().Project->Minions().Count(), 2);
  // The piece may keep its own name in another letter case.
  page.BtnCancelClick();
  Select(orc);
  page.BtnEditClick();
  page.EditPieceName->setText("ORC CHIEF");
  page.BtnSaveClick();
  EXPECT_FALSE(page.Editing());
  EXPECT_EQ(orc->Name(), "ORC CHIEF");
}

TEST_F(PiecesFormTest, RenamingAnAncestorOffersToKeepItsHeirsInheriting) {
  // Heirs refer to their ancestor by name, and letter case does not matter: "beast" and "Beast"
  // both mean this piece.
  TMapPiece* beast = AddPiece(TMinion::ClassInfo(), "Beast");
  TMapPiece* wolf = AddPiece(TMinion::ClassInfo(), "Wolf", "*", "beast");
  TMapPiece* bear = AddPiece(TMinion::ClassInfo(), "Bear", "*", "Beast");
  TPiecesForm& page = Opened();
  SelectTab(2);
  // Letter case alone keeps the link: no question. Creature (declined) leaves the heirs on "beast";
  // back to Beast they find it again without a question; Animal (agreed) takes them along.
  FDialogs->ConfirmAnswers = {false, true};
  // Four renames but two questions. "Creature" uses up the first answer and "Animal" the second;
  // the other two names still match what the heirs store.
  for (const char* name : {"BEAST", "Creature", "Beast", "Animal"}) {
    Select(beast);
    page.BtnEditClick();
    page.EditPieceName->setText(name);
    page.BtnSaveClick();
    ASSERT_EQ(beast->Name(), name);
  }
  ASSERT_EQ(Log().Confirms.size(), 2u);
  // Heirs are named in alphabetical order, although Wolf was added first.
  EXPECT_NE(Log().Confirms[0].find("Bear, Wolf"), std::string::npos) << Log().Confirms[0];
  EXPECT_NE(Log().Confirms[1].find("\"Animal\""), std::string::npos) << Log().Confirms[1];
  // Agreeing rewrites both spellings, "beast" as well as "Beast".
  EXPECT_EQ(wolf->Ancestor(), "Animal");
  EXPECT_EQ(bear->Ancestor(), "Animal");
}

TEST_F(PiecesFormTest, AncestorChoicesRefuseSelfOtherClassesAndCycles) {
  // Together the three form the chain Warrior -> Soldier -> Knight -> BaseMinion. Soldier may name
  // Knight before that piece exists, because an ancestor is stored as a name.
  TMapPiece* soldier = AddPiece(TMinion::ClassInfo(), "Soldier", "Men", "Knight");
  TMapPiece* warrior = AddPiece(TMinion::ClassInfo(), "Warrior", "Men", "Soldier");
  TMapPiece* knight = AddPiece(TMinion::ClassInfo(), "Knight", "Men", "BaseMinion");
  TMapPiece* oak = AddPiece(TMapObject::ClassInfo(), "Oak");
  TPiecesForm& page = Opened();
  SelectTab(2);
  Select(knight);
  page.BtnEditClick();
  // The message spells out the loop the choice would close: Knight would inherit from Warrior,
  // which inherits from Soldier, which inherits from Knight again.
  const std::pair<TMapPiece*, std::string> refused[] = {
      {knight, "Cannot inherit from Self!"},
      {warrior, "Cannot inherit from a piece that inherits from this one: Knight -> Warrior -> Soldier -> Knight"},
      {soldier, "Cannot inherit from a piece that inherits from this one: Knight -> Soldier -> Knight"},
  };
  for (const auto& [candidate, message] : refused) {
    page.BtnPieceAncestorClick();
    ASSERT_TRUE(page.SelectingAncestor());
    Select(candidate);
    // Emptied for each candidate, so the comparison sees this refusal alone.
    Log().Messages.clear();
    page.BtnSelectAncClick();
    EXPECT_EQ(Log().Messages, std::vector<std::string>{message});
    EXPECT_EQ(page.EditAncestor(), "BaseMinion");
    // A refusal ends the selection as well, so the next round has to start it again with the
    // ancestor button.
    EXPECT_FALSE(page.SelectingAncestor());
  }
  // Called directly, because the page does not let the browser change class while an ancestor is
  // being chosen.
  EXPECT_EQ(AncestorRefusal(*GameHost().Project, *oak, *knight, "Knight"),
            "Cannot inherit from different piece class type!");
  // A cycle already in the data does not hang the check.
  warrior->SetAncestor("Warrior");
  // Warrior now names itself and the walk from it never reaches Knight. The check has to notice
  // the repeat, stop, and report no cycle through Knight.
  EXPECT_EQ(AncestorCycle(*GameHost().Project, "Knight", "Warrior"), "");
}

TEST_F(PiecesFormTest, AnAncestorLendsItsCategoryAndPicture) {
  TMapPiece* beast = AddPiece(TMinion::ClassInfo(), "Beast", "Animals", "BaseMinion");
  SetPicture(*beast, "Minions\\Beast.png", PlainPicture(224, 128, 0xFF00FF00));
  TPiecesForm& page = Opened();
  SelectTab(2);
  page.BtnNewPieceClick();
  page.EditPieceName->setText("Wolf");
  page.BtnPieceAncestorClick();
  Select(beast);
  // Clicking in the browser now changes the candidate shown here and leaves the edited piece
  // alone.
  EXPECT_EQ(page.LabAncCurrent->text(), "Beast");
  // In ancestor selection the edit panel keeps its values whatever the browser shows.
  EXPECT_EQ(page.EditPieceName->text(), "Wolf");
  // Accepting the candidate copies its category and picture name into the edit fields; the new
  // piece receives them on saving.
  page.BtnSelectAncClick();
  EXPECT_EQ(page.EditAncestor(), "Beast");
  EXPECT_EQ(page.ComboPieceCat->currentText(), "Animals");
  EXPECT_EQ(page.EditImageName(), "Minions\\Beast.png");
  page.BtnSaveClick();
  TMapPiece* wolf = GameHost().Project->Minions().Objects("Wolf");
  ASSERT_NE(wolf, nullptr);
  EXPECT_EQ(wolf->Ancestor(), "Beast");
  EXPECT_EQ(wolf->Category(), "Animals");
  EXPECT_EQ(wolf->Image()->Name(), "Minions\\Beast.png");
  const TDataMod& data = FEditor->Editor().MainForm().DataMod();
  const int index = data.ThumbnailIndex(wolf);
  // Must hold before the index is used as a subscript below.
  ASSERT_GE(index, 0);
  // The new piece has a thumbnail of its own in the minion list, cut from the green picture it
  // took over from Beast.
  EXPECT_EQ(data.ImagesMinions32[index].toImage().pixel(3, 3), 0xFF00FF00u);
}

TEST_F(PiecesFormTest, APictureFromOutsideTheProjectIsCopiedIntoTheClassFolder) {
  const std::string outside = FData.Path() + "/elsewhere/stone.png";
  fs::create_directories(FData.Path() + "/elsewhere");
  ASSERT_TRUE(PlainPicture(224, 128, 0xFF808080).QtImage().save(QString::fromStdString(outside)));
  const std::string inside = GameHost().Project->ProjectDir() + "/Tiles/grass.png";
  fs::create_directories(GameHost().Project->ProjectDir() + "/Tiles");
  ASSERT_TRUE(PlainPicture(224, 128, 0xFF00FF00).QtImage().save(QString::fromStdString(inside)));
  TPiecesForm& page = Opened();
  page.BtnNewPieceClick();

  // Four picks for the four clicks below. The first lies inside the project and asks nothing, so
  // three answers are enough.
  FDialogs->OpenAnswers = {inside, outside, outside, outside};
  FDialogs->ConfirmAnswers = {false, true, true};
  page.BtnPieceImageClick();
  EXPECT_TRUE(Log().Confirms.empty());  // inside: nothing to ask
  // Picture names are stored relative to the project folder, with a backslash between the parts.
  EXPECT_EQ(page.EditImageName(), "Tiles\\grass.png");
  // The file dialog opens in the project folder.
  EXPECT_EQ(Log().Folders.back(), GameHost().Project->ProjectDir());

  page.BtnPieceImageClick();  // outside, not copied
  EXPECT_EQ(Log().Confirms.size(), 1u);
  // Declining the copy still takes the picture, under its path relative to the project.
  EXPECT_EQ(page.EditImageName(), GameHost().Project->MakeRelativePath(outside));
  page.BtnPieceImageClick();  // copied
  page.BtnPieceImageClick();  // the same file again: the copy is reused
  // Picking a file whose copy already exists with the same content gives the same name again and
  // no "stone (2).png".
  EXPECT_EQ(page.EditImageName(), "Tiles\\stone.png");
  EXPECT_TRUE(fs::exists(GameHost().Project->ProjectDir() + "/Tiles/stone.png"));
  EXPECT_FALSE(fs::exists(GameHost().Project->ProjectDir() + "/Tiles/stone (2).png"));
  // Another picture of that name does not overwrite the copy.
  ASSERT_TRUE(PlainPicture(224, 128, 0xFF000000).QtImage().save(QString::fromStdString(outside)));
  // The source file now holds a black picture in place of the grey one, with name and measurements
  // unchanged, so content has to decide whether the copy can be reused.
  FDialogs->OpenAnswers = {outside};
  FDialogs->ConfirmAnswers = {true};
  page.BtnPieceImageClick();
  EXPECT_EQ(page.EditImageName(), "Tiles\\stone (2).png");
  page.BtnSaveClick();
  EXPECT_EQ(GameHost().Project->Tiles().ObjectsByIndex(0)->Image()->Name(), "Tiles\\stone (2).png");
}

TEST_F(PiecesFormTest, AnUnreadablePictureIsReportedAndChangesNothing) {
  // Placed inside the project, so no question about copying comes before the attempt to read it.
  const std::string junk = GameHost().Project->ProjectDir() + "/junk.png";
  std::ofstream(junk) << "not a picture";
  TPiecesForm& page = Opened();
  page.BtnNewPieceClick();
  FDialogs->OpenAnswers = {junk};
  page.BtnPieceImageClick();
  // Stops here if nothing was reported, as the next line reads the first entry.
  ASSERT_EQ(Log().Errors.size(), 1u);
  EXPECT_NE(Log().Errors[0].find("junk.png"), std::string::npos);
  EXPECT_EQ(page.EditImageName(), "");
}

TEST_F(PiecesFormTest, DeletingAsksAndNamesTheHeirs) {
  TMapPiece* beast = AddPiece(TMinion::ClassInfo(), "Beast");
  AddPiece(TMinion::ClassInfo(), "Wolf", "*", "beast");
  AddPiece(TMinion::ClassInfo(), "Bear", "*", "Beast");
  TPiecesForm& page = Opened();
  SelectTab(2);
  Select(beast);
  // Puts the browsers of the map page on the minion tab too, so that they list Beast and could be
  // left with a stale entry. The condition lets the test run when the main form has no map page.
  if (TEditorPage* map = FEditor->Editor().MainForm().Page(SMapTab)) {
    map->ProjectOpened();
    for (TObjectTabs* browser : map->findChildren<TObjectTabs*>()) browser->TabBar->setCurrentIndex(2);
  }
  // The first click is declined and must leave all three minions in place; the second one deletes.
  FDialogs->ConfirmAnswers = {false, true};
  page.BtnDeleteClick();
  ASSERT_EQ(Log().Confirms.size(), 1u);
  EXPECT_NE(Log().Confirms[0].find("\"Beast\""), std::string::npos) << Log().Confirms[0];
  // Both heirs are named, whatever letter case they use for the ancestor.
  EXPECT_NE(Log().Confirms[0].find("Bear, Wolf."), std::string::npos) << Log().Confirms[0];
  EXPECT_EQ(GameHost().Project->Minions().Count(), 3);
  page.BtnDeleteClick();
  EXPECT_EQ(GameHost().Project->Minions().Objects("Beast"), nullptr);
  EXPECT_EQ(page.EditPieceName->text(), "No Selection");
  // No browser of any page keeps an entry of the freed piece.
  for (const char* tab : {SMapTab, SPiecesTab}) {
    // Looks through the rows by caption, since the piece itself has been freed and its pointer
    // must not be used.
    TEditorPage* other = FEditor->Editor().MainForm().Page(tab);
    if (!other) continue;
    for (TObjectTabs* browser : other->findChildren<TObjectTabs*>())
      for (int row = 0; row < browser->ListView->model()->rowCount(); ++row)
        EXPECT_NE(browser->ListView->model()->index(row, 0).data().toString(), "Beast") << tab;
  }
  EXPECT_EQ(page.ObjectTabs->SelectedPiece(), nullptr);
}

TEST_F(PiecesFormTest, DefineNewPieceWhileANewPieceIsUnsavedAsks) {
  TPiecesForm& page = Opened();
  page.BtnNewPieceClick();
  page.EditPieceName->setText("Keep me");
  FDialogs->ConfirmAnswers = {false, true};
  // Declined: the unsaved piece and its typed name stay, and no number is used up.
  page.BtnNewPieceClick();
  EXPECT_EQ(Log().Confirms.size(), 1u);
  EXPECT_EQ(page.EditPieceName->text(), "Keep me");
  EXPECT_EQ(page.NewCount(), 1);
  page.BtnNewPieceClick();  // the first new piece is freed (ASan sees a leak otherwise)
  // The first piece took number 0, so its replacement is number 1.
  EXPECT_EQ(page.EditPieceName->text(), "Map Tile 1");
  EXPECT_FALSE(page.UnsavedWork().isEmpty());
}

TEST_F(PiecesFormTest, ReleasingTheProjectLeavesEditModeAndFreesTheNewPiece) {
  AddPiece(TMapTile::ClassInfo(), "Grass");
  TPiecesForm& page = Opened();
  page.BtnNewPieceClick();
  page.BtnPieceAncestorClick();
  // Has to come before Clear: the page and its browser refer to pieces that Clear frees. Releasing
  // drops the unsaved piece, leaves both modes and empties the list.
  page.ReleaseProject();
  GameHost().Project->Clear();
  EXPECT_FALSE(page.Editing());
  EXPECT_FALSE(page.SelectingAncestor());
  EXPECT_EQ(page.EditPiece(), nullptr);
  EXPECT_EQ(page.ObjectTabs->ListView->model()->rowCount(), 0);
  EXPECT_TRUE(page.UnsavedWork().isEmpty());
  page.ProjectOpened();
  // Opening the project again does not bring the dropped piece back, so the catalog stays empty.
  page.BtnSaveClick();  // nothing to save: no effect
  EXPECT_EQ(GameHost().Project->Tiles().Count(), 0);
}

// What the control-state table gives in one mode.
struct TControlStates {
  // Appears in the trace of a failed check, to tell which mode it came from.
  const char* Mode;
  // Some flags stand for several controls: Save also covers the cancel and picture buttons,
  // ReadOnly the script and the name field, EditSide the two panels for editing and for new
  // pieces.
  bool Edit, Delete, Save, Compile, ReadOnly, Browser, EditSide;
};

void ExpectStates(TPiecesForm& APage, const TControlStates& AStates) {
  // Applies the control states at once, as no event loop runs here to bring the idle call.
  APage.Idle(0);
  SCOPED_TRACE(AStates.Mode);
  EXPECT_EQ(APage.BtnEdit->isEnabled(), AStates.Edit);
  EXPECT_EQ(APage.BtnDelete->isEnabled(), AStates.Delete);
  EXPECT_EQ(APage.BtnSave->isEnabled(), AStates.Save);
  EXPECT_EQ(APage.BtnCancel->isEnabled(), AStates.Save);
  EXPECT_EQ(APage.BtnPieceImage->isEnabled(), AStates.Save);
  EXPECT_EQ(APage.ScriptEditor->BtnCompile->isEnabled(), AStates.Compile);
  EXPECT_EQ(APage.ScriptEditor->ReadOnly(), AStates.ReadOnly);
  EXPECT_EQ(APage.EditPieceName->isReadOnly(), AStates.ReadOnly);
  EXPECT_EQ(APage.ObjectTabs->isEnabled(), AStates.Browser);
  EXPECT_EQ(APage.PanelPieceEdit->isEnabled(), AStates.EditSide);
  EXPECT_EQ(APage.PanelNewPiece->isEnabled(), AStates.EditSide);
}

TEST_F(PiecesFormTest, ControlStatesFollowTheMode) {
  TMapPiece* grass = AddPiece(TMapTile::ClassInfo(), "Grass");
  TPiecesForm& page = Opened();
  ExpectStates(page, {"nothing selected", false, false, false, false, true, true, true});
  Select(grass);
  // Compiling is allowed while browsing, although the script cannot be edited.
  ExpectStates(page, {"browsing", true, true, false, true, true, true, true});
  page.BtnEditClick();
  // While a piece is edited the browser is locked, so the selection cannot move away from it.
  ExpectStates(page, {"editing", false, false, true, true, false, false, true});
  page.BtnPieceAncestorClick();
  // The edit side is disabled as a whole: its buttons cannot be used either.
  ExpectStates(page, {"choosing an ancestor", false, false, false, false, false, true, false});
  // The button that accepts the ancestor must stay usable, so it cannot sit on a disabled panel.
  EXPECT_TRUE(page.BtnSelectAnc->isEnabled());
  EXPECT_EQ(page.LabAncCurrent->text(), "Grass");
  // The browser's tabs stay while an ancestor is chosen.
  SelectTab(2);
  // The switch to the minion tab is undone: a tile can take only another tile as its ancestor.
  EXPECT_EQ(page.ObjectTabs->TabBar->currentIndex(), 0);
  // Each call leaves one level, so a second one is needed to give up the edit.
  page.CancelAction();  // Esc: leaves the selection first
  EXPECT_TRUE(page.Editing());
  EXPECT_FALSE(page.SelectingAncestor());
  page.CancelAction();  // then the edit
  EXPECT_FALSE(page.Editing());
  EXPECT_EQ(page.EditPieceName->text(), "Grass");
}

}  // namespace

namespace {

TEST_F(PiecesFormTest, KeysSaveCompileAndCancel) {
  TPiecesForm& page = Opened();
  QWidget* window = page.window();
  page.show();
  window->show();
  window->activateWindow();
  // Key handling depends on the window being active, which the window system grants with some
  // delay.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << page.isWindow();
  page.BtnNewPieceClick();
  QTest::keyClick(&page, Qt::Key_Escape);
  EXPECT_FALSE(page.Editing());
  page.BtnNewPieceClick();
  page.EditPieceName->setText("Lava");
  // Sent to the name field and not to the page, to show that the key works while a control inside
  // has the focus.
  QTest::keyClick(page.EditPieceName, Qt::Key_F9);
  // The output panel opens together with the result of the run.
  EXPECT_FALSE(page.ScriptEditor->PanelOut->isHidden());
  EXPECT_EQ(page.ScriptEditor->MemoOut->toPlainText(), "Execution successful ");
  QTest::keyClick(page.EditPieceName, Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(page.Editing());
  EXPECT_NE(GameHost().Project->Tiles().Objects("Lava"), nullptr);
  window->hide();
}

}  // namespace

namespace {

TEST_F(PiecesFormTest, KeysOfAHiddenPageDoNothing) {
  TMainForm& main = FEditor->Editor().MainForm();
  TPiecesForm& page = Opened();
  main.show();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  // The page under test sits behind another one of the same window, so a key sent to the main form
  // could still reach its shortcuts.
  ASSERT_FALSE(page.isVisible());  // the project page is the one shown
  page.BtnNewPieceClick();
  QTest::keyClick(&main, Qt::Key_Escape);
  QTest::keyClick(&main, Qt::Key_S, Qt::ControlModifier);
  // Still editing, so Escape did not cancel; the empty catalog on the next line shows that Ctrl+S
  // did not save either.
  EXPECT_TRUE(page.Editing());
  EXPECT_EQ(GameHost().Project->Tiles().Count(), 0);
  // Ends the pending edit, so the editor closes without unsaved work.
  page.BtnCancelClick();
  main.hide();
}

}  // namespace
