#pragma once
// The number, currency, date and time settings a script reads and changes (DecimalSeparator,
// FormatSettings.ThousandSeparator, ...). Each executor has its own; while it runs they are the
// thread's current settings, which the standard routines (FloatToStr, Format, FormatFloat,
// FloatToStrF, StrToFloat) honour as Delphi's do. The defaults are Free Pascal's.
#include <cstdint>
#include <string>

struct TScriptFormatSettings {
  enum TKind : uint8_t { Char, Text, Number };
  struct TField {
    const char* Name;
    TKind Kind;
    int Slot;  // in Chars, Texts or Numbers
  };
  static const TField Fields[];
  static const int FieldCount;

  char Chars[5] = {'.', ',', '-', ':', ','};
  std::string Texts[7] = {"$", "d/m/y", "dd\" \"mmmm\" \"yyyy", "hh:nn", "hh:nn:ss", "AM", "PM"};
  int64_t Numbers[3] = {1, 5, 2};

  char DecimalSeparator() const { return Chars[0]; }
  char ThousandSeparator() const { return Chars[1]; }
};

// The settings of the executor running on this thread (the defaults when none runs).
TScriptFormatSettings& CurrentFormatSettings();

// Makes Settings current for the lifetime of the scope (a run; runs nest through the host).
class TFormatSettingsScope {
public:
  explicit TFormatSettingsScope(TScriptFormatSettings& settings);
  ~TFormatSettingsScope();
  TFormatSettingsScope(const TFormatSettingsScope&) = delete;
  TFormatSettingsScope& operator=(const TFormatSettingsScope&) = delete;

private:
  TScriptFormatSettings* FSaved;
};
