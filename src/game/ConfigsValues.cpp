// The value store of a configuration node: one text buffer, an entry per name, an open-addressing index.
#include <algorithm>
#include <cstring>

#include "Configs.h"
#include "Errors.h"

namespace {

inline unsigned char FoldAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

// Eight bytes at once: a..z become A..Z, every other byte stays.
inline uint64_t FoldWord(uint64_t x) {
  constexpr uint64_t ones = 0x0101010101010101ull;
  const uint64_t seven = x & (0x7F * ones);
  const uint64_t atLeastA = seven + (0x80 - 'a') * ones;      // high bit: byte >= 'a'
  const uint64_t aboveZ = seven + (0x80 - 'z' - 1) * ones;    // high bit: byte > 'z'
  const uint64_t lower = atLeastA & ~aboveZ & ~x & (0x80 * ones);  // and below 0x80
  return x ^ (lower >> 2);
}

uint32_t FoldedHash(std::string_view S) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ S.size();
  const char* p = S.data();
  size_t n = S.size();
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ FoldWord(w)) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  if (n > 0) {
    // The last 1..7 bytes, gathered with overlapping loads instead of a byte loop.
    uint64_t w;
    if (n >= 4) {
      uint32_t a, b;
      std::memcpy(&a, p, 4);
      std::memcpy(&b, p + n - 4, 4);
      w = a | (uint64_t{b} << ((n - 4) * 8));
    } else {
      const auto byte = [&](size_t i) { return uint64_t{static_cast<unsigned char>(p[i])} << (i * 8); };
      w = byte(0) | byte(n / 2) | byte(n - 1);
    }
    h = (h ^ FoldWord(w)) * 0xC4CEB9FE1A85EC53ull;
  }
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return static_cast<uint32_t>(h);
}

bool SameFolded(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (FoldAscii(static_cast<unsigned char>(A[i])) != FoldAscii(static_cast<unsigned char>(B[i]))) return false;
  return true;
}

}  // namespace

char* TConfigTextBlocks::Add(std::string_view A, std::string_view B) {
  const size_t size = A.size() + B.size();
  if (size > FLeft) {
    // Blocks grow with the node, so a small node stays small and a large one needs few blocks.
    const size_t blockSize = std::max(size, FNextBlockSize);
    FNextBlockSize = std::min<size_t>(FNextBlockSize * 2, 64 * 1024);
    FBlocks.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
    FNext = FBlocks.back().get();
    FLeft = blockSize;
  }
  char* result = FNext;
  if (!A.empty()) std::memcpy(result, A.data(), A.size());
  if (!B.empty()) std::memcpy(result + A.size(), B.data(), B.size());
  FNext += size;
  FLeft -= size;
  return result;
}

void TConfigTextBlocks::Clear() {
  FBlocks.clear();
  FBlocks.shrink_to_fit();
  FNext = nullptr;
  FLeft = 0;
  FNextBlockSize = 256;
}

void TConfigValueStore::Clear() {
  FBorrowed.reset();
  FOwn.Clear();
  FEntries.clear();
  FEntries.shrink_to_fit();
  FSlots.clear();
  FSlots.shrink_to_fit();
  FLive = FUsedSlots = FBytes = FGarbage = FIndexed = 0;
}

// The slot holding Name, or the free slot where it would go.
size_t TConfigValueStore::Probe(std::string_view Name, uint32_t Hash) const {
  const size_t mask = FSlots.size() - 1;
  size_t i = Hash & mask;
  for (; FSlots[i].Index != 0; i = (i + 1) & mask) {
    if (FSlots[i].Hash != Hash) continue;
    if (SameFolded(NameOf(FEntries[FSlots[i].Index - 1]), Name)) break;
  }
  return i;
}

