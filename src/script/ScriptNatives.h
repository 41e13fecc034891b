#pragma once
// The standard routines that run as native code (string, conversion and arithmetic routines). The
// compiler calls them by index; the loader checks each call's registers against the signature.
#include "ScriptValue.h"

// Signature: the result letter ('v' for none), then one letter per parameter: I integer, L Int64
// result, C character, B Boolean, F real, S string, W array of variants (open array of const); a
// lower-case letter is a var parameter.
using TNativeFn = void (*)(TValue* args, TValue* result);

struct TNative {
  const char* Name;       // upper case; several entries may share a name (overloads by signature)
  const char* Signature;
  TNativeFn Fn;
};

extern const TNative Natives[];
extern const int NativeCount;

// Raised by natives for bad arguments; the executor turns them into script exceptions.
int32_t ScriptRandom(int32_t range);
