// EditTarnvale's command line: what it accepts, and what it opens and shows.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>

#include <filesystem>

#include "EditorCommandLine.h"
#include "EditorPage.h"
#include "EditorTestSupport.h"
#include "Errors.h"
#include "GameHost.h"
#include "GameProjects.h"
#include "MainFormUnit.h"
#include "ProjectFormUnit.h"

namespace {

// The program name goes in before the pointers are taken, since inserting can move the strings.
// The pointers lead into this by-value copy and end with the call, so AOptions must keep its own
// text.
std::optional<int> Parse(std::vector<std::string> AArgs, TEditorOptions& AOptions) {
  AArgs.insert(AArgs.begin(), "EditTarnvale");
  std::vector<char*> argv;
  for (std::string& arg : AArgs) argv.push_back(arg.data());
  return ParseEditorCommandLine(static_cast<int>(argv.size()), argv.data(), AOptions);
}

TEST(EditorCommandLineTest, OptionsAreReadAndBadOnesRefused) {
  TEditorOptions options;
  // No value means the editor should go on starting; a value is the exit code to end with, 0 after
  // help and nonzero after a bad option.
  EXPECT_FALSE(Parse({"--data", "/d", "--project", "Tutorial", "--page", "pieces", "--map", "m.gamemap"}, options));
  EXPECT_EQ(options.DataDir, "/d");
  EXPECT_EQ(options.Project, "Tutorial");
  EXPECT_EQ(options.Page, "pieces");
  EXPECT_EQ(options.Map, "m.gamemap");
  // An unknown page name, an unknown option and an argument that belongs to no option are each
  // refused while parsing, before any window exists.
  for (std::vector<std::string> bad : {std::vector<std::string>{"--page", "Campaign"}, {"--bogus"}, {"stray"}}) {
    TEditorOptions rejected;
    std::optional<int> code = Parse(bad, rejected);
    ASSERT_TRUE(code.has_value()) << bad[0];
    EXPECT_NE(*code, 0) << bad[0];
  }
  TEditorOptions help;
  EXPECT_EQ(Parse({"--help"}, help), std::optional<int>(0));
}

class EditorCommandLineStartTest : public ::testing::Test {
protected:
  EditorCommandLineStartTest() { Data.AddTutorial(); }
  // The host's project is global and outlives the fixture, so its data folder is set back here;
  // otherwise later tests would still point at the scratch folder.
  ~EditorCommandLineStartTest() override { GameHost().Project->SetDataDir(GetDataDir()); }
  // As main does: the data folder, then the windows, then the rest of the options.
  void Start(TEditorOptions AOptions) {
    // The data folder must be applied first, because the editor on the next line is built on the
    // folder the project then reports.
    ApplyDataDir(AOptions);
    Editor = std::make_unique<TEditorOnDataDir>(GameHost().Project->DataDir());
    ApplyEditorOptions(AOptions, Editor->Editor());
  }
  // Valid only once Editor is set, by Start or by the test itself.
  TMainForm& Main() { return Editor->Editor().MainForm(); }

