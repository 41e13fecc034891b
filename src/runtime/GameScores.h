#pragma once
// The high-score list: one entry per player of every finished battle, best first, kept across runs
// in the user's data folder.
#include <cstdint>
#include <string>
#include <vector>

struct TScoreEntry {
  // The score as 16 decimal digits with leading zeros, so the texts sort in score order.
  std::string Score;
  std::string Name;
  bool operator==(const TScoreEntry&) const = default;
};

class TScoreList {
public:
  // Entries a file may hold; a longer list keeps its best.
  static constexpr int MaxEntries = 100;

  // Inserted after every entry that scores at least as much (ties keep their arrival order).
  void Add(int64_t Score, const std::string& Name);
  const std::vector<TScoreEntry>& Entries() const { return FEntries; }
  int Count() const { return static_cast<int>(FEntries.size()); }
  void Clear() { FEntries.clear(); }

  // A missing file is an empty list; a malformed entry is skipped. Never throws.
  void LoadFromFile(const std::string& AFileName);
  // Replaces the file atomically, creating its folder; raises on failure.
  void SaveToFile(const std::string& AFileName) const;

  // "%.16d" of the score; negative scores count as 0.
  static std::string ScoreText(int64_t Score);
  // The score text without its leading zeros, "0" when nothing remains.
  static std::string DisplayScore(const std::string& ScoreText);

private:
  std::vector<TScoreEntry> FEntries;
};

// $XDG_DATA_HOME/Tarnvale/scores.cfg, with $HOME/.local/share standing in for an unset XDG_DATA_HOME;
// empty when neither is set.
std::string DefaultScoreFile();
