#pragma once
// Compiler directives written in comments ({$...} and (*$...*)): conditional compilation ({$IFDEF},
// {$IFNDEF}, {$IFOPT}, {$IF}, {$ELSEIF}, {$ELSE}, {$ENDIF}, {$IFEND}), the symbols {$DEFINE} and {$UNDEF}
// change, and the one-letter switches. Every other directive is accepted and means nothing to a script,
// except an include file, which a script cannot have. The state is a value that copies in a few words,
// so a lexer copied to look ahead carries its own and the original is untouched.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A value of a {$IF} expression, or a constant of the program it names.
struct TDirectiveValue {
  enum TKind : uint8_t { vkInt, vkBool, vkStr } Kind = vkStr;
  int64_t Int = 0;  // Int; Bool 0 or 1
  std::string Str;
};

// What a {$IF} expression may ask of the program compiled so far.
class TDirectiveSymbols {
public:
  virtual ~TDirectiveSymbols() = default;
  // Names come in upper case.
  virtual std::optional<TDirectiveValue> Constant(const std::string& upper) const = 0;
  virtual bool Declared(const std::string& upper) const = 0;
  virtual std::optional<int64_t> SizeOfType(const std::string& upper) const = 0;
  // An ordinal type's lowest and highest value.
  virtual std::optional<std::pair<int64_t, int64_t>> Bounds(const std::string& upper) const = 0;
};

class TDirectives {
public:
  TDirectives();  // the symbols Free Pascal defines in Delphi mode on x86_64 Linux, and TARNVALE

  enum class TOutcome : uint8_t {
    Go,      // the text after the directive is compiled
    Skip,    // the text after it is skipped up to the directive that ends the skipping
    Error,   // Message says what is wrong
  };
  struct TResult {
    TOutcome Outcome = TOutcome::Go;
    std::string Message;
  };
  // BODY is the comment's text after '$'; Line and Col where the comment starts.
  TResult Apply(std::string_view body, int line, int col, const TDirectiveSymbols* symbols);
  // A directive met while skipping; Go when compiling resumes after it.
  TResult Skipped(std::string_view body, const TDirectiveSymbols* symbols);
  // At the end of the text: the conditional left open, if any.
  std::optional<TResult> Unterminated(int& line, int& col) const;
  bool Defined(const std::string& upper) const;
  bool Switch(char letter) const { return (FSwitches >> (letter - 'A')) & 1; }

private:
  struct TFrame {
    std::shared_ptr<const TFrame> Outer;
    int Line = 0, Col = 0;
    bool IsIf = false;       // {$IF}, which {$ELSEIF} may continue; else {$IFDEF}, {$IFNDEF}, {$IFOPT}
    bool Taken = false;      // a branch of it has been compiled
    bool InElse = false;
    int SkipDepth = 0;       // conditionals opened inside its skipped text
    int Depth = 1;
  };
  TResult Open(bool isIf, bool condition, int line, int col);
  TResult EvaluateIf(std::string_view expression, const TDirectiveSymbols* symbols, bool& value) const;
  void Define(const std::string& upper, bool on);
  void SetMode(const std::string& upper);
  TResult Switches(std::string_view text);
  // Replaces the innermost conditional by one changed by Change.
  template <class F>
  void ChangeTop(F change) {
    auto f = std::make_shared<TFrame>(*FFrames);
    change(*f);
    FFrames = std::move(f);
  }

  std::shared_ptr<const std::vector<std::string>> FDefines;  // upper case, sorted; copied when changed
  std::shared_ptr<const TFrame> FFrames;                      // innermost open conditional first
  uint32_t FSwitches = 0;                                     // bit N: letter 'A' + N is on
};
