// Opening a project while another is open: pages let go of the old catalogs first, and unsaved
// changes are only lost when the user agrees.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPixmap>
#include <QTest>

#include "DataUnit.h"
#include "EditorPage.h"
#include "EditorTestSupport.h"
#include "GameHost.h"
#include "GameProjects.h"
#include "MainFormUnit.h"
#include "ProjectFormUnit.h"

namespace {

// A page that keeps a pointer into the catalogs, as the pieces page does while it edits a piece.
class THoldingPage : public TEditorPage {
public:
  // The third argument is the page's size, passed on to TEditorPage together with the tab name
  // that the first test selects.
  explicit THoldingPage(TMainForm& AMainForm) : TEditorPage(AMainForm, "Tiles/Objects/Units", QSize(961, 615)) {}
  void ReleaseProject() override {
    // Read through the pointer: under the sanitizers this fails if the catalog was already freed.
    if (Held) ReleasedName = Held->Name();
    // Cleared so that the page holds nothing between the release and the next ProjectOpened, which
    // takes a pointer into the new catalogs.
    Held = nullptr;
    ++Releases;
  }
  void ProjectOpened() override {
    // An empty tile catalog has no piece at index 0, so Held stays null then.
    Held = GameHost().Project->Tiles().Count() ? GameHost().Project->Tiles().ObjectsByIndex(0) : nullptr;
    ++Openings;
  }
  QString UnsavedWork() const override { return Work; }

  TMapPiece* Held = nullptr;
  std::string ReleasedName;
  int Releases = 0;
  int Openings = 0;
  QString Work;
};

// Each test starts with Tutorial open, a holding page attached and both counters at zero, so a
// count of 1 means exactly one switch.
class ProjectSwitchTest : public ::testing::Test {
protected:
  ProjectSwitchTest() {
    Data.AddTutorial();
    Editor = std::make_unique<TBareEditorOnDataDir>(Data.Path());
    // The page has to exist before the first Open, or it would miss ProjectOpened and Held would
    // be null.
    Holder = std::make_unique<THoldingPage>(Main());
    Main().show();
    Open();
    Holder->Releases = Holder->Openings = 0;
  }
  TMainForm& Main() { return Editor->MainForm(); }
  TProjectForm& Page() { return Editor->ProjectForm(); }
  // A cancelled switch has to return true as well, since the Cancel case goes through this same
  // check.
  void Open() { ASSERT_TRUE(Page().OpenListedProject("Tutorial")); }

  // Members are destroyed in reverse order: the page before the main form it refers to, and the
  // editor before the data folder it works in.
  TScratchDataDir Data;
  std::unique_ptr<TBareEditorOnDataDir> Editor;
  std::unique_ptr<THoldingPage> Holder;
};

TEST_F(ProjectSwitchTest, PagesReleaseTheOldCatalogsBeforeTheNewOnesLoad) {
  ASSERT_NE(Holder->Held, nullptr);
  // A copy, because the piece itself goes away with its catalog during Open.
  const std::string firstName = Holder->Held->Name();
  // The thumbnails of the old pieces go with them.
  TMapPiece& piece = *Holder->Held;
  // Filled first, so that the count of 0 at the end shows the lists were emptied and not that they
  // never held anything.
  Main().DataMod().SetThumbnails(piece, QPixmap(16, 16), QPixmap(32, 32), QPixmap(64, 64));
  ASSERT_TRUE(Main().SelectTab("Tiles/Objects/Units"));

  Open();
  EXPECT_EQ(Holder->Releases, 1);
  EXPECT_EQ(Holder->Openings, 1);
  EXPECT_EQ(Holder->ReleasedName, firstName);
  EXPECT_NE(Holder->Held, nullptr);
  EXPECT_EQ(Main().DataMod().ImagesTiles16.Count(), 0);
  EXPECT_EQ(Main().DataMod().ThumbnailIndex(Holder->Held), -1);
}

TEST_F(ProjectSwitchTest, UnsavedChangesAreDiscardedOnlyWhenTheUserAgrees) {
  // Only the address is kept and compared; it is not read through after the switch.
  const TXMLConfig* tree = &GameHost().Project->Config();
  Main().SetModified(true);
  // Two sources of unsaved work, the form's flag and the page's text, must end up in a single
  // question.
  Holder->Work = "the new piece \"Orc\"";
  {
    TMessageBoxAnswerer answerer(QMessageBox::Cancel);
    Open();
    ASSERT_EQ(answerer.Texts().size(), 1);
    EXPECT_TRUE(answerer.Texts()[0].contains("the new piece \"Orc\"")) << answerer.Texts()[0].toStdString();
    EXPECT_TRUE(answerer.Texts()[0].contains("Tutorial")) << answerer.Texts()[0].toStdString();
  }
  EXPECT_EQ(&GameHost().Project->Config(), tree) << "nothing was reloaded";
  EXPECT_EQ(Holder->Releases, 0);
  EXPECT_TRUE(Main().Modified());
  {
    TMessageBoxAnswerer answerer(QMessageBox::Discard);
    Open();
    EXPECT_EQ(answerer.Texts().size(), 1);
  }
  EXPECT_EQ(Holder->Releases, 1);
  EXPECT_FALSE(Main().Modified());
}

TEST_F(ProjectSwitchTest, ClosingTheWindowAsksAboutUnsavedChanges) {
  Main().SetModified(true);
  {
    TMessageBoxAnswerer answerer(QMessageBox::Cancel);
    EXPECT_FALSE(Main().close());
    EXPECT_EQ(answerer.Texts().size(), 1);
  }
  EXPECT_TRUE(Main().isVisible());
  // No answerer is in place for this close, so it has to succeed without a question.
  Main().SetModified(false);
  EXPECT_TRUE(Main().close());
}

TEST_F(ProjectSwitchTest, NothingUnsavedMeansNoQuestion) {
  // Cancel makes an unexpected question visible twice: its text would be recorded, and the refused
  // switch would leave Releases at 0.
  TMessageBoxAnswerer answerer(QMessageBox::Cancel);
  Open();
  EXPECT_TRUE(answerer.Texts().isEmpty());
  EXPECT_EQ(Holder->Releases, 1);
}

}  // namespace
