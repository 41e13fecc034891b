#pragma once
// The two file layouts of the configuration tree. A driver turns a tree walk into file text, and file
// text into a flat sequence of (dotted path, value) pairs; the tree knows nothing of the syntax.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "Configs.h"

struct TConfigPair {
  std::string_view Path, Name, Value;
  // Path is the one of the previous pair: the reader lets the tree keep its current node.
  bool SamePath = false;
};

class TAbstractConfigDriver {
public:
  explicit TAbstractConfigDriver(TConfigDriverMode AMode) : FMode(AMode) {}
  virtual ~TAbstractConfigDriver() = default;

  // Write mode.
  virtual void EnterNode(std::string_view Name) = 0;
  virtual void LeaveNode() = 0;
  virtual void WriteValue(std::string_view Name, std::string_view Value) = 0;
  // Read mode: the next pair, its name being Path + "." + Name (Name alone when Path is empty); all three
  // empty when the next piece of input holds no value; false at the end of the input. The views stay
  // valid until the next call.
  virtual bool ReadValue(TConfigPair& Pair) = 0;
  // Read mode: reads the whole input from Buffer, which must stay alive and in place until reading ends;
  // the XML reader parses it in place, and the views handed out point into it wherever they can.
  // Write mode: moves the whole output into Buffer.
  virtual void Transfer(std::string& Buffer) = 0;

protected:
  TConfigDriverMode FMode;
};

// Raised by the XML reader, which parses the text in place: the position (a byte offset) is turned into
// a line and a column against the original text by whoever can still provide it.
struct TXMLPositionError {
  ptrdiff_t Offset;
  std::string Reason;
};

std::unique_ptr<TAbstractConfigDriver> CreateTextConfigDriver(TConfigDriverMode AMode);
std::unique_ptr<TAbstractConfigDriver> CreateXMLConfigDriver(TConfigDriverMode AMode);
