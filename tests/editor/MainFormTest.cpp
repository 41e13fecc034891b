// The main window: caption and tabs, the tab lock, embedding pages at their size, the idle heartbeat.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>
#include <QTest>

#include "EditorPage.h"
#include "Errors.h"
#include "EditorTestSupport.h"
#include "MainFormUnit.h"
#include "ProjectFormUnit.h"

namespace {

// A page that counts its idle ticks and answers as told.
class TCountingPage : public TEditorPage {
public:
  TCountingPage(TMainForm& AMainForm, const char* ACaption, QSize ASize) : TEditorPage(AMainForm, ACaption, ASize) {}
  bool Idle(float AElapsed) override {
    // The tick count shows whether the page was asked at all. LastElapsed starts at -1, which no
    // real interval can be, so a first tick is recognisable.
    ++Ticks;
    LastElapsed = AElapsed;
    return Answer;
  }
  int Ticks = 0;
  float LastElapsed = -1;
  bool Answer = true;
};

// Each test gets a fresh data folder with the tutorial project in it, and a main window that has
// only the project page. Tests add counting pages to other tabs as they need them.
class MainFormTest : public ::testing::Test {
protected:
  // The windows are made while the folder is still empty; the tutorial arrives afterwards. That is
  // why OpenTutorial fills the project list before it looks for the name.
  MainFormTest() : Editor(Data.Path()) { Data.AddTutorial(); }
  TMainForm& Main() { return Editor.MainForm(); }
  TProjectForm& Project() { return Editor.ProjectForm(); }
  void OpenTutorial() {
    Project().FillProjectList();
    // A failed ASSERT leaves only this helper, so the calling test runs on and fails at its next
    // check.
    ASSERT_TRUE(Project().OpenListedProject("Tutorial"));
    ASSERT_TRUE(Project().ProjectOpen());
  }
  QSize PageArea() { return Main().TabControl()->size(); }
  static std::string Describe(QSize ASize) { return std::to_string(ASize.width()) + "x" + std::to_string(ASize.height()); }

  // Data must stay declared before Editor: the folder has to exist when the project is pointed at
  // it, and has to be removed only after the windows are gone.
  TScratchDataDir Data;
  TBareEditorOnDataDir Editor;
};

TEST_F(MainFormTest, CaptionTabsAndFirstShow) {
  EXPECT_EQ(Main().windowTitle(), "EditTarnvale - Tarnvale Editor");
  QTabBar* tabs = Main().MainTabBars();
  ASSERT_EQ(tabs->count(), 8);
  const char* expected[] = {"Project", "Campaign", "Map", "Tiles/Objects/Units", "RPG Stats", "Spells", "Languages", "Tools"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(tabs->tabText(i), expected[i]);
  // Before the first show no page is current, although the tab bar already has its tabs.
  EXPECT_EQ(Main().CurrentPage(), nullptr);
  Main().show();
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(Main().CurrentPage(), &Project());
  EXPECT_TRUE(Project().isVisible());
  // The area takes its size through the event loop, so the test waits for it instead of reading it
  // at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return PageArea() == QSize(775, 506); })) << Describe(PageArea());
  EXPECT_EQ(Project().size(), QSize(775, 506));
}

TEST_F(MainFormTest, TabsStayLockedUntilAProjectIsOpen) {
  TCountingPage map(Main(), "Map", QSize(992, 614));
  Main().show();
  QTabBar* tabs = Main().MainTabBars();
  // The loop starts at 1 because the project tab, index 0, is the one from which a project gets
  // opened.
  for (int i = 1; i < 8; ++i) EXPECT_FALSE(tabs->isTabEnabled(i)) << i;
  EXPECT_FALSE(Main().SelectTab("Map"));
  // A change that reaches the tab bar by other means is put back.
  tabs->setCurrentIndex(2);
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(Main().CurrentPage(), &Project());
  EXPECT_FALSE(map.isVisible());

  OpenTutorial();
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(tabs->isTabEnabled(i)) << i;
  EXPECT_TRUE(Main().SelectTab("Map"));
  EXPECT_EQ(Main().CurrentPage(), &map);
  EXPECT_TRUE(map.isVisible());
  EXPECT_FALSE(Project().isVisible());
}

TEST_F(MainFormTest, EachPageGetsItsSizeAndPageLessTabsLeaveTheAreaEmpty) {
  TCountingPage map(Main(), "Map", QSize(992, 614));
  Main().show();
  OpenTutorial();
  EXPECT_TRUE(QTest::qWaitFor([&] { return PageArea() == QSize(775, 506); })) << Describe(PageArea());
  ASSERT_TRUE(Main().SelectTab("Map"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return PageArea() == QSize(992, 614); })) << Describe(PageArea());
  EXPECT_EQ(map.size(), QSize(992, 614));

  // Campaign has no page here. The old page must be hidden, but the window keeps the size it had
  // for Map instead of collapsing.
  const QSize windowSize = Main().size();
  ASSERT_TRUE(Main().SelectTab("Campaign"));
  EXPECT_FALSE(map.isVisible());
  EXPECT_FALSE(Project().isVisible());
  // Gives a delayed resize the time to happen, so that the comparison below would notice it.
  QTest::qWait(20);
  EXPECT_EQ(Main().size(), windowSize);

  ASSERT_TRUE(Main().SelectTab("Project"));
  // Going from 992 x 614 back to 775 x 506 proves that the area shrinks as well as grows.
  EXPECT_TRUE(QTest::qWaitFor([&] { return PageArea() == QSize(775, 506); })) << Describe(PageArea());
  ASSERT_TRUE(Main().SelectTab("Map"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return PageArea() == QSize(992, 614); })) << Describe(PageArea());
}

