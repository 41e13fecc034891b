// The text layout: one "dotted.path=value" line per value, CR LF line ends, no header.
#include <vector>

#include "ConfigsDrivers.h"
#include "Errors.h"
#include "Format.h"

namespace {

inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
inline bool IsLineEnd(char c) { return c == '\r' || c == '\n' || c == '\0'; }
inline bool IsCommentStart(char c) { return c == '/' || c == ';' || c == '{'; }

std::string_view Trim(std::string_view S) {
  while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
  return S;
}

// A pair the reader would not give back as written: refuse it instead of writing a file that loses data.
void CheckLine(std::string_view Key, std::string_view Value) {
  const bool badKey = Key.find_first_of(std::string_view("=\r\n\0", 4)) != std::string_view::npos ||
                      IsCommentStart(Key.front()) || Trim(Key).size() != Key.size();
  const bool badValue = Value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos ||
                        Trim(Value).size() != Value.size();
  if (badKey || badValue)
    throw EFormatError(Format("The value \"%s\" cannot be written as a line of a text configuration", Key));
}

class TTextConfigDriver : public TAbstractConfigDriver {
public:
  using TAbstractConfigDriver::TAbstractConfigDriver;

  void EnterNode(std::string_view Name) override {
    // A node without a name adds no path component, so its values land on the enclosing path.
    FPrefixLengths.push_back(FPrefix.size());
    if (Name.empty()) return;
    if (!FPrefix.empty()) FPrefix += '.';
    FPrefix += Name;
  }

  void LeaveNode() override {
    if (FPrefixLengths.empty()) return;
    FPrefix.resize(FPrefixLengths.back());
    FPrefixLengths.pop_back();
  }

  void WriteValue(std::string_view Name, std::string_view Value) override {
    const size_t start = FBuffer.size();
    if (!FPrefix.empty()) {
      FBuffer += FPrefix;
      FBuffer += '.';
    }
    FBuffer += Name;
    CheckLine(std::string_view(FBuffer).substr(start), Value);
    FBuffer += '=';
    FBuffer += Value;
    FBuffer += "\r\n";
  }

  bool ReadValue(TConfigPair& Pair) override {
    // The whole dotted path is in the name.
    Pair = {{}, {}, {}, true};
    if (FPosition >= FInput.size()) return false;
    const size_t begin = FPosition;
    while (FPosition < FInput.size() && !IsLineEnd(FInput[FPosition])) ++FPosition;
    const std::string_view line = FInput.substr(begin, FPosition - begin);
    // NUL counts as a line end here too, so the reader always moves on.
    while (FPosition < FInput.size() && IsLineEnd(FInput[FPosition])) ++FPosition;
    if (line.empty() || IsCommentStart(line.front())) return true;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return true;
    Pair.Name = Trim(line.substr(0, equals));
    Pair.Value = Trim(line.substr(equals + 1));
    return true;
  }

  void Transfer(std::string& Buffer) override {
    if (FMode == dmRead) {
      FInput = Buffer;
      FPosition = 0;
    } else {
      Buffer = std::move(FBuffer);
      FBuffer.clear();
    }
  }

private:
  std::string FBuffer;       // write mode: the text so far
  std::string_view FInput;   // read mode: the caller's text
  size_t FPosition = 0;
  std::string FPrefix;
  std::vector<size_t> FPrefixLengths;
};

}  // namespace

std::unique_ptr<TAbstractConfigDriver> CreateTextConfigDriver(TConfigDriverMode AMode) {
  return std::make_unique<TTextConfigDriver>(AMode);
}
