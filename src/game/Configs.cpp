// The configuration tree: values, paths, nodes, merging. File layouts live in ConfigsText/ConfigsXml.
#include "Configs.h"

#include <algorithm>
#include <charconv>

namespace {

// Folds toward upper case and leaves bytes from 0x80 up alone, so the result does not depend on
// the locale.
inline unsigned char FoldAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

// Sort key of one byte: class (punctuation, digit, letter, other) first, then the folded byte.
inline unsigned CollationKey(unsigned char c) {
  // Folding has to come first: the class test below knows only 'A' to 'Z', so an unfolded
  // lower-case letter would land among the punctuation.
  c = FoldAscii(c);
  unsigned cls;
  if (c >= 0x80) cls = 3;
  else if (c >= 'A' && c <= 'Z') cls = 2;
  else if (c >= '0' && c <= '9') cls = 1;
  else cls = 0;
  // The class sits above the byte and so outweighs it: '_' gives 0x05F, '7' gives 0x137 and 'a'
  // gives 0x241, which puts '_' before '7' although its byte is larger.
  return (cls << 8) | c;
}

// Splits Path at its first dot: Head is the first component, Path keeps the rest.
// Returns false when Path had no dot (Head is then all of it).
bool SplitFirst(std::string_view& Path, std::string_view& Head) {
  // "Tiles.Loc_3_7" yields Head "Tiles" and true, then Head "Loc_3_7" and false. Both views point
  // into the caller's text.
  const size_t dot = Path.find('.');
  if (dot == std::string_view::npos) {
    Head = Path;
    Path = {};
    return false;
  }
  Head = Path.substr(0, dot);
  Path.remove_prefix(dot + 1);
  return true;
}

// Result is written only on success. The whole text must be consumed, so blanks or trailing
// characters make it fail, and so does a second sign.
bool ParseInt64(std::string_view Text, int64_t& Result) {
  bool negative = false;
  if (!Text.empty() && (Text[0] == '+' || Text[0] == '-')) {
    negative = Text[0] == '-';
    Text.remove_prefix(1);
  }
  if (Text.empty()) return false;
  if (Text[0] == '$') {
    // Hexadecimal covers the full 64 bits ($FFFFFFFFFFFFFFFF is -1).
    Text.remove_prefix(1);
    // Sixteen digits are exactly 64 bits; a lone "$" is refused.
    if (Text.empty() || Text.size() > 16) return false;
    uint64_t value = 0;
    auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value, 16);
    if (error != std::errc() || end != Text.data() + Text.size()) return false;
    Result = static_cast<int64_t>(negative ? 0 - value : value);
    return true;
  }
  uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), magnitude, 10);
  if (error != std::errc() || end != Text.data() + Text.size()) return false;
  // The negative side reaches one further, so -9223372036854775808 parses while
  // +9223372036854775808 does not.
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  if (magnitude > limit) return false;
  // Negating while still unsigned avoids signed overflow for the lowest value.
  Result = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

}  // namespace

