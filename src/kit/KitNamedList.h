#pragma once
// The common part of the kit's image and font lists: an ordered list that owns its items and knows
// them by the names their users gave them (not unique; look-ups compare exactly and find the first).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Errors.h"
#include "Format.h"

inline uint64_t NewKitListGeneration() {
  static uint64_t next = 0;
  return ++next;
}

template <class T>
class TKitNamedList {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  int IndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < FItems.size(); ++i)
      if (FItems[i]->Name() == name) return int(i);
    return -1;
  }
  // Frees every item; pointers held elsewhere are invalid afterwards.
  void Clear() {
    FItems.clear();
    FGeneration = NewKitListGeneration();
  }
  // Unique among all lists of the run and renewed by Clear: a holder of item pointers that kept the
  // generation of the list it took them from knows they still live while the (current) list shows it.
  uint64_t Generation() const { return FGeneration; }

protected:
  T* Append(std::unique_ptr<T> item) {
    FItems.push_back(std::move(item));
    return FItems.back().get();
  }
  // EListError "List index out of bounds (%d)" outside 0..Count-1.
  T* At(int index) const {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
    return FItems[std::size_t(index)].get();
  }

private:
  std::vector<std::unique_ptr<T>> FItems;
  uint64_t FGeneration = NewKitListGeneration();
};
