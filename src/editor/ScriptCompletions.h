#pragma once
// Completion for the script editor: the class, member, constant and routine names of the script
// interface, read from the script compiler's own declarations (see ScriptVocabulary.h).
#include <functional>

#include <Qsci/qsciabstractapis.h>
#include <QString>
#include <QStringList>

#include "ScriptVocabulary.h"

class TScriptCompletions : public QsciAbstractAPIs {
public:
  // Text gives the script being edited, so "Minion." can offer the members of Minion's declared class.
  TScriptCompletions(QsciLexer* ALexer, TScriptVocabulary AVocabulary, std::function<QString()> AText);

  // The entries for the word being typed (the last of Context); after "Name." the members of Name's
  // class when Name is a class or a variable declared with one, else the members of every class.
  void updateAutoCompletionList(const QStringList& Context, QStringList& List) override;
  QStringList callTips(const QStringList&, int, QsciScintilla::CallTipsStyle, QList<int>&) override {
    return {};
  }

  const TScriptVocabulary& Vocabulary() const { return FVocabulary; }

private:
  // The class that Name is, or that a "Name: TClass" declaration in the text gives it; empty if none.
  QString ClassOf(const QString& Name) const;

  TScriptVocabulary FVocabulary;
  std::function<QString()> FText;
};

// The host's vocabulary as the program's script engine declares it.
TScriptVocabulary ScriptEngineVocabulary();