// Names differing only in ASCII case compare equal and therefore share one child. Digits compare
// one by one, not as numbers: "Loc_10" sorts before "Loc_2".
int ConfigCollate(std::string_view A, std::string_view B) {
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned a = CollationKey(static_cast<unsigned char>(A[i]));
    const unsigned b = CollationKey(static_cast<unsigned char>(B[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  return A.size() < B.size() ? -1 : (A.size() > B.size() ? 1 : 0);
}

TConfig::TConfig() = default;

TConfig::TConfig(TConfigFormat AFormat) : FFormat(AFormat) {}

TConfig::TConfig(const std::string& AFileName, TConfigFormat AFormat) : FFormat(AFormat) { LoadFromFile(AFileName); }

TConfig::~TConfig() = default;

// Node pointers obtained earlier from below this node dangle afterwards.
void TConfig::Clear() {
  FChildren.clear();
  FValues.Clear();
}

void TConfig::SetFormat(TConfigFormat AFormat) {
  FFormat = AFormat;
  for (auto& [name, child] : FChildren) child->SetFormat(AFormat);
}

// ---------------------------------------------------------------------------------------------------------
// Dotted paths.

TConfig* TConfig::FindChild(std::string_view Name) const {
  const auto it = FChildren.find(Name);
  return it == FChildren.end() ? nullptr : it->second.get();
}

// The first spelling of a name is kept. The map owns nodes through pointers, so a returned node
// stays put when siblings are added.
TConfig* TConfig::GetOrAddChild(std::string_view Name) {
  auto it = FChildren.find(Name);
  if (it == FChildren.end()) {
    auto child = std::make_unique<TConfig>();
    child->FName = std::string(Name);
    it = FChildren.emplace(child->FName, std::move(child)).first;
  }
  return it->second.get();
}

std::string TConfig::ReadString(std::string_view Name, std::string_view Default) const {
  const TConfig* node = this;
  std::string_view head;
  while (SplitFirst(Name, head)) {
    node = node->FindChild(head);
    if (!node) return std::string(Default);
  }
  std::string_view value;
  // After the loop head holds the last component, which names the value rather than a node.
  return std::string(node->FValues.Find(head, value) ? value : Default);
}

void TConfig::WriteString(std::string_view Name, std::string_view Value) {
  TConfig* node = this;
  std::string_view head;
  while (SplitFirst(Name, head)) node = node->GetOrAddChild(head);
  // The nodes on the path exist by now even if Value is empty and there is nothing to remove.
  node->FValues.Set(head, Value);
}

int64_t TConfig::ReadInteger(std::string_view Name, int64_t Default) const {
  std::string text = ReadString(Name, {});
  // "0x1F" becomes "$1F". A sign in front prevents the rewrite, so "-0x10" gives Default while
  // "-$10" gives -16.
  if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.replace(0, 2, "$");
  int64_t result;
  return ParseInt64(text, result) ? result : Default;
}

void TConfig::WriteInteger(std::string_view Name, int64_t Value) { WriteString(Name, std::to_string(Value)); }

TConfig* TConfig::FindNode(std::string_view Path) const {
  const TConfig* node = this;
  std::string_view head;
  // Stops at the first missing component, leaving null as the result.
  while (node && !Path.empty()) {
    SplitFirst(Path, head);
    node = node->FindChild(head);
  }
  return const_cast<TConfig*>(node);
}

TConfig* TConfig::AddNode(std::string_view Path) {
  TConfig* node = this;
  std::string_view head;
  while (!Path.empty()) {
    SplitFirst(Path, head);
    node = node->GetOrAddChild(head);
  }
  return node;
}

// The list is a snapshot, but the nodes still belong to this one.
std::vector<TConfig*> TConfig::Children() const {
  std::vector<TConfig*> result;
  result.reserve(FChildren.size());
  for (const auto& [name, child] : FChildren) result.push_back(child.get());
  return result;
}

// ---------------------------------------------------------------------------------------------------------
// Merging.

std::unique_ptr<TConfig> TConfig::Copy() const {
  auto copy = std::make_unique<TConfig>(FFormat);
  copy->FName = FName;
  ForEachValue([&](const TConfigValue& v) { copy->FValues.Set(v.Name, v.Value); });
  for (const auto& [name, child] : FChildren) copy->FChildren.emplace(name, child->Copy());
  return copy;
}

void TConfig::Merge(const TConfig& Source) {
  if (&Source == this) return;  // merging a node into itself changes nothing
  Source.ForEachValue([&](const TConfigValue& v) { FValues.Set(v.Name, v.Value); });
  // Copy first: Source may lie inside a child that AddChild is about to replace.
  std::vector<std::unique_ptr<TConfig>> copies;
  copies.reserve(Source.FChildren.size());
  for (const auto& [name, child] : Source.FChildren) copies.push_back(child->Copy());
  for (auto& copy : copies) {
    // Taken before the move: arguments are evaluated in no fixed order, so copy could already be
    // empty when its name is read.
    const std::string name = copy->FName;
    AddChild(name, std::move(copy));
  }
}

void TConfig::AddChild(const std::string& AName, std::unique_ptr<TConfig> ANode) {
  if (!ANode) return;
  ANode->SetFormat(FFormat);
  ANode->FName = AName;
  const auto it = FChildren.find(AName);
  if (it != FChildren.end()) {
    // The old node must leave the map, since emplace below would not replace it. It lives until
    // its contents are merged: an existing Width=5 overrides a new Width=9, while a new Height=4
    // stays.
    std::unique_ptr<TConfig> existing = std::move(FChildren.extract(it).mapped());
    ANode->Merge(*existing);
  }
  FChildren.emplace(AName, std::move(ANode));
}
