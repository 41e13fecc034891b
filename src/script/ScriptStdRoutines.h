#pragma once
// More of the routines of Delphi's System, SysUtils, StrUtils and Math units, as natives (the table is
// in ScriptNatives.cpp): string replacing, slicing, searching and padding, rounding to integers,
// logarithms and ranges.
#include "ScriptValue.h"

namespace ScriptStdRoutines {

void StringReplace(TValue* a, TValue* r);  // flags: bit 0 replace all, bit 1 ignore case
void DupeString(TValue* a, TValue* r);
void ReverseString(TValue* a, TValue* r);
void LeftStr(TValue* a, TValue* r);
void RightStr(TValue* a, TValue* r);
void MidStr(TValue* a, TValue* r);
void PosEx(TValue* a, TValue* r);
void ContainsStr(TValue* a, TValue* r);
void StartsStr(TValue* a, TValue* r);
void EndsStr(TValue* a, TValue* r);
void ContainsText(TValue* a, TValue* r);
void StartsText(TValue* a, TValue* r);
void EndsText(TValue* a, TValue* r);
void SameStr(TValue* a, TValue* r);
void ReplaceStr(TValue* a, TValue* r);
void ReplaceText(TValue* a, TValue* r);
void LastDelimiter(TValue* a, TValue* r);
void IsDelimiter(TValue* a, TValue* r);
void RPos(TValue* a, TValue* r);
void NPos(TValue* a, TValue* r);
void PadLeft(TValue* a, TValue* r);
void PadRight(TValue* a, TValue* r);
void AddChar(TValue* a, TValue* r);
void AddCharR(TValue* a, TValue* r);
void Space(TValue* a, TValue* r);
void DelSpace(TValue* a, TValue* r);
void DelChars(TValue* a, TValue* r);
void DelSpace1(TValue* a, TValue* r);
void StuffString(TValue* a, TValue* r);
void IntToBin(TValue* a, TValue* r);
void AnsiQuotedStr(TValue* a, TValue* r);
void AnsiDequotedStr(TValue* a, TValue* r);
void Ceil(TValue* a, TValue* r);
void Floor(TValue* a, TValue* r);
void Log10(TValue* a, TValue* r);
void Log2(TValue* a, TValue* r);
void LogN(TValue* a, TValue* r);
void IntPower(TValue* a, TValue* r);
void Tan(TValue* a, TValue* r);
void ArcSin(TValue* a, TValue* r);
void ArcCos(TValue* a, TValue* r);
void Hypot(TValue* a, TValue* r);
void Sign(TValue* a, TValue* r);
void InRange(TValue* a, TValue* r);
void EnsureRange(TValue* a, TValue* r);

}  // namespace ScriptStdRoutines
