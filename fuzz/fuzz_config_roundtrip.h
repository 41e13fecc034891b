#pragma once
// The round-trip property both configuration readers are fuzzed for: whatever loads must save, and a
// saved file must read back to the same text (after one round, which normalises what the input allowed).
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Configs.h"
#include "Errors.h"

// Shortens every value and writes it back: a loaded value is rewritten where it lies, then moved out.
inline void RewriteValues(TConfig& Node) {
  std::vector<std::string> names;
  Node.ForEachValue([&](const TConfigValue& v) { names.emplace_back(v.Name); });
  for (const std::string& name : names) {
    const std::string value = Node.ReadString(name);
    Node.WriteString(name, value.substr(0, (value.size() + 1) / 2));
    Node.WriteString(name, value);
  }
  for (TConfig* child : Node.Children()) RewriteValues(*child);
}

template <class TConfigKind, class TProbe>
int FuzzConfigRoundTrip(const uint8_t* Data, size_t Size, TProbe Probe) {
  auto roundTrip = [&](const std::string& Text) {
    TConfigKind config;
    std::istringstream in(Text);
    config.LoadFromStream(in);
    Probe(config);
    RewriteValues(config);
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
