// The project page: its listing, its state table, opening, creating and saving, each mended fault.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <unistd.h>

#include <filesystem>

#include "Configs.h"
#include "DataUnit.h"
#include "EditorTestSupport.h"
#include "GameHost.h"
#include "GameProjects.h"
#include "GameUnits.h"
#include "MainFormUnit.h"
#include "ProjectFormUnit.h"

namespace fs = std::filesystem;

namespace {

// Keeps the row order, so comparing the result with a list checks the sorting and any duplicates
// as well as the names.
QStringList Entries(const QListWidget* AList) {
  QStringList texts;
  for (int i = 0; i < AList->count(); ++i) texts << AList->item(i)->text();
  return texts;
}

// Runs every test on a scratch data folder holding the Tutorial project, with a real editor window
// shown on it. No project is open at first; tests that need one call OpenTutorial.
class ProjectFormTest : public ::testing::Test {
protected:
  ProjectFormTest() {
    Data.AddTutorial();
    Editor = std::make_unique<TEditorOnDataDir>(Data.Path());
    Main().show();
  }
  TMainForm& Main() { return Editor->Editor().MainForm(); }
  TProjectForm& Page() { return Editor->Editor().ProjectForm(); }
  // Requires exactly one match, so a project listed twice fails too. A failed ASSERT leaves only
  // this helper; the calling test runs on.
  void Select(const QString& AName) {
    const QList<QListWidgetItem*> found = Page().ListProjects->findItems(AName, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << AName.toStdString();
    Page().ListProjects->setCurrentItem(found[0]);
  }
  void OpenTutorial() {
    ASSERT_TRUE(Page().OpenListedProject("Tutorial"));
    ASSERT_TRUE(Page().ProjectOpen());
  }
  // Idle brings the button states up to date first. The enabled check matters because a simulated
  // click on a disabled button does nothing, and the test would fail later for a less obvious
  // reason.
  void Click(QAbstractButton* AButton) {
    Page().Idle(0);
    ASSERT_TRUE(AButton->isEnabled()) << AButton->objectName().toStdString();
    QTest::mouseClick(AButton, Qt::LeftButton);
  }
  // Checks both ways in: each tab after the first must be disabled, and selecting one by name from
  // code must be refused as well.
  bool OtherTabsLocked() {
    for (int i = 1; i < Main().MainTabBars()->count(); ++i)
      if (Main().MainTabBars()->isTabEnabled(i)) return false;
    return !Main().SelectTab("Tools");
  }

  // Declared before Editor so that it is destroyed after it: the folder has to outlast the editor
  // working in it.
  TScratchDataDir Data;
  std::unique_ptr<TEditorOnDataDir> Editor;
};

TEST_F(ProjectFormTest, ListsProjectFilesWithTheirEndingInAnyCase) {
  Data.WriteFile("Arena.gameproj", "<Config><name>Arena</name><directory>Arena</directory></Config>");
  Data.WriteFile("Odd.GAMEPROJ", "<Config><name>Odd</name><directory>Odd</directory></Config>");
  // A folder with the right ending is no project and must stay out of the list.
  fs::create_directory(Data.Path() + "/Folder.gameproj");
  Data.WriteFile("notes.txt", "");
  // The files were written after the editor started, so the list has to be filled again by hand.
  Page().FillProjectList();
  EXPECT_EQ(Entries(Page().ListProjects), QStringList({"Arena", "Odd", "Tutorial"}));

  // Listing is not enough: the entry shows no ending, so opening it must still find the file with
  // the upper-case one.
  Select("Odd");
  Click(Page().BtnLoadProj);
  EXPECT_TRUE(Page().ProjectOpen());
  EXPECT_EQ(GameHost().Project->Name(), "Odd");
}

TEST_F(ProjectFormTest, AListedProjectOpensFromTheDataFolderNotTheWorkingDirectory) {
  // A stray file of the project's name where the editor was started must not be read instead.
  TScratchDataDir elsewhere;
  elsewhere.WriteFile("Tutorial", "not a project");
  const fs::path before = fs::current_path();
  // The working directory belongs to the whole process, so it is put back before any check here
  // can end the test and before the scratch folder goes away. The ASSERTs inside OpenTutorial
  // return only from that helper, so the line restoring it is still reached.
  fs::current_path(elsewhere.Path());
  OpenTutorial();
  fs::current_path(before);
  EXPECT_EQ(GameHost().Project->Name(), "Tutorial");
  EXPECT_GT(GameHost().Project->Tiles().Count(), 0);
}

// Walks the page through its states and compares the controls with one row per state. Save and
// cancel share a column because they must switch together; the folder field stays read-only and
// the new button enabled in every row.
TEST_F(ProjectFormTest, ControlStatesFollowTheState) {
  struct TState {
    bool Update, Right, Load, SaveCancel, Label, ReadOnly;
  };
  // Idle is what applies the state to the controls, so it runs before they are read. The trace
  // adds the state's name to a failure, which would otherwise point at the same lines for every
  // row.
  auto check = [&](const char* AWhen, const TState& AExpected) {
    Page().Idle(0);
    SCOPED_TRACE(AWhen);
    EXPECT_EQ(Page().BtnUpdateProj->isEnabled(), AExpected.Update);
    EXPECT_EQ(Page().PanelRight->isEnabled(), AExpected.Right);
    EXPECT_EQ(Page().BtnLoadProj->isEnabled(), AExpected.Load);
    EXPECT_EQ(Page().BtnSaveProj->isEnabled(), AExpected.SaveCancel);
    EXPECT_EQ(Page().BtnCancelProj->isEnabled(), AExpected.SaveCancel);
    EXPECT_EQ(Page().LabelCreating->isVisible(), AExpected.Label);
    EXPECT_EQ(Page().EditProjectName->isReadOnly(), AExpected.ReadOnly);
    EXPECT_TRUE(Page().EditProjectDir->isReadOnly());
    EXPECT_TRUE(Page().BtnNewProj->isEnabled());
  };
  check("at start", {false, false, false, false, false, true});
  Select("Tutorial");
  check("an entry selected", {false, false, true, false, false, true});
  Click(Page().BtnNewProj);
  // Read by column: update, right panel and load are off, save and cancel on, the label visible,
  // and the name field no longer read-only.
  check("creating", {false, false, false, true, true, false});
  Click(Page().BtnCancelProj);
  OpenTutorial();
  check("project open", {true, true, true, false, false, true});
  Click(Page().BtnNewProj);
  // The row equals the one for creating without a project: an open project must not keep update,
  // load or the right panel enabled meanwhile.
  check("creating with a project open", {false, false, false, true, true, false});
  EXPECT_TRUE(Page().Idle(0));
}

TEST_F(ProjectFormTest, CancelNewRestoresTheProjectsNameAndFolder) {
  OpenTutorial();
  Click(Page().BtnNewProj);
  EXPECT_EQ(Page().EditProjectName->text(), "New Project");
  EXPECT_EQ(Page().EditProjectDir->text(), "New Dir");
  // An edited name makes sure that cancelling discards typed text and not just the defaults.
  Page().EditProjectName->setText("Something");
  Click(Page().BtnCancelProj);
  EXPECT_EQ(Page().EditProjectName->text(), "Tutorial");
  EXPECT_EQ(Page().EditProjectDir->text(), "Tutorial");
  EXPECT_FALSE(Page().Creating());
  EXPECT_EQ(GameHost().Project->Name(), "Tutorial");
}

TEST_F(ProjectFormTest, FailedSaveNewLeavesNoHalfProjectAndTheTabsLocked) {
  // The project file cannot be written: a folder stands where it would go.
  fs::create_directory(Data.Path() + "/Broken.gameproj");
  Click(Page().BtnNewProj);
  Page().EditProjectName->setText("Broken");
  // Set up before the click, because the message box opens while the click is being handled and
  // needs an answer there.
  TMessageBoxAnswerer answerer(QMessageBox::Ok);
  Click(Page().BtnSaveProj);
  ASSERT_EQ(answerer.Texts().size(), 1);
  EXPECT_FALSE(Page().ProjectOpen());
  EXPECT_TRUE(Page().Creating());
  EXPECT_TRUE(OtherTabsLocked());
  EXPECT_FALSE(Data.Exists("New Dir")) << "the folders made for the save are gone again";
  EXPECT_EQ(Entries(Page().ListProjects), QStringList({"Tutorial"}));
  // The name the host's project has when nothing is loaded, so the failed save left none of
  // "Broken" in it.
  EXPECT_EQ(GameHost().Project->Name(), "Unknown Game Project");
}

// A folder stands where Objects.xml would go. The clean-up may remove only what the save itself
// made: Heroes goes, while Objects, which existed before, stays.
TEST_F(ProjectFormTest, FailedCatalogWriteLeavesNoProjectFile) {
  // A catalog cannot be written; the project file, written last, never appears.
  fs::create_directories(Data.Path() + "/Camp/Objects/Objects.xml");
  Click(Page().BtnNewProj);
  Page().EditProjectName->setText("Camp");
  // Takes a full path, but the field shows the folder relative to the data folder.
  Page().ChooseProjectDir(QString::fromStdString(Data.Path() + "/Camp"));
  EXPECT_EQ(Page().EditProjectDir->text(), "Camp");
  TMessageBoxAnswerer answerer(QMessageBox::Ok);
  Click(Page().BtnSaveProj);
  ASSERT_EQ(answerer.Texts().size(), 1);
  EXPECT_FALSE(Data.Exists("Camp.gameproj"));
  EXPECT_FALSE(Data.Exists("Camp/Heroes")) << "made by the failed save";
  EXPECT_TRUE(Data.Exists("Camp/Objects")) << "was there before";
  EXPECT_FALSE(Page().ProjectOpen());
}

// Creating while Tutorial is open carries its catalogs over, which the tile count proves at the
// end. The folder field is left alone, so the files land in the default "New Dir".
TEST_F(ProjectFormTest, SaveNewWritesTheWholeProjectAndListsItOnce) {
  OpenTutorial();
  const int tiles = GameHost().Project->Tiles().Count();
  Click(Page().BtnNewProj);
  Page().EditProjectName->setText("Copy");
  Click(Page().BtnSaveProj);
  EXPECT_TRUE(Data.Exists("Copy.gameproj"));
  for (const char* catalog : {"Heroes/Heroes.xml", "Minions/Minions.xml", "Tiles/Tiles.xml", "Objects/Objects.xml"})
    EXPECT_TRUE(Data.Exists(std::string("New Dir/") + catalog)) << catalog;
  EXPECT_EQ(Entries(Page().ListProjects), QStringList({"Copy", "Tutorial"}));
  EXPECT_EQ(Page().ListProjects->currentItem()->text(), "Copy");

  // Saving the same name again asks first; "No" writes nothing, "Yes" overwrites, the list stays.
  Click(Page().BtnNewProj);
  // Differs from "Copy" only in case, yet must count as the same project: the question appears,
  // and the list keeps a single entry with its old spelling.
  Page().EditProjectName->setText("copy");
  {
    // Each answer has its own block, so the first answerer is gone before the second one starts
    // and each counts its own boxes.
    TMessageBoxAnswerer answerer(QMessageBox::No);
    Click(Page().BtnSaveProj);
    ASSERT_EQ(answerer.Texts().size(), 1);
    EXPECT_TRUE(answerer.Texts()[0].contains("exists")) << answerer.Texts()[0].toStdString();
    // Still creating after "No", which is what lets the next block click save again without
    // starting over.
    EXPECT_TRUE(Page().Creating());
  }
  {
    TMessageBoxAnswerer answerer(QMessageBox::Yes);
    Click(Page().BtnSaveProj);
    EXPECT_EQ(answerer.Texts().size(), 1);
  }
  EXPECT_FALSE(Page().Creating());
  EXPECT_EQ(Entries(Page().ListProjects), QStringList({"Copy", "Tutorial"}));

  // Loads the copy back from disk, so the count compares what was written and not what was still
  // in memory.
  Select("Copy");
  Click(Page().BtnLoadProj);
  EXPECT_EQ(GameHost().Project->Tiles().Count(), tiles);
}

// Empty, blank, and holding either kind of slash: each name gives one message and no project. The
// page has to stay in creating after each refusal, or the next round's Click would find the save
// button disabled.
TEST_F(ProjectFormTest, NewProjectNameAndFolderAreChecked) {
  Click(Page().BtnNewProj);
  for (const char* name : {"", "  ", "a/b", "a\\b"}) {
    Page().EditProjectName->setText(name);
    TMessageBoxAnswerer answerer(QMessageBox::Ok);
    Click(Page().BtnSaveProj);
    EXPECT_EQ(answerer.Texts().size(), 1) << name;
    EXPECT_FALSE(Page().ProjectOpen()) << name;
  }
  EXPECT_EQ(Entries(Page().ListProjects), QStringList({"Tutorial"}));
}

// Accepted folders lie below the data folder at any depth, and a nested one is shown with a
// backslash. Refused are an unrelated folder, the data folder itself and its parent; each gives
// one message and leaves the earlier choice in the field.
TEST_F(ProjectFormTest, AFolderOutsideTheDataFolderIsRefusedWhenChosen) {
  Click(Page().BtnNewProj);
  fs::create_directories(Data.Path() + "/Campaign1/Part2");
  Page().ChooseProjectDir(QString::fromStdString(Data.Path() + "/Campaign1"));
  EXPECT_EQ(Page().EditProjectDir->text(), "Campaign1");
  Page().ChooseProjectDir(QString::fromStdString(Data.Path() + "/Campaign1/Part2"));
  EXPECT_EQ(Page().EditProjectDir->text(), "Campaign1\\Part2");
  TScratchDataDir outside;
  for (const std::string& folder : {outside.Path(), Data.Path(), Data.Path() + "/.."}) {
    TMessageBoxAnswerer answerer(QMessageBox::Ok);
    Page().ChooseProjectDir(QString::fromStdString(folder));
    EXPECT_EQ(answerer.Texts().size(), 1) << folder;
    EXPECT_EQ(Page().EditProjectDir->text(), "Campaign1\\Part2") << folder;
  }
}

TEST_F(ProjectFormTest, ScenariosOfTheOpenProjectAreListedCampaignsStayEmpty) {
  EXPECT_EQ(Page().ListScenarios->count(), 0);
  OpenTutorial();
  EXPECT_EQ(Entries(Page().ListScenarios), QStringList({"Old Ruins"}));
  EXPECT_EQ(Page().ListCampaigns->count(), 0);
  EXPECT_FALSE(Page().ListCampaigns->isEnabled());
  // A double click opens the scenario on the map page (without a map page it says so instead). The
  // offscreen platform has no OpenGL: the map page reports that once.
  TMessageBoxAnswerer answerer(QMessageBox::Ok);
  QListWidgetItem* item = Page().ListScenarios->item(0);
  // Emitted directly, so the test needs no mouse position inside the list.
  emit Page().ListScenarios->itemDoubleClicked(item);
  if (Main().Page(SMapTab))
    EXPECT_EQ(Main().CurrentPage(), Main().Page(SMapTab));
  else
    EXPECT_EQ(answerer.Texts().size(), 1);
}

TEST_F(ProjectFormTest, AnUnreadableProjectFileLeavesTheTabsLockedAndSaysWhy) {
  // The XML breaks off inside the name element, so parsing fails.
  Data.WriteFile("Bad.gameproj", "<Config><name>Bad");
  Page().FillProjectList();
  Select("Bad");
  TMessageBoxAnswerer answerer(QMessageBox::Ok);
  Click(Page().BtnLoadProj);
  ASSERT_EQ(answerer.Texts().size(), 1);
  EXPECT_TRUE(answerer.Texts()[0].startsWith("Error loading project file: ")) << answerer.Texts()[0].toStdString();
  EXPECT_FALSE(Page().ProjectOpen());
  EXPECT_TRUE(OtherTabsLocked());
}

TEST_F(ProjectFormTest, ACatalogThatFailsToLoadClosesTheMixedProject) {
  OpenTutorial();
  // A full copy of Tutorial in which only the tile catalog is bad: it announces one item and ends
  // inside it. The project file itself is valid, so the failure comes only once loading has begun
  // to replace the open project.
  fs::copy(Data.Path() + "/Tutorial", Data.Path() + "/Broken", fs::copy_options::recursive);
  Data.WriteFile("Broken/Tiles/Tiles.xml", "<Config><Count>1</Count><Item000>");
  Data.WriteFile("Broken.gameproj", "<Config><name>Broken</name><directory>Broken</directory></Config>");
  Page().FillProjectList();
  Select("Broken");
  TMessageBoxAnswerer answerer(QMessageBox::Ok);
  Click(Page().BtnLoadProj);
  EXPECT_EQ(answerer.Texts().size(), 1);
  // Half of "Broken" and nothing of "Tutorial": nothing may be saved over either project.
  EXPECT_FALSE(Page().ProjectOpen());
  // Counts cannot be negative, so a sum of zero means both catalogs are empty.
  EXPECT_EQ(GameHost().Project->Tiles().Count() + GameHost().Project->Heroes().Count(), 0);
  Page().Idle(0);
  EXPECT_FALSE(Page().BtnUpdateProj->isEnabled());
  EXPECT_TRUE(OtherTabsLocked());
}

TEST_F(ProjectFormTest, EscCancelsANewProject) {
  // Key shortcuts reach only an active window, so the test waits for activation before sending the
  // key.
  Main().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
  Click(Page().BtnNewProj);
  Page().Idle(0);
  QTest::keyClick(Page().EditProjectName, Qt::Key_Escape);
  // Polls while events are processed, so the cancel need not have happened by the time keyClick
  // returns.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Page().Creating(); }));
}

TEST_F(ProjectFormTest, CtrlOOpensTheSelectedProject) {
  Select("Tutorial");
  // Lets the page take note of the selection before the shortcut is sent, as Click does for
  // buttons.
  Page().Idle(0);
  Main().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
  QTest::keyClick(Page().ListProjects, Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Page().ProjectOpen(); }));
}

TEST_F(ProjectFormTest, UpdateCurrentProjectWritesTheCatalogsBack) {
  OpenTutorial();
  GameHost().Project->Tiles().ObjectsByIndex(0)->SetCategory("Renamed Category");
  // The piece was changed directly, past the page, so the modified flag is set by hand; the update
  // must clear it.
  Main().SetModified(true);
  Click(Page().BtnUpdateProj);
  EXPECT_FALSE(Main().Modified());
  // Reads the file with a fresh config, so the check sees what is on disk. Item000 is the entry
  // for index 0, the tile changed above.
  TXMLConfig saved;
  saved.LoadFromFile(Data.Path() + "/Tutorial/Tiles/Tiles.xml");
  EXPECT_EQ(saved.ReadString("Item000.Category", ""), "Renamed Category");
}

}  // namespace
