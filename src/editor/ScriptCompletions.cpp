// Completion entries: filtering by prefix and finding the class a dotted name refers to.
#include "ScriptCompletions.h"

#include <set>

#include <QRegularExpression>

#include "GameHost.h"
#include "GameScripts.h"

namespace {

// An empty prefix matches any name, so with nothing typed after the dot the whole member list is
// offered.
void AddMatching(const std::vector<std::string>& Names, const QString& Prefix, QStringList& List) {
  for (const std::string& name : Names) {
    const QString entry = QString::fromStdString(name);
    if (entry.startsWith(Prefix, Qt::CaseInsensitive)) List.append(entry);
  }
}

}  // namespace

TScriptCompletions::TScriptCompletions(QsciLexer* ALexer, TScriptVocabulary AVocabulary,
                                       std::function<QString()> AText)
    : QsciAbstractAPIs(ALexer), FVocabulary(std::move(AVocabulary)), FText(std::move(AText)) {}

QString TScriptCompletions::ClassOf(const QString& Name) const {
  if (FVocabulary.MembersOf(Name.toStdString())) return Name;
  // "Minion: TMinion" in a parameter list or a var section; the last declaration wins.
  const QRegularExpression declaration("\\b" + QRegularExpression::escape(Name) + "\\s*:\\s*(\\w+)",
                                       QRegularExpression::CaseInsensitiveOption);
  QString found;
  // Scans the text as it is now; without an FText callback the empty string yields no match and
  // the result stays empty.
  for (auto match = declaration.globalMatch(FText ? FText() : QString()); match.hasNext();) {
    const QString type = match.next().captured(1);
    // A later match whose type has no members in the vocabulary does not displace a class found
    // earlier.
    if (FVocabulary.MembersOf(type.toStdString())) found = type;
  }
  return found;
}

void TScriptCompletions::updateAutoCompletionList(const QStringList& Context, QStringList& List) {
  if (Context.isEmpty()) return;
  const QString prefix = Context.last();
  if (Context.size() >= 2) {
    const QString owner = ClassOf(Context[Context.size() - 2]);
    if (!owner.isEmpty()) {
      // The dereference relies on ClassOf: a non-empty result has already passed a MembersOf
      // check.
      AddMatching(*FVocabulary.MembersOf(owner.toStdString()), prefix, List);
      return;
    }
    // The set drops names that several classes share and hands them over sorted.
    std::set<std::string> members;
    for (const auto& entry : FVocabulary.Classes) members.insert(entry.second.begin(), entry.second.end());
    AddMatching({members.begin(), members.end()}, prefix, List);
    return;
  }
  // Without this check a bare empty word would match the complete vocabulary.
  if (prefix.isEmpty()) return;
  std::vector<std::string> classes;
  for (const auto& entry : FVocabulary.Classes) classes.push_back(entry.first);
  AddMatching(classes, prefix, List);
  AddMatching(FVocabulary.Names, prefix, List);
  // Classes and the other names were appended as two runs; sorting merges them into one list.
  List.sort(Qt::CaseInsensitive);
}

TScriptVocabulary ScriptEngineVocabulary() {
  // Every compilation starts by declaring the host's interface; a script of declarations only is enough.
  GameHost().ScriptEngine->Compiler().Compile("");
  return ScriptHostVocabulary(GameHost().ScriptEngine->Compiler());
}
