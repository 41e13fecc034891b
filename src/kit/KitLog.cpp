/*
 * Holds the program's one log as a queue that drops its oldest entry to make room.
 */
#include "KitLog.h"

#include <algorithm>
#include <cstdio>

namespace {
const char* LevelName(TKitLogLevel level) {
  switch (level) {
    case llInfo: return "info";
    case llWarning: return "warning";
    case llError: return "error";
    case llCritical: return "critical";
  }
  return "?";
}
}  // namespace

void TKitLog::Log(TKitLogLevel level, const std::string& source, const std::string& message) {
  // Dropping before adding keeps the limit exact: the 1001st entry pushes out the first.
  if (FEntries.size() >= MaxEntries) FEntries.pop_front();
  FEntries.push_back({level, source, message});
  if (FEcho) std::fprintf(stderr, "%s: %s: %s\n", LevelName(level), source.c_str(), message.c_str());
}

bool TKitLog::Contains(const std::string& message) const {
  return std::any_of(FEntries.begin(), FEntries.end(),
                     [&](const TKitLogEntry& e) { return e.Message == message; });
}

// Built on the first call, so it also works while other static objects are being initialised.
TKitLog& KitLog() {
  static TKitLog log;
  return log;
}
