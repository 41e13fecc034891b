// The computer player in the game: slots it plays take their turns by themselves, a person's turn
// waits for the person, and a battle of two computer players runs to its end without a window.
#include "GameHost.h"
#include "GameTestSupport.h"

#include <vector>

#include "GameMaps.h"
#include "GamePlay.h"
#include "GameUnits.h"
#include "KitInput.h"

namespace {
class ComputerPlayTest : public TGameTestBase {
protected:
  void StartBattle(std::vector<int> AComputerSlots) {
    TGameOptions options;
    options.Quick = true;
    options.ComputerSlots = std::move(AComputerSlots);
    StartGame(options);
    Frames();
    ASSERT_EQ(Top(), InGameState);
  }
  std::vector<TMapPoint> Cells(TPlayer& APlayer) {
    std::vector<TMapPoint> cells;
    APlayer.RebuildUnits();
    for (TUnit* unit : APlayer.Units()) cells.push_back({unit->X(), unit->Y()});
    return cells;
  }
};

TEST_F(ComputerPlayTest, TwoComputerPlayersFightTheBattleToItsEnd) {
  StartBattle({1, 2});
  int frames = 0;
  while (Top() == InGameState && frames < 20000) {
    Frames();
    ++frames;
    // A computer's hero spends its levels at once: the level-up window never holds the battle.
    ASSERT_FALSE(Game().ModalGUIActive()) << "frame " << frames;
  }
  EXPECT_EQ(Top(), WinState) << "after " << frames << " frames";
}

TEST_F(ComputerPlayTest, TheComputerPlaysItsTurnAndHandsTheTurnBack) {
  StartBattle({2});
  TPlayer* person = GameHost().Map->Players().ObjectsByIndex(0);
  TPlayer* computer = GameHost().Map->Players().ObjectsByIndex(1);
  const std::vector<TMapPoint> before = Cells(*computer);
  // The person's turn waits for the person.
  Frames(30);
  EXPECT_EQ(InGameState->Turn().CurrentPlayer(), person);
  EXPECT_FALSE(InGameState->ComputerToMove());
  Key(KitKey::Enter);
  EXPECT_EQ(InGameState->Turn().CurrentPlayer(), computer);
  EXPECT_TRUE(InGameState->ComputerToMove());
  // Meanwhile the person's keys do not end the computer's turn.
  Key(KitKey::Enter);
  EXPECT_EQ(InGameState->Turn().CurrentPlayer(), computer);
  int frames = 0;
  while (InGameState->Turn().CurrentPlayer() == computer && frames++ < 2000) Frames();
  EXPECT_EQ(InGameState->Turn().CurrentPlayer(), person);
  EXPECT_EQ(InGameState->Turn().TurnNumber(), 2);
  EXPECT_NE(Cells(*computer), before) << "the computer's army walked toward the enemy";
}
}  // namespace
