#pragma once
// The script editor frame of the pieces page: a code editor for the script dialect with line numbers,
// completion and a find bar, "Try Compile" to compile and run the text in place, and an output panel
// whose compiler messages and runtime errors take the cursor to the line they are about.
#include <string>
#include <vector>

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QsciScintilla;
class QsciLexerPascal;
class TScriptCompletions;

class TScriptEditor : public QWidget {
  Q_OBJECT
public:
  explicit TScriptEditor(QWidget* AParent = nullptr);
  ~TScriptEditor() override;

  // The script text as stored: lines end as they were given (new lines get CR LF).
  std::string Text() const;
  void SetText(const std::string& Value);
  void SetReadOnly(bool Value);
  bool ReadOnly() const;

  // "Try Compile": a throw-away script "Test" made from the text by the script engine runs; its
  // messages fill the output panel, which is shown.
  void BtnCompileClick();
  // "Hide Output".
  void Button1Click();
  // Output line Index (0-based): when it is a compiler message or runtime error with a position, the
  // cursor goes to that line and column and the line is marked. False when the line names no position.
  bool GoToMessage(int Index);
  // Shows the find bar (Ctrl+F) and searches for its text from the cursor.
  void ShowFind();
  bool FindNext();

  QPushButton* BtnCompile = nullptr;
  QsciScintilla* CodeEditor = nullptr;
  QWidget* PanelOut = nullptr;
  QPlainTextEdit* MemoOut = nullptr;
  QPushButton* Button1 = nullptr;
  QWidget* PanelFind = nullptr;
  QLineEdit* EditFind = nullptr;

  // The line marked by the last GoToMessage (0-based), or -1.
  int MarkedLine() const { return FMarkedLine; }
  TScriptCompletions* Completions() const { return FCompletions; }

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void SetUpCodeEditor();
  void HideFind();
  void ClearMark();

  QsciLexerPascal* FLexer = nullptr;
  TScriptCompletions* FCompletions = nullptr;
  // Per output line: the message's line and column (1-based), or 0 when it has none.
  std::vector<std::pair<int, int>> FMessagePositions;
  int FMarkedLine = -1;
};
