#pragma once
// The kit's log. Readers report bad files here instead of raising, so a broken picture never stops a
// program; tools and tests read the entries back.
#include <cstddef>
#include <deque>
#include <string>

enum TKitLogLevel { llInfo, llWarning, llError, llCritical };

struct TKitLogEntry {
  TKitLogLevel Level;
  std::string Source;   // e.g. "TKitImage.LoadFromStream"
  std::string Message;  // e.g. "Not a valid kit image."
};

class TKitLog {
public:
  // Only the newest entries are kept, so a program that logs forever stays bounded.
  static constexpr std::size_t MaxEntries = 1000;

  void Log(TKitLogLevel level, const std::string& source, const std::string& message);
  const std::deque<TKitLogEntry>& Entries() const { return FEntries; }
  // True when some kept entry carries exactly this message.
  bool Contains(const std::string& message) const;
  void Clear() { FEntries.clear(); }
  // Also write every entry to standard error (off by default; command-line tools switch it on).
  void SetEcho(bool echo) { FEcho = echo; }

private:
  std::deque<TKitLogEntry> FEntries;
  bool FEcho = false;
};

TKitLog& KitLog();
