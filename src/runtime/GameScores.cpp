/*
 * Keeps a bounded list of battle scores, best first, and moves it to and from a text configuration
 * file. A score is held as a fixed-width digit string, so comparing strings compares numbers, and
 * Add depends on this to find its place. Loading checks each stored entry and passes it through
 * Add, so a file with entries out of order still gives a sorted, capped list. Saving writes the
 * entries in list order under numbered nodes.
 */
#include "GameScores.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "Configs.h"
#include "Format.h"

namespace {
// Sixteen digits stay below 10^16, so the std::stoll in LoadFromFile cannot overflow int64_t.
bool IsScoreText(const std::string& S) {
  return S.size() == 16 && std::all_of(S.begin(), S.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

std::string TScoreList::ScoreText(int64_t Score) {
  std::string digits = std::to_string(std::max<int64_t>(Score, 0));
  // An int64_t can reach 19 digits; larger scores become sixteen nines so the width stays fixed.
  // 250 becomes 0000000000000250.
  if (digits.size() > 16) digits = std::string(16, '9');
  return std::string(16 - digits.size(), '0') + digits;
}

std::string TScoreList::DisplayScore(const std::string& ScoreText) {
  // Leading characters below "1" go, as the list shows them.
  size_t first = 0;
  while (first < ScoreText.size() && static_cast<unsigned char>(ScoreText[first]) < '1') ++first;
  return first == ScoreText.size() ? "0" : ScoreText.substr(first);
}

void TScoreList::Add(int64_t Score, const std::string& Name) {
  TScoreEntry entry{ScoreText(Score), Name};
  // Finds the first entry with a strictly lower score: in 300, 200, 200, 100 a new 200 goes just
  // before the 100.
  auto at = std::upper_bound(FEntries.begin(), FEntries.end(), entry,
                             [](const TScoreEntry& a, const TScoreEntry& b) { return a.Score > b.Score; });
  FEntries.insert(at, std::move(entry));
  // The cut takes the tail, which may be the entry just inserted.
  if (FEntries.size() > size_t(MaxEntries)) FEntries.resize(MaxEntries);
}

void TScoreList::LoadFromFile(const std::string& AFileName) {
  // Cleared before the checks, so each early return leaves an empty list.
  FEntries.clear();
  std::error_code error;
  if (AFileName.empty() || !std::filesystem::is_regular_file(AFileName, error)) return;
  TConfig config(cfText);
  try {
    config.LoadFromFile(AFileName);
  } catch (const std::exception&) {
    return;  // an unreadable list is no reason to stop the game
  }
  const TConfig* scores = config.FindNode("Scores");
  if (!scores) return;
  for (const TConfig* node : scores->Children()) {
    const std::string score = node->ReadString("Score");
    const std::string name = node->ReadString("Name");
    if (IsScoreText(score) && !name.empty()) Add(std::stoll(score), name);
  }
}

void TScoreList::SaveToFile(const std::string& AFileName) const {
  std::filesystem::create_directories(std::filesystem::path(AFileName).parent_path());
  TConfig config(cfText);
  for (size_t i = 0; i < FEntries.size(); ++i) {
    const std::string node = Format("Scores.Entry%.3d.", int(i));
    config.WriteString(node + "Score", FEntries[i].Score);
    config.WriteString(node + "Name", FEntries[i].Name);
  }
  config.SaveToFile(AFileName);
}

std::string DefaultScoreFile() {
  std::filesystem::path base;
  // A relative XDG_DATA_HOME is ignored, as the XDG convention asks, and HOME is tried instead.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    return {};
  }
  return (base / "Tarnvale" / "scores.cfg").string();
}