TEST_F(MainFormTest, IdleAsksOnlyTheVisiblePageAndRepeatsWhileItAnswersFalse) {
  TCountingPage map(Main(), "Map", QSize(992, 614));
  TCountingPage pieces(Main(), "Tiles/Objects/Units", QSize(961, 615));
  Main().show();
  OpenTutorial();
  ASSERT_TRUE(Main().SelectTab("Map"));
  QTest::qWait(50);
  EXPECT_EQ(pieces.Ticks, 0);

  // Answering true: ticks stop once the events of the change are handled.
  QTest::qWait(50);
  const int settled = map.Ticks;
  QTest::qWait(200);
  EXPECT_EQ(map.Ticks, settled);

  // Answering false: ticked again at once, with the time since the previous tick. (Counts and waits
  // are generous: the check is that ticks repeat and stop, not how fast a loaded machine runs them.)
  map.Answer = false;
  Main().Heartbeat().Wake();
  // One tick could come from Wake alone; more than five show that the false answer keeps them
  // coming.
  EXPECT_TRUE(QTest::qWaitFor([&] { return map.Ticks > settled + 5; }, 5000));
  EXPECT_GE(map.LastElapsed, 0.0f);
  EXPECT_LT(map.LastElapsed, 1.0f);
  map.Answer = true;
  QTest::qWait(100);
  const int stopped = map.Ticks;
  QTest::qWait(200);
  EXPECT_EQ(map.Ticks, stopped);
  EXPECT_EQ(pieces.Ticks, 0);

  // An input event wakes the heartbeat.
  QTest::mouseMove(Main().TabControl(), QPoint(10, 10));
  // The page answers true again by now, so a further tick can only come from a new wake-up.
  EXPECT_TRUE(QTest::qWaitFor([&] { return map.Ticks > stopped; }, 5000));
}

TEST_F(MainFormTest, APageLessTabIsNotTicked) {
  TCountingPage map(Main(), "Map", QSize(992, 614));
  Main().show();
  OpenTutorial();
  // No page is attached to Spells, so selecting it leaves the main window with nothing to ask.
  ASSERT_TRUE(Main().SelectTab("Spells"));
  // With false the page would be ticked over and over if it were asked at all, which makes the
  // zero below a strong check.
  map.Answer = false;
  Main().Heartbeat().Wake();
  QTest::qWait(50);
  EXPECT_EQ(map.Ticks, 0);
  // With no page to ask, the idle step counts as finished and requests no repeat.
  EXPECT_TRUE(Main().AppEventsIdle());
}

}  // namespace

namespace {

// A page attaches itself in its constructor, so a refused page shows up as an exception thrown
// there.
TEST(MainFormAttachTest, EachTabTakesOnePageAndOnlyATabOfItsCaption) {
  TMainForm main;
  TEditorPage map(main, "Map", QSize(992, 614));
  EXPECT_EQ(main.Page("Map"), &map);
  EXPECT_THROW(TEditorPage(main, "Map", QSize(10, 10)), Exception);
  // Captions are compared with case: "map" matches no tab, even though "Map" exists.
  EXPECT_THROW(TEditorPage(main, "map", QSize(10, 10)), Exception);
  // The refused pages have not displaced the first one.
  EXPECT_EQ(main.Page("Map"), &map);
}

}  // namespace