  TScratchDataDir Data;
  // Declared after Data so that it is destroyed first: the editor closes while its scratch folder
  // still exists.
  std::unique_ptr<TEditorOnDataDir> Editor;
};

TEST_F(EditorCommandLineStartTest, AProjectByNameOpensWithTheTabsUnlocked) {
  // The options are given in the order data folder, project, page, map. The lower-case "tutorial"
  // must find the project whose name is "Tutorial".
  Start({Data.Path(), "tutorial", "", ""});
  EXPECT_TRUE(Editor->Editor().ProjectForm().ProjectOpen());
  EXPECT_EQ(GameHost().Project->Name(), "Tutorial");
  for (int i = 0; i < Main().MainTabBars()->count(); ++i) EXPECT_TRUE(Main().MainTabBars()->isTabEnabled(i));
}

TEST_F(EditorCommandLineStartTest, AProjectByPathBringsItsDataFolder) {
  // With no data folder given, it is taken from where the project file lies. The expected path is
  // canonical, so links in the temporary path are resolved before comparing.
  Start({"", Data.Path() + "/Tutorial.gameproj", "Project", ""});
  EXPECT_EQ(std::filesystem::path(GameHost().Project->DataDir()), std::filesystem::canonical(Data.Path()));
  EXPECT_TRUE(Editor->Editor().ProjectForm().ProjectOpen());
}

TEST_F(EditorCommandLineStartTest, WhatCannotBeDoneIsRefusedWithAMessage) {
  struct TCase {
    TEditorOptions Options;
    const char* Message;
  } cases[] = {
      {{Data.Path() + "/missing", "", "", ""}, "does not exist"},
      {{Data.Path(), "Nowhere", "", ""}, "No project \"Nowhere\""},
      {{"", Data.Path() + "/Tutorial/Tiles/Tiles.xml", "", ""}, "is not a project file"},
  };
  for (TCase& c : cases) {
    try {
      Start(c.Options);
      ADD_FAILURE() << "accepted: " << c.Message;
    } catch (const Exception& error) {
      EXPECT_NE(std::string(error.what()).find(c.Message), std::string::npos) << error.what();
    }
    // The refusal may come before or after the editor was made. Resetting works for both, and
    // closes one editor before the next round makes another.
    Editor.reset();
  }
}

TEST_F(EditorCommandLineStartTest, PagesAndMapsNeedTheirPageAndAProject) {
  TEditorOptions options{Data.Path(), "", "Pieces", ""};
  ApplyDataDir(options);
  // Built by hand instead of through Start, because the options are applied twice to one editor:
  // first without a project, which is refused, then with one.
  Editor = std::make_unique<TEditorOnDataDir>(GameHost().Project->DataDir());
  TEditorPage* pieces = Main().Page(SPiecesTab);
  ASSERT_NE(pieces, nullptr);
  // The tab lock holds for the command line too.
  EXPECT_THROW(ApplyEditorOptions(options, Editor->Editor()), Exception);
  options.Project = "Tutorial";
  ApplyEditorOptions(options, Editor->Editor());
  // Chosen before the window is shown, the page is embedded at its own size when it is.
  Main().show();
  EXPECT_EQ(Main().MainTabBars()->tabText(Main().MainTabBars()->currentIndex()), SPiecesTab);
  EXPECT_EQ(Main().CurrentPage(), pieces);
  EXPECT_TRUE(pieces->isVisible());
  // The size settles while events are processed, so the check waits for it instead of comparing
  // once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Main().TabControl()->size() == pieces->DesignedSize(); }));

  // Runs only where the editor has no map page: a map file and the page name "Map" must then both
  // be refused with a message that mentions the map.
  if (!Main().Page(SMapTab)) {
    for (const TEditorOptions& refused : {TEditorOptions{Data.Path(), "", "", "x.gamemap"},
                                          TEditorOptions{Data.Path(), "", "Map", ""}}) {
      try {
        ApplyEditorOptions(refused, Editor->Editor());
        ADD_FAILURE() << "accepted without a map page";
      } catch (const Exception& error) {
        EXPECT_NE(QString(error.what()).toLower().indexOf("map"), -1) << error.what();
      }
    }
  }
}

TEST_F(EditorCommandLineStartTest, AMapOpensOnTheMapPage) {
  const std::string map = Data.Path() + "/Tutorial/Scenarios/Old Ruins.gamemap";
  TEditorOptions options{Data.Path(), "", "", map};
  ApplyDataDir(options);
  Editor = std::make_unique<TEditorOnDataDir>(GameHost().Project->DataDir());
  if (!Main().Page(SMapTab)) GTEST_SKIP() << "no map page in this editor";
  // The first attempt has a map but no project and must throw; the same editor then has to accept
  // the map once the project is named.
  EXPECT_THROW(ApplyEditorOptions(options, Editor->Editor()), Exception) << "a map needs its project";
  options.Project = "Tutorial";
  // In place before the map opens, so that a message box would be answered and noted; empty Texts
  // afterwards means none came up.
  TMessageBoxAnswerer answerer(QMessageBox::Ok);
  ApplyEditorOptions(options, Editor->Editor());
  EXPECT_TRUE(answerer.Texts().isEmpty()) << answerer.Texts().join("|").toStdString();
  // A map named as the project stores it is found in the project's folder.
  options.Map = "Scenarios\\Old Ruins.gamemap";
  // The project is already open on this second call. The path is relative to the Tutorial folder
  // and uses a backslash, yet must lead to the same file as the full path above.
  ApplyEditorOptions(options, Editor->Editor());
  EXPECT_TRUE(answerer.Texts().isEmpty()) << answerer.Texts().join("|").toStdString();
  Main().show();
  EXPECT_EQ(Main().CurrentPage(), Main().Page(SMapTab));
}

}  // namespace