bool TConfigValueStore::Find(std::string_view Name, std::string_view& Value) const {
  if (FSlots.empty()) return false;
  const TSlot& slot = FSlots[Probe(Name, FoldedHash(Name))];
  if (slot.Index == 0) return false;
  const TEntry& e = FEntries[slot.Index - 1];
  if (e.ValueLength == 0) return false;
  Value = std::string_view(e.Value, e.ValueLength);
  return true;
}

// Sizes the index for Entries names (twice as many slots, a power of two), rehashing nothing: the slots
// keep the hashes.
void TConfigValueStore::GrowIndex(size_t Entries) {
  size_t size = 16;
  while (size < 2 * (Entries + 1)) size *= 2;
  if (size <= FSlots.size()) return;
  std::vector<TSlot> slots(size);
  for (const TSlot& slot : FSlots) {
    if (slot.Index == 0) continue;
    size_t i = slot.Hash & (size - 1);
    while (slots[i].Index != 0) i = (i + 1) & (size - 1);
    slots[i] = slot;
  }
  FSlots = std::move(slots);
}

// Copies the live entries into fresh text of our own, dropping removed entries, replaced text and the
// loaded file text, and rebuilds the index. Only on a settled store.
void TConfigValueStore::Compact() {
  TConfigTextBlocks text;
  size_t kept = 0;
  for (const TEntry& e : FEntries) {
    if (e.ValueLength == 0) continue;
    char* name = text.Add(NameOf(e), std::string_view(e.Value, e.ValueLength));
    FEntries[kept++] = {name, name + e.NameLength, e.NameLength, e.ValueLength};
  }
  FEntries.resize(kept);
  FOwn = std::move(text);
  FBorrowed.reset();
  FBytes -= FGarbage;
  FGarbage = 0;
  FSlots.clear();
  GrowIndex(FEntries.size());
  for (size_t index = 0; index < FEntries.size(); ++index) {
    const uint32_t hash = FoldedHash(NameOf(FEntries[index]));
    size_t i = hash & (FSlots.size() - 1);
    while (FSlots[i].Index != 0) i = (i + 1) & (FSlots.size() - 1);
    FSlots[i] = {hash, static_cast<uint32_t>(index + 1)};
  }
  FUsedSlots = FIndexed = FEntries.size();
}

// A new entry with a copy of its text.
void TConfigValueStore::AddEntry(std::string_view Name, std::string_view Value) {
  char* name = FOwn.Add(Name, Value);
  FEntries.push_back({name, name + Name.size(), static_cast<uint32_t>(Name.size()), static_cast<uint32_t>(Value.size())});
  FBytes += Name.size() + Value.size();
}

void TConfigValueStore::Forget(const TEntry& E) { FGarbage += E.NameLength + E.ValueLength; }

void TConfigValueStore::Append(std::string_view Name, std::string_view Value, const std::shared_ptr<std::string>& Text) {
  if (Name.empty()) return;
  if (Name.size() > UINT32_MAX || Value.size() > UINT32_MAX) throw EFormatError("Configuration value too long");
  // An empty value is kept as a removal, applied in order by Settle.
  const auto inside = [&](std::string_view S) {
    return Text && S.data() >= Text->data() && S.data() + S.size() <= Text->data() + Text->size();
  };
  if (!inside(Name) || !(Value.empty() || inside(Value)) || (FBorrowed && FBorrowed != Text)) {
    AddEntry(Name, Value);
    return;
  }
  FBorrowed = Text;
  // The views point into Text, which the store now keeps: recording them changes nothing in it.
  char* base = FBorrowed->data();
  char* name = base + (Name.data() - base);
  char* value = Value.empty() ? name + Name.size() : base + (Value.data() - base);
  FEntries.push_back({name, value, static_cast<uint32_t>(Name.size()), static_cast<uint32_t>(Value.size())});
  FBytes += Name.size() + Value.size();
}

