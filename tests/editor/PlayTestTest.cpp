// "Play Test" runs the real game program, headless here, on a map of the page.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "EditorTestSupport.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GameProjects.h"
#include "PlayTest.h"

namespace {
// Each test gets the Tutorial project loaded into the shared host and its own copy of one map to
// change. TearDown clears the project because the host outlives the test.
class PlayTestTest : public ::testing::Test {
protected:
  void SetUp() override {
    GameHost().Project->SetDataDir(std::string(TARN_BIN_DIR) + "/Data");
    GameHost().Project->LoadFromFile("Tutorial");
    std::string name;
    FMap = LoadMapForEditor(GameHost().Project->FindFile("Scenarios\\Old Ruins.gamemap"), *GameHost().Project, name);
  }
  void TearDown() override { GameHost().Project->Clear(); }

  // Runs the game to its end; the error text it reported.
  QString Play(TPlayTest& Test) {
    // The spy must exist before Start, or an early Finished signal would be missed.
    QSignalSpy finished(&Test, &TPlayTest::Finished);
    Test.SetExtraArguments({"--headless", "--frames", "10"});
    EXPECT_EQ(Test.Start(*FMap), "");
    EXPECT_TRUE(finished.wait(60000));
    // After a timeout the list is empty and takeFirst would be invalid; "no end" makes the
    // caller's comparison fail instead.
    return finished.isEmpty() ? QString("no end") : finished.takeFirst().at(0).toString();
  }

  std::unique_ptr<TGameMap> FMap;
};

TEST_F(PlayTestTest, PlaysThePagesMapInTheGameProgram) {
  TPlayTest test(TARN_BIN_DIR);
  EXPECT_EQ(Play(test), "");
  const QStringList& args = test.Arguments();
  // Stops the test here if the list is short, since the lines below index into it.
  ASSERT_GE(args.size(), 8);
  EXPECT_EQ(args[3], "Tutorial");
  EXPECT_TRUE(args[5].endsWith("PlayTest.gamemap"));
  EXPECT_TRUE(args.contains("--quick"));
  EXPECT_TRUE(args.contains("--cheats"));
}

TEST_F(PlayTestTest, AGameThatFailsIsReportedWithItsOwnWords) {
  FMap->SetStartPosition(0, {0, 0});  // the army would stand off the map
  TPlayTest test(TARN_BIN_DIR);
  const QString error = Play(test);
  EXPECT_TRUE(error.startsWith("The game ended with an error (exit code 1).")) << error.toStdString();
  EXPECT_TRUE(error.contains("would stand off")) << error.toStdString();
}

TEST_F(PlayTestTest, AMissingGameProgramIsReported) {
  TPlayTest test("/nonexistent");
  QSignalSpy finished(&test, &TPlayTest::Finished);
  // Start itself returns no error for a missing program; the failure arrives later through
  // Finished, with the text as its first argument.
  EXPECT_EQ(test.Start(*FMap), "");
  ASSERT_TRUE(finished.wait(10000));
  EXPECT_TRUE(finished.takeFirst().at(0).toString().startsWith("The game could not be started"));
}
}  // namespace
