#pragma once
// The names a script can use, read from the compiler's own declaration tables: the host's classes with
// their members, its constants, enumeration values, types and functions, and the built-in routines.
// Editors offer these for completion, so the list can never drift from what the compiler accepts.
#include <map>
#include <string>
#include <vector>

class TScriptCompiler;

struct TScriptVocabulary {
  // Class name -> its own members and those of its ancestors, sorted, each name once.
  std::map<std::string, std::vector<std::string>> Classes;
  // Every other name: constants, enumeration values, types, host functions, built-in
  // types, constants and intrinsic routines (Length, Inc, ...); sorted.
  std::vector<std::string> Names;

  // The members of ClassName (letter case ignored); empty when it is no class.
  const std::vector<std::string>* MembersOf(const std::string& ClassName) const;
};

// Reads the declarations of Compiler's most recent compilation (its uses handler declares the host's
// interface at the start of each one): compile something first.
TScriptVocabulary ScriptHostVocabulary(TScriptCompiler& Compiler);
