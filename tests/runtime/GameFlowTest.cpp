// The game as a player goes through it: screens, transitions, battles one after another.
#include "GameHost.h"
#include "GameTestSupport.h"

#include "GameMaps.h"
#include "GamePlay.h"
#include "GameUnits.h"
#include "KitInput.h"

#include <cstdio>

namespace {
// Adds nothing to the base; it gives these tests a suite name of their own.
class GameFlowTest : public TGameTestBase {};

// Plays two battles in one session, so that whatever the first leaves behind would show in the
// second: its turn number, its players or its armies.
TEST_F(GameFlowTest, IntroMenuNewGameBattleWinAndASecondBattleAtTurnOne) {
  TGameOptions options;
  options.Cheats = true;
  const std::string scoreFile = testing::TempDir() + "/tarnvale-flow-scores.cfg";
  // A file left by an earlier run would add its entries to the two counted below.
  std::remove(scoreFile.c_str());
  options.ScoreFile = scoreFile;
  StartGame(options);
  EXPECT_EQ(Top(), IntroState);
  Frames(2);
  Key('X');
  EXPECT_EQ(Top(), MainMenuState);
  EXPECT_EQ(Game().StateManager().Count(), 1);  // the intro is gone
  ClickControl("BtnGame");
  EXPECT_EQ(Top(), NewGameState);
  ClickControl("BtnStart");
  ASSERT_EQ(Top(), InGameState);
  EXPECT_EQ(InGameState->Turn().TurnNumber(), 1);
  ASSERT_EQ(GameHost().Map->Players().Count(), 2);
  TPlayer* first = GameHost().Map->Players().ObjectsByIndex(0);
  EXPECT_EQ(InGameState->Turn().CurrentPlayer(), first);
  EXPECT_EQ(InGameState->ActiveUnit()->Name(), "Wizard");
  EXPECT_EQ(first->Units().Count(), 7);
  // One Enter for each of the two players; the turn number goes up once both have ended their
  // turns.
  Key(KitKey::Enter);
  Key(KitKey::Enter);
  EXPECT_EQ(InGameState->Turn().TurnNumber(), 2);

  // Brings the win at once instead of playing the battle out; the test turns Cheats on for it.
  Key('W');
  Frames();
  ASSERT_EQ(Top(), WinState);
  EXPECT_EQ(FSession->Result(), "Team \"Team 1\" has won the battle");
  // A fresh list read from the file shows that the scores were written to disk, not just kept in
  // the session's own list.
  TScoreList saved;  // both players' scores, kept for the next run
  saved.LoadFromFile(scoreFile);
  EXPECT_EQ(saved.Count(), 2);
  ClickControl("BtnOK");
  EXPECT_EQ(Top(), NewGameState);
  EXPECT_EQ(GameHost().Map->Players().Count(), 0);  // the battle left and freed its armies

  ClickControl("BtnStart");
  ASSERT_EQ(Top(), InGameState);
  // The first battle had reached turn 2, so 1 here shows that the count starts afresh. Likewise
  // two players, not four.
  EXPECT_EQ(InGameState->Turn().TurnNumber(), 1);
  EXPECT_EQ(GameHost().Map->Players().Count(), 2);
  EXPECT_EQ(GameHost().Map->Players().ObjectsByIndex(1)->Heroes().Count(), 1);
  Frames(3);
}

// Ends the session from inside a battle, with three states stacked. TearDown resets FSession
// again, which does nothing on an empty pointer.
TEST_F(GameFlowTest, ShuttingDownWithMenuNewGameAndBattleOnTheStack) {
  TGameOptions options;
  options.Quick = true;
  StartGame(options);
  Frames(2);
  ASSERT_EQ(Top(), InGameState);
  EXPECT_EQ(Game().StateManager().Count(), 3);
  // Kept for its address alone. After the reset it is compared and must not be dereferenced.
  TGameMap* battleMap = GameHost().Map;
  FSession.reset();
  EXPECT_FALSE(GameExists());
  EXPECT_NE(GameHost().Map, battleMap);  // the engine's own map is back
}

// The help screen lies over the battle and has two pages: a click on page 1 shows page 2, and a
// click there closes it. The battle beneath must neither change nor hear those clicks.
TEST_F(GameFlowTest, HelpOverTheBattleReturnsToTheSameInfoWindow) {
  TGameOptions options;
  options.Quick = true;
  StartGame(options);
  Frames();
  ClickControl("BtnStats");
  EXPECT_EQ(InGameState->FInfoMode, 0);
  ClickControl("BtnHelp");
  EXPECT_EQ(Top(), HelpState);
  EXPECT_EQ(HelpState->FPage, 1);
  Click(500, 300);
  EXPECT_EQ(HelpState->FPage, 2);
  Click(500, 300);
  EXPECT_EQ(Top(), InGameState);
  Frames();
  EXPECT_TRUE(InGameState->FWindowStats->Visible());
  EXPECT_FALSE(InGameState->FWindowExamine->Visible());
  // Clicks where the battle's buttons lie under the page only turn it: no second help screen, no
  // abandoned battle, no ended turn.
  const int stacked = Game().StateManager().Count();
  TPlayer* player = InGameState->Turn().CurrentPlayer();
  // Finds where a button of the battle lies even while the help page covers it. ClickControl would
  // not do here, as it looks for a control that is on the screen and fails without one.
  const auto centre = [](const char* Name) {
    const TKitRect r = InGameState->FWindowGame->FindControl(Name)->ScreenRect();
    return std::pair{r.X + r.Width / 2, r.Y + r.Height / 2};
  };
  ClickControl("BtnHelp");
  // Two clicks for two pages, so the loop ends back in the battle. Had the first click reached
  // BtnHelp, a second help screen would be on the stack; had the other reached BtnExit, the battle
  // would be gone.
  for (const char* button : {"BtnHelp", "BtnExit"}) {
    const auto [x, y] = centre(button);
    Click(x, y);
  }
  EXPECT_EQ(Top(), InGameState);
  EXPECT_EQ(Game().StateManager().Count(), stacked);
  ClickControl("BtnHelp");
  const auto [x, y] = centre("BtnEndTurn");
  Click(x, y);
  Click(x, y);
  EXPECT_EQ(Top(), InGameState);
  EXPECT_EQ(InGameState->Turn().CurrentPlayer(), player);
  ClickControl("BtnEndTurn");  // the battle's buttons work again
  EXPECT_NE(InGameState->Turn().CurrentPlayer(), player);
}

// Scores are added out of order to show the sorting. Labels count from 0 and places from 1, so
// LabP0 holds "1." and LabP2 the third and last of them.
TEST_F(GameFlowTest, ScoresAreBestFirstAndShownWhenTheScreenOpens) {
  TGameOptions options;
  StartGame(options);
  Game().Scores().Add(7, "Seven");
  Game().Scores().Add(1200, "Twelve Hundred");
  Game().Scores().Add(30, "Thirty");
  Frames();
  Key(KitKey::Space);
  ClickControl("BtnScores");
  ASSERT_EQ(Top(), ScoreState);
  EXPECT_EQ(ScoreState->FWindow->FindControl("LabP0")->Caption(), "1. Twelve Hundred, score: 1200");
  EXPECT_EQ(ScoreState->FWindow->FindControl("LabP2")->Caption(), "3. Seven, score: 7");
  ClickControl("BtnOK");
  EXPECT_EQ(Top(), MainMenuState);
  // Added after the screen has been shown once. It appears in fourth place at the next opening, so
  // the labels are filled in at each opening and not just when the screen is made.
  Game().Scores().Add(0, "Nobody");
  ClickControl("BtnScores");
  EXPECT_EQ(ScoreState->FWindow->FindControl("LabP3")->Caption(), "4. Nobody, score: 0");
}
}  // namespace
