// The pointer table: one slot per array or string some pointer names, with a generation that moves on
// when the object goes, so an old pointer never names whatever takes the slot next.
#include "ScriptPointers.h"

#include <vector>

namespace {

struct TSlot {
  void* Object = nullptr;  // null: free
  uint32_t Generation = 1;
  bool IsString = false;
};

struct TPointerTable {
  std::vector<TSlot> Slots = std::vector<TSlot>(1);  // slot 0 names nothing
  std::vector<uint32_t> Free;

  uint64_t Take(void* object, bool isString, uint32_t& slotField) {
    uint32_t slot;
    if (!Free.empty()) {
      slot = Free.back();
      Free.pop_back();
    } else {
      slot = static_cast<uint32_t>(Slots.size());
      Slots.emplace_back();
    }
    Slots[slot].Object = object;
    Slots[slot].IsString = isString;
    slotField = slot;
    return Id(slot);
  }
  uint64_t Id(uint32_t slot) const { return (static_cast<uint64_t>(Slots[slot].Generation) << 32) | slot; }
  void* Find(uint64_t id, bool isString) const {
    const auto slot = static_cast<uint32_t>(id);
    if (slot == 0 || slot >= Slots.size()) return nullptr;
    const TSlot& s = Slots[slot];
    if (!s.Object || s.Generation != static_cast<uint32_t>(id >> 32) || s.IsString != isString) return nullptr;
    return s.Object;
  }
};

// Objects may outlive the table when a thread ends (a static executor): retiring is then moot.
thread_local bool TableGone = false;
struct TTableOwner {
  TPointerTable Table;
  ~TTableOwner() { TableGone = true; }
};
thread_local TTableOwner Owner;
inline TPointerTable& Table() { return Owner.Table; }

}  // namespace

void RetirePointerSlot(uint32_t slot) {
  if (TableGone || slot == 0 || slot >= Table().Slots.size() || !Table().Slots[slot].Object) return;
  TSlot& s = Table().Slots[slot];
  s.Object = nullptr;
  if (++s.Generation == 0) s.Generation = 1;
  Table().Free.push_back(slot);
}

uint64_t PointerIdOf(TArrObj* a) {
  return a->PointerSlot ? Table().Id(a->PointerSlot) : Table().Take(a, false, a->PointerSlot);
}

uint64_t PointerIdOf(TStrObj* s) {
  return s->PointerSlot ? Table().Id(s->PointerSlot) : Table().Take(s, true, s->PointerSlot);
}

TArrObj* PointedArray(uint64_t id) { return static_cast<TArrObj*>(Table().Find(id, false)); }
TStrObj* PointedString(uint64_t id) { return static_cast<TStrObj*>(Table().Find(id, true)); }
