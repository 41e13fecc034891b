// The script editor frame: "Try Compile" outcomes, compiler messages and runtime errors that lead to
// their line, find, and completion from the compiler's own declarations.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <Qsci/qsciscintilla.h>

#include "EditorTestSupport.h"
#include "ScriptCompletions.h"
#include "ScriptEditorFrameUnit.h"

namespace {

struct TCompileCase {
  const char* Source;
  const char* FirstLine;
};

TEST(ScriptEditorTest, TryCompileShowsEachOutcome) {
  const TCompileCase cases[] = {
      {"procedure OnSetUp(Minion: TMinion);\r\nbegin\r\n  \r\nend;\r\n\r\n", "Execution successful "},
      {"begin\r\n  Strengh := 1;\r\nend.", "Compiler errors:"},
      {"var A: array of Integer;\r\nbegin\r\n  A[3] := 1;\r\nend.", "Runtime error:"},
  };
  TScriptEditor editor;
  EXPECT_TRUE(editor.PanelOut->isHidden());
  for (const TCompileCase& c : cases) {
    editor.SetText(c.Source);
    editor.BtnCompileClick();
    EXPECT_FALSE(editor.PanelOut->isHidden());
    EXPECT_EQ(editor.MemoOut->document()->firstBlock().text().toStdString(), c.FirstLine) << c.Source;
  }
  editor.Button1Click();
  EXPECT_TRUE(editor.PanelOut->isHidden());
}

TEST(ScriptEditorTest, TextKeepsItsLineEndsAndNewLinesGetCrLf) {
  TScriptEditor editor;
  editor.SetText("begin\r\nend.");
  EXPECT_EQ(editor.Text(), "begin\r\nend.");
  editor.CodeEditor->setCursorPosition(0, 5);
  editor.CodeEditor->insert("\r\n");
  EXPECT_EQ(editor.Text(), "begin\r\n\r\nend.");
}

struct TMessagePlaceCase {
  const char* Source;
  const char* Message;  // the start of the second output line, the one clicked
  int Line, Col;        // where the cursor goes (0-based)
};

TEST(ScriptEditorTest, AClickOnACompilerMessageOrRuntimeErrorGoesToItsLineAndColumn) {
  const TMessagePlaceCase cases[] = {
      {"var X: Integer;\r\nbegin\r\n  X := 1;\r\n  Strengh := 1;\r\nend.", "[Error] (4:3)", 3, 2},
      // A runtime error in a routine called from the main block: the place of the failing division.
      {"procedure Fail(D: Integer);\r\nvar X: Integer;\r\nbegin\r\n  X := 10 div D;\r\nend;\r\n"
       "begin\r\n  Fail(0);\r\nend.",
       "Division by zero in 0 at ", 3, 10},
  };
  for (const TMessagePlaceCase& c : cases) {
    TScriptEditor editor;
    editor.resize(600, 400);
    editor.show();
    editor.SetText(c.Source);
    editor.BtnCompileClick();
    const QString second = editor.MemoOut->document()->findBlockByNumber(1).text();
    ASSERT_TRUE(second.startsWith(c.Message)) << second.toStdString();
    EXPECT_FALSE(editor.GoToMessage(0));  // the heading names no place
    // A real click on the message line.
    const QRect lineRect = editor.MemoOut->cursorRect(QTextCursor(editor.MemoOut->document()->findBlockByNumber(1)));
    QTest::mouseClick(editor.MemoOut->viewport(), Qt::LeftButton, {}, lineRect.center());
    int line = -1, col = -1;
    editor.CodeEditor->getCursorPosition(&line, &col);
    EXPECT_EQ(line, c.Line) << c.Message;
    EXPECT_EQ(col, c.Col) << c.Message;
    EXPECT_EQ(editor.MarkedLine(), c.Line);
    EXPECT_NE(editor.CodeEditor->markersAtLine(c.Line), 0u);
    // Editing the text removes the mark.
    editor.CodeEditor->insert("x");
    EXPECT_EQ(editor.MarkedLine(), -1);
    EXPECT_EQ(editor.CodeEditor->markersAtLine(c.Line), 0u);
  }
}

TEST(ScriptEditorTest, FindMovesToTheNextMatchIgnoringCase) {
  TScriptEditor editor;
  editor.SetText("begin\r\n  writeln(1);\r\n  WriteLn(2);\r\nend.");
  editor.ShowFind();
  EXPECT_FALSE(editor.PanelFind->isHidden());
  editor.EditFind->setText("WRITELN");
  ASSERT_TRUE(editor.FindNext());
  int line = -1, col = -1;
  editor.CodeEditor->getCursorPosition(&line, &col);
  EXPECT_EQ(line, 1);
  ASSERT_TRUE(editor.FindNext());
  editor.CodeEditor->getCursorPosition(&line, &col);
  EXPECT_EQ(line, 2);
  editor.EditFind->setText("Nowhere");
  EXPECT_FALSE(editor.FindNext());
}

QStringList Completions(TScriptEditor& AEditor, const QStringList& AContext) {
  QStringList list;
  AEditor.Completions()->updateAutoCompletionList(AContext, list);
  return list;
}

TEST(ScriptEditorTest, CompletionOffersTheInterfaceTheCompilerDeclares) {
  TScriptEditor editor;
  const TScriptVocabulary& vocabulary = editor.Completions()->Vocabulary();
  ASSERT_NE(vocabulary.MembersOf("TMinion"), nullptr);
  // Members come with those of the ancestors (TMapPiece's Category, TNamedObject's Name).
  const std::vector<std::string>& minion = *vocabulary.MembersOf("tminion");
  for (const char* member : {"Category", "Name", "Tag"})
    EXPECT_NE(std::find(minion.begin(), minion.end(), member), minion.end()) << member;

  EXPECT_TRUE(Completions(editor, {"TMin"}).contains("TMinion"));
  EXPECT_TRUE(Completions(editor, {"GetData"}).contains("GetDataDir"));
  EXPECT_TRUE(Completions(editor, {"Leng"}).contains("Length"));
  // After "Minion." the members of the class its declaration gives it.
  editor.SetText("procedure OnSetUp(Minion: TMinion);\r\nbegin\r\n  Minion.\r\nend;");
  const QStringList members = Completions(editor, {"Minion", "Cat"});
  EXPECT_EQ(members, QStringList{"Category"});
  EXPECT_TRUE(Completions(editor, {"Minion", ""}).contains("Ancestor"));
  // An unknown owner offers the members of every class.
  EXPECT_TRUE(Completions(editor, {"Something", "Categ"}).contains("Category"));
}

}  // namespace

namespace {

TEST(ScriptEditorFindTest, EscClosesTheFindBar) {
  TScriptEditor editor;
  editor.show();
  editor.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
  QTest::keyClick(editor.CodeEditor, Qt::Key_F, Qt::ControlModifier);
  ASSERT_FALSE(editor.PanelFind->isHidden());
  QTest::keyClick(editor.EditFind, Qt::Key_Escape);
  EXPECT_TRUE(editor.PanelFind->isHidden());
}

}  // namespace
