// Reads the compiler's symbol tables into plain name lists.
#include "ScriptVocabulary.h"

#include <algorithm>
#include <set>

#include "ScriptCompiler.h"
#include "ScriptParser.h"

namespace {

// Sorted without regard to letter case; of two spellings of one name the first met stays.
struct TNameSet {
  std::map<std::string, std::string> ByUpper;
  void Add(const std::string& Name) {
    if (!Name.empty()) ByUpper.emplace(UpperName(Name), Name);
  }
  std::vector<std::string> Sorted() const {
    std::vector<std::string> result;
    for (const auto& entry : ByUpper) result.push_back(entry.second);
    return result;
  }
};

std::vector<std::string> MemberNames(const TClassType* Class) {
  TNameSet names;
  for (const TClassType* c = Class; c; c = c->Ancestor) {
    for (const auto& method : c->Methods) names.Add(method.second->Name);
    for (const auto& property : c->Properties) names.Add(property.second->Name);
  }
  return names.Sorted();
}

void AddSymbols(const std::unordered_map<std::string, TSymbol>& Table, TScriptVocabulary& Result,
                TNameSet& Names) {
  for (const auto& [upper, symbol] : Table) {
    // Native routines are known by their upper-case key only; offering "INTTOSTR" helps nobody.
    if (symbol.Kind == TSymbol::skNative || symbol.Name.empty()) continue;
    const std::string& name = symbol.Name;
    if (symbol.Kind == TSymbol::skType && symbol.Type && symbol.Type->Kind == TTypeKind::Class) {
      Result.Classes.emplace(name, MemberNames(symbol.Type->Class));
      continue;
    }
    if (symbol.Kind == TSymbol::skType && symbol.Type && symbol.Type->Kind == TTypeKind::Enum)
      for (const std::string& value : symbol.Type->EnumNames)
        if (!value.empty()) Names.Add(value);  // values skipped by an enumeration with given values
    Names.Add(name);
  }
}

}  // namespace

const std::vector<std::string>* TScriptVocabulary::MembersOf(const std::string& ClassName) const {
  const std::string upper = UpperName(ClassName);
  for (const auto& [name, members] : Classes)
    if (UpperName(name) == upper) return &members;
  return nullptr;
}

TScriptVocabulary ScriptHostVocabulary(TScriptCompiler& Compiler) {
  TScriptVocabulary result;
  TNameSet names;
  const TCompilerState& state = Compiler.State();
  AddSymbols(state.Builtins, result, names);
  AddSymbols(state.Host, result, names);
  result.Names = names.Sorted();
  return result;
}
