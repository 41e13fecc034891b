/*
 * Tests the score list by itself, without starting a game. Scores go in through Add, come out
 * sorted through Entries, and travel through a file with SaveToFile and LoadFromFile, where the
 * loaded list must equal the saved one. Files lie in a temporary folder named after the process
 * and removed before and after a test. The last test changes an environment variable of the whole
 * process and has to put it back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "GameScores.h"

namespace {
class GameScoresTest : public ::testing::Test {
protected:
  // Clears what a crashed run may have left, but does not create the folder: the saving test
  // relies on its absence to show that SaveToFile makes the folders it needs.
  void SetUp() override {
    FFolder = std::filesystem::temp_directory_path() / ("tarnvale-scores-" + std::to_string(getpid()));
    std::filesystem::remove_all(FFolder);
  }
  void TearDown() override { std::filesystem::remove_all(FFolder); }
  std::filesystem::path FFolder;
};

// Scores are kept as 16 digits with leading zeros, so that comparing the texts orders them like
// the numbers; without the zeros "7" would come after "1200". The two entries of 30 stay in the
// order they were added.
TEST_F(GameScoresTest, BestFirstTiesInArrivalOrder) {
  TScoreList scores;
  scores.Add(7, "Seven");
  scores.Add(1200, "Twelve Hundred");
  scores.Add(30, "Thirty");
  scores.Add(30, "Thirty Again");
  const std::vector<TScoreEntry> expected = {{"0000000000001200", "Twelve Hundred"},
                                             {"0000000000000030", "Thirty"},
                                             {"0000000000000030", "Thirty Again"},
                                             {"0000000000000007", "Seven"}};
  EXPECT_EQ(scores.Entries(), expected);
  EXPECT_EQ(TScoreList::ScoreText(1234), "0000000000001234");
  // A negative score has no place in this form and becomes zero.
  EXPECT_EQ(TScoreList::ScoreText(-5), "0000000000000000");
  EXPECT_EQ(TScoreList::DisplayScore("0000000000001234"), "1234");
  // Stripping the leading zeros must leave one digit, or a score of zero would show as nothing.
  EXPECT_EQ(TScoreList::DisplayScore("0000000000000000"), "0");
}

TEST_F(GameScoresTest, KeptAcrossRunsInAFolderMadeForThem) {
  const std::string file = (FFolder / "Tarnvale" / "scores.cfg").string();
  TScoreList scores;
  // Five more than the list holds. Scores run from 0 to MaxEntries + 4, and the lowest five drop
  // out, leaving "Player 104" in front.
  for (int i = 0; i < TScoreList::MaxEntries + 5; ++i) scores.Add(i, "Player " + std::to_string(i));
  scores.SaveToFile(file);
  TScoreList again;
  again.LoadFromFile(file);
  EXPECT_EQ(again.Entries(), scores.Entries());
  EXPECT_EQ(again.Count(), TScoreList::MaxEntries);
  EXPECT_EQ(again.Entries().front().Name, "Player 104");
  for (const auto& entry : std::filesystem::directory_iterator(FFolder / "Tarnvale"))
    EXPECT_EQ(entry.path().filename(), "scores.cfg");  // no temporary left behind
}

TEST_F(GameScoresTest, AMissingOrMalformedFileGivesWhatItCan) {
  TScoreList scores;
  // Loading replaces the list: this entry must be gone even though the file to load does not
  // exist.
  scores.Add(5, "Old");
  scores.LoadFromFile((FFolder / "none.cfg").string());
  EXPECT_EQ(scores.Count(), 0);
  std::filesystem::create_directories(FFolder);
  const std::string file = (FFolder / "scores.cfg").string();
  // Only A is complete. B's score has two digits instead of 16, C's has the right length but an x
  // in it, and D has no name. A bad entry is skipped without losing the good one.
  std::ofstream(file) << "Scores.A.Score=0000000000000042\nScores.A.Name=Good\n"
                         "Scores.B.Score=42\nScores.B.Name=Short\n"
                         "Scores.C.Score=00000000000000x2\nScores.C.Name=Letters\n"
                         "Scores.D.Score=0000000000000009\n";
  scores.LoadFromFile(file);
  ASSERT_EQ(scores.Count(), 1);
  EXPECT_EQ(scores.Entries()[0].Name, "Good");
  // The length is given because the text starts with a zero byte, at which a plain C string would
  // end.
  std::ofstream(file, std::ios::trunc) << std::string("\x00\xff garbage", 10);
  scores.LoadFromFile(file);
  EXPECT_EQ(scores.Count(), 0);
}

TEST_F(GameScoresTest, TheUsersDataFolder) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  // Copied at once, since a later setenv may make the pointer from getenv invalid.
  const std::string keep = saved ? saved : "";
  setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(DefaultScoreFile(), "/data/home/Tarnvale/scores.cfg");
  setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
  const char* home = std::getenv("HOME");
  if (home && *home) {
    EXPECT_EQ(DefaultScoreFile(), std::string(home) + "/.local/share/Tarnvale/scores.cfg");
  }
  // A variable that was not set is removed again rather than set to an empty text, so later tests
  // find the environment as it was.
  if (saved)
    setenv("XDG_DATA_HOME", keep.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}
}  // namespace
