/*
 * Maps setting names to typed slots and tracks which settings object is current on this thread.
 * Scopes nest: each saves the pointer it replaces and puts it back, so they must end in reverse
 * order.
 */
#include "ScriptFormatSettings.h"

// Slot numbers restart for each kind: ShortDateFormat is Texts[1], "d/m/y" by default.
const TScriptFormatSettings::TField TScriptFormatSettings::Fields[] = {
    {"DecimalSeparator", Char, 0},  {"ThousandSeparator", Char, 1}, {"DateSeparator", Char, 2},
    {"TimeSeparator", Char, 3},     {"ListSeparator", Char, 4},     {"CurrencyString", Text, 0},
    {"ShortDateFormat", Text, 1},   {"LongDateFormat", Text, 2},    {"ShortTimeFormat", Text, 3},
    {"LongTimeFormat", Text, 4},    {"TimeAMString", Text, 5},      {"TimePMString", Text, 6},
    {"CurrencyFormat", Number, 0},  {"NegCurrFormat", Number, 1},   {"CurrencyDecimals", Number, 2},
};
const int TScriptFormatSettings::FieldCount = static_cast<int>(sizeof(Fields) / sizeof(Fields[0]));

namespace {
thread_local TScriptFormatSettings* Current = nullptr;
}  // namespace

TScriptFormatSettings& CurrentFormatSettings() {
  // One per thread; changes made through the returned reference persist.
  static thread_local TScriptFormatSettings defaults;
  return Current ? *Current : defaults;
}

TFormatSettingsScope::TFormatSettingsScope(TScriptFormatSettings& settings) : FSaved(Current) { Current = &settings; }

TFormatSettingsScope::~TFormatSettingsScope() { Current = FSaved; }