// Indexes the appended entries in order, with Set's rules: a name seen before updates the earlier entry
// (which keeps its place), an empty value removes. The index is sized once, and the slots of names a few
// entries ahead are fetched early, so the walk over a large node does not wait on memory.
void TConfigValueStore::Settle() {
  const size_t first = FIndexed, count = FEntries.size();
  if (first == count) return;
  GrowIndex(FUsedSlots + (count - first));
  constexpr size_t Ahead = 8;
  uint32_t hashes[Ahead];
  const auto fetch = [&](size_t j) {
    const uint32_t hash = FoldedHash(NameOf(FEntries[j]));
    hashes[j % Ahead] = hash;
    __builtin_prefetch(&FSlots[hash & (FSlots.size() - 1)]);
  };
  for (size_t j = first; j < std::min(count, first + Ahead); ++j) fetch(j);
  for (size_t j = first; j < count; ++j) {
    const uint32_t hash = hashes[j % Ahead];
    if (j + Ahead < count) fetch(j + Ahead);
    TEntry& pending = FEntries[j];
    const size_t i = Probe(NameOf(pending), hash);
    TEntry* earlier = FSlots[i].Index != 0 ? &FEntries[FSlots[i].Index - 1] : nullptr;
    if (earlier && earlier->ValueLength != 0) {
      Forget(*earlier);
      if (pending.ValueLength == 0) {
        Forget(pending);
        earlier->ValueLength = 0;
        --FLive;
      } else {
        // The earlier entry keeps its place and takes this one's spelling and value.
        earlier->Name = pending.Name;
        earlier->Value = pending.Value;
        earlier->ValueLength = pending.ValueLength;
      }
      pending.ValueLength = 0;
      continue;
    }
    if (pending.ValueLength == 0) {
      Forget(pending);
      continue;
    }
    if (FSlots[i].Index == 0) ++FUsedSlots;
    FSlots[i] = {hash, static_cast<uint32_t>(j + 1)};
    ++FLive;
  }
  FIndexed = count;
}

void TConfigValueStore::Set(std::string_view Name, std::string_view Value) {
  if (Name.empty()) return;
  if (Name.size() > UINT32_MAX || Value.size() > UINT32_MAX) throw EFormatError("Configuration value too long");
  Settle();
  if ((FUsedSlots + 1) * 2 > FSlots.size()) {
    if (FGarbage > 0 || FLive < FEntries.size()) Compact();
    GrowIndex(FUsedSlots + 1);
  }
  const uint32_t hash = FoldedHash(Name);
  const size_t i = Probe(Name, hash);
  if (FSlots[i].Index != 0) {
    TEntry& e = FEntries[FSlots[i].Index - 1];
    if (e.ValueLength != 0) {
      if (Value.empty()) {
        // The slot keeps pointing at the removed entry until the next compaction.
        Forget(e);
        e.ValueLength = 0;
        --FLive;
      } else if (Value.size() <= e.ValueLength) {
        // No other entry shares this text: it is overwritten where it is.
        std::memmove(e.Name, Name.data(), Name.size());  // folded-equal names have equal lengths
        std::memmove(e.Value, Value.data(), Value.size());
        FGarbage += e.ValueLength - Value.size();
        e.ValueLength = static_cast<uint32_t>(Value.size());
      } else {
        Forget(e);
        char* name = FOwn.Add(Name, Value);
        e.Name = name;
        e.Value = name + Name.size();
        e.ValueLength = static_cast<uint32_t>(Value.size());
        FBytes += Name.size() + Value.size();
      }
      if (FGarbage > 4096 && FGarbage > FBytes / 2) Compact();
      return;
    }
    // A removed name written again is a new name: appended, the slot moves to the new entry.
  }
  if (Value.empty()) return;
  if (FSlots[i].Index == 0) ++FUsedSlots;
  AddEntry(Name, Value);
  FSlots[i] = {hash, static_cast<uint32_t>(FEntries.size())};
  ++FLive;
  FIndexed = FEntries.size();
}
