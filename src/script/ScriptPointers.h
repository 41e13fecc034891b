#pragma once
// Script pointers. A pointer cell names its target instead of holding its address, and every
// dereference checks that the target still lives and holds the kind of cell the code expects, so no
// pointer a script makes, keeps or damages can reach outside the script's cells:
// - an element of an array, a field of a record, the cell of a New box: the object's slot in a
//   per-thread table (index and generation; the slot is retired when the object goes) and the index;
// - a global: its number; a local: the frame's serial number, its depth and the register;
// - a character of a string (PChar): the string's slot and the offset; written only when one variable
//   holds the string alone.
// Pointers into arrays and strings may step (Inc, P + N) and are checked where they are read.
#include <cstdint>

#include "ScriptValue.h"

enum class TPtrTag : uint8_t { Nil, Heap, Global, Frame, Chars };

// A pointer cell's two words: Id in I; in X the tag, Aux (a frame's depth) and the signed offset.
struct TPtr {
  TPtrTag Tag = TPtrTag::Nil;
  uint32_t Aux = 0;    // Frame: the frame's depth
  int32_t Offset = 0;  // Heap: the element; Chars: the character; Global, Frame: 0 (else it points nowhere)
  uint64_t Id = 0;     // Heap, Chars: slot and generation; Global: its number; Frame: serial and register
};

inline TPtr DecodePtr(const TValue& v) {
  const auto x = reinterpret_cast<uintptr_t>(v.X);
  TPtr p;
  p.Tag = static_cast<TPtrTag>(x & 0xFF);
  p.Aux = static_cast<uint32_t>((x >> 8) & 0xFFFFFF);
  p.Offset = static_cast<int32_t>(static_cast<uint32_t>(x >> 32));
  p.Id = static_cast<uint64_t>(v.I);
  return p;
}

inline TValue EncodePtr(const TPtr& p) {
  TValue v;
  v.I = static_cast<int64_t>(p.Id);
  const uint64_t x = static_cast<uint64_t>(p.Tag) | (static_cast<uint64_t>(p.Aux & 0xFFFFFF) << 8) |
                     (static_cast<uint64_t>(static_cast<uint32_t>(p.Offset)) << 32);
  v.X = reinterpret_cast<void*>(static_cast<uintptr_t>(x));
  return v;
}

// A frame pointer's Id: the frame's serial number (48 bits) and the register.
inline uint64_t FrameId(uint64_t serial, uint16_t reg) {
  return (serial & 0xFFFFFFFFFFFFull) | (static_cast<uint64_t>(reg) << 48);
}
inline uint64_t FrameSerial(uint64_t id) { return id & 0xFFFFFFFFFFFFull; }
inline uint16_t FrameReg(uint64_t id) { return static_cast<uint16_t>(id >> 48); }

// The Id naming an array or a string (made on first use), and the live object an Id names (null when
// it has gone or never was).
uint64_t PointerIdOf(TArrObj* a);
uint64_t PointerIdOf(TStrObj* s);
TArrObj* PointedArray(uint64_t id);
inline TValue PointerInto(TArrObj* a, int32_t index) {
  TPtr p;
  p.Tag = TPtrTag::Heap;
  p.Id = PointerIdOf(a);
  p.Offset = index;
  return EncodePtr(p);
}
TStrObj* PointedString(uint64_t id);
