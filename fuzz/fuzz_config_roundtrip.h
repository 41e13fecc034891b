#pragma once
// The round-trip property both configuration readers are fuzzed for: whatever loads must save, and a
// saved file must read back to the same text (after one round, which normalises what the input allowed).
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "Configs.h"
#include "Errors.h"

template <class TConfigKind, class TProbe>
int FuzzConfigRoundTrip(const uint8_t* Data, size_t Size, TProbe Probe) {
  auto roundTrip = [&](const std::string& Text) {
    TConfigKind config;
    std::istringstream in(Text);
    config.LoadFromStream(in);
    Probe(config);
    return config.SaveToString();
  };
  std::string first;
  try {
    first = roundTrip(std::string(reinterpret_cast<const char*>(Data), Size));
  } catch (const Exception&) {
    return 0;  // malformed input, a bad include or a tree the layout cannot hold: a clean error is right
  }
  const std::string second = roundTrip(first);
  if (roundTrip(second) != second) std::abort();
  return 0;
}
