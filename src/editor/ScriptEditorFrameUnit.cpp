// The script editor frame: QScintilla with the Pascal lexer in the colours designers know from the
// original editor, and the "Try Compile" round trip through the program's script engine.
#include "ScriptEditorFrameUnit.h"

#include <QEvent>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTextBlock>
#include <QVBoxLayout>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qsciscintilla.h>

#include "ErrorGuard.h"
#include "GameHost.h"
#include "GameScripts.h"
#include "ScriptCompletions.h"

namespace {

constexpr int ErrorLineMarker = 1;

// Courier New, or the closest monospace face the system has.
QFont CodeFont(int PointSize) {
  QFont font("Courier New", PointSize);
  // The hint and the fixed pitch steer Qt's font matching when Courier New is absent. QFontInfo
  // then names the face actually picked, and the returned font asks for that one by name.
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  return QFont(QFontInfo(font).family(), PointSize);
}

// "[Error] (3:14): ..." (a compiler message) or "... in 0 at 12 (line 3, column 14)" (a runtime error)
// -> 3, 14; anything else -> 0, 0.
std::pair<int, int> MessagePosition(const QString& Line) {
  static const QRegularExpression compiler("^\\[\\w+\\] \\((\\d+):(\\d+)\\)");
  static const QRegularExpression runtime(" in -?\\d+ at \\d+ \\(line (\\d+), column (\\d+)\\)$");
  QRegularExpressionMatch match = compiler.match(Line);
  if (!match.hasMatch()) match = runtime.match(Line);
  if (!match.hasMatch()) return {0, 0};
  return {match.captured(1).toInt(), match.captured(2).toInt()};
}

}  // namespace

TScriptEditor::TScriptEditor(QWidget* AParent) : QWidget(AParent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);

  auto* strip = new QHBoxLayout;
  BtnCompile = new QPushButton(tr("Try Compile"), this);
  BtnCompile->setObjectName("BtnCompile");
  BtnCompile->setToolTip(tr("Compile and run the script (F9)"));
  strip->addWidget(BtnCompile);
  strip->addStretch();
  layout->addLayout(strip);

  CodeEditor = new QsciScintilla(this);
  CodeEditor->setObjectName("CodeEditor");
  SetUpCodeEditor();
  layout->addWidget(CodeEditor, 1);

  PanelFind = new QWidget(this);
  auto* findLayout = new QHBoxLayout(PanelFind);
  findLayout->setContentsMargins(0, 0, 0, 0);
  findLayout->addWidget(new QLabel(tr("Find:"), PanelFind));
  EditFind = new QLineEdit(PanelFind);
  EditFind->setObjectName("EditFind");
  EditFind->installEventFilter(this);
  findLayout->addWidget(EditFind, 1);
  auto* btnFindNext = new QPushButton(tr("Find Next"), PanelFind);
  findLayout->addWidget(btnFindNext);
  PanelFind->hide();
  layout->addWidget(PanelFind);

  PanelOut = new QWidget(this);
  PanelOut->setObjectName("PanelOut");
  auto* outLayout = new QVBoxLayout(PanelOut);
  outLayout->setContentsMargins(0, 0, 0, 0);
  MemoOut = new QPlainTextEdit(PanelOut);
  MemoOut->setObjectName("MemoOut");
  MemoOut->setReadOnly(true);
  MemoOut->setMaximumHeight(110);
  MemoOut->setToolTip(tr("Click a compiler message or runtime error to go to its line"));
  // Mouse events of a scroll area arrive at its viewport, so the filter sits there and not on
  // MemoOut itself.
  MemoOut->viewport()->installEventFilter(this);
  outLayout->addWidget(MemoOut);
  Button1 = new QPushButton(tr("Hide Output"), PanelOut);
  Button1->setObjectName("Button1");
  outLayout->addWidget(Button1, 0, Qt::AlignLeft);
  PanelOut->hide();
  layout->addWidget(PanelOut);

  ConnectGuarded(BtnCompile, &QPushButton::clicked, this, [this] { BtnCompileClick(); });
  ConnectGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  ConnectGuarded(btnFindNext, &QPushButton::clicked, this, [this] { FindNext(); });
  ConnectGuarded(EditFind, &QLineEdit::returnPressed, this, [this] { FindNext(); });
  // This context makes Ctrl+F work while the focus is in this frame or a child of it, so it does
  // not compete with the same key elsewhere in the window.
  auto* find = new QShortcut(QKeySequence::Find, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
  ConnectGuarded(find, &QShortcut::activated, this, [this] { ShowFind(); });
}

TScriptEditor::~TScriptEditor() = default;

void TScriptEditor::SetUpCodeEditor() {
  FLexer = new QsciLexerPascal(CodeEditor);
  const QFont font = CodeFont(10);
  FLexer->setDefaultFont(font);
  // Style -1 means all styles, so these base settings must come before the per-style colours
  // below, which they would otherwise overwrite.
  FLexer->setFont(font, -1);
  FLexer->setDefaultPaper(Qt::white);
  FLexer->setPaper(Qt::white, -1);
  FLexer->setColor(Qt::black, -1);
  // Comments green, directives teal, keywords and symbols navy, literals blue.
  const QColor green(0x00, 0x80, 0x00), teal(0x00, 0x80, 0x80), navy(0x00, 0x00, 0x80), blue(0x00, 0x00, 0xFF);
  for (int style : {QsciLexerPascal::Comment, QsciLexerPascal::CommentParenthesis, QsciLexerPascal::CommentLine})
    FLexer->setColor(green, style);
  for (int style : {QsciLexerPascal::PreProcessor, QsciLexerPascal::PreProcessorParenthesis}) {
    FLexer->setColor(teal, style);
    FLexer->setFont(font, style);
  }
  FLexer->setColor(navy, QsciLexerPascal::Keyword);
  FLexer->setColor(navy, QsciLexerPascal::Operator);
  for (int style : {QsciLexerPascal::Number, QsciLexerPascal::HexNumber, QsciLexerPascal::SingleQuotedString,
                    QsciLexerPascal::UnclosedString, QsciLexerPascal::Character})
    FLexer->setColor(blue, style);
  CodeEditor->setLexer(FLexer);

  CodeEditor->setUtf8(true);
  CodeEditor->setEolMode(QsciScintilla::EolWindows);
  CodeEditor->setMarginType(0, QsciScintilla::NumberMargin);
  // The margin font is set before the width, because the width is measured from the text "00000",
  // room for five digits, in that font.
  CodeEditor->setMarginsFont(CodeFont(8));
  CodeEditor->setMarginWidth(0, "00000");
  CodeEditor->setMarginLineNumbers(0, true);
  // Margin 1 is QScintilla's symbol margin; at width 0 it is hidden, and the error mark shows as a
  // line background instead.
  CodeEditor->setMarginWidth(1, 0);
  CodeEditor->markerDefine(QsciScintilla::Background, ErrorLineMarker);
  CodeEditor->setMarkerBackgroundColor(QColor(0xFF, 0xD8, 0xD8), ErrorLineMarker);
  CodeEditor->setIndentationsUseTabs(false);
  CodeEditor->setTabWidth(2);
  CodeEditor->setAutoIndent(true);
  CodeEditor->setBraceMatching(QsciScintilla::SloppyBraceMatch);
  // The horizontal scroll bar follows the longest line instead of a fixed width.
  CodeEditor->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTH, 1);
  CodeEditor->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTHTRACKING, 1);

  // The base class registers the object with the lexer, which also becomes its parent, so AcsAPIs
  // finds it there. The callback fetches the text at completion time, so declarations typed a
  // moment ago count.
  FCompletions = new TScriptCompletions(FLexer, ScriptEngineVocabulary(), [this] { return CodeEditor->text(); });
  CodeEditor->setAutoCompletionSource(QsciScintilla::AcsAPIs);
  CodeEditor->setAutoCompletionThreshold(2);
  CodeEditor->setAutoCompletionCaseSensitivity(false);
  CodeEditor->setAutoCompletionReplaceWord(true);
  // An edit can move or change the marked line, so the mark goes with the first change; replacing
  // the text through SetText has the same effect.
  connect(CodeEditor, &QsciScintilla::textChanged, this, [this] { ClearMark(); });
}

std::string TScriptEditor::Text() const { return CodeEditor->text().toStdString(); }

void TScriptEditor::SetText(const std::string& Value) {
  CodeEditor->setText(QString::fromStdString(Value));
  CodeEditor->setCursorPosition(0, 0);
}

void TScriptEditor::SetReadOnly(bool Value) {
  if (CodeEditor->isReadOnly() != Value) CodeEditor->setReadOnly(Value);
}

bool TScriptEditor::ReadOnly() const { return CodeEditor->isReadOnly(); }

void TScriptEditor::BtnCompileClick() {
  const std::unique_ptr<TScript> script = GameHost().ScriptEngine->CreateScript("Test", Text());
  // The output is replaced only after Run has returned: if it throws, the old text and its
  // positions stay in step.
  script->Run();
  QStringList lines;
  FMessagePositions.clear();
  for (const std::string& message : script->Messages()) {
    lines.append(QString::fromStdString(message));
    // Entry i belongs to output line i, which holds as long as a message is a single line. Lines
    // without a position get 0, 0 so that the indexes do not shift.
    FMessagePositions.push_back(MessagePosition(lines.back()));
  }
  MemoOut->setPlainText(lines.join('\n'));
  ClearMark();
  PanelOut->show();
}

void TScriptEditor::Button1Click() { PanelOut->hide(); }

bool TScriptEditor::GoToMessage(int Index) {
  // A click in an empty panel arrives as Index 0 with no positions stored, and is refused here.
  if (Index < 0 || Index >= static_cast<int>(FMessagePositions.size())) return false;
  const auto [line, col] = FMessagePositions[Index];
  if (line <= 0) return false;
  ClearMark();
  const int lineIndex = std::min(line - 1, std::max(0, CodeEditor->lines() - 1));
  CodeEditor->setCursorPosition(lineIndex, std::max(0, col - 1));
  CodeEditor->ensureLineVisible(lineIndex);
  FMarkedLine = lineIndex;
  CodeEditor->markerAdd(lineIndex, ErrorLineMarker);
  CodeEditor->setFocus();
  return true;
}

void TScriptEditor::ClearMark() {
  // Runs on each text change, so it returns early when nothing is marked.
  if (FMarkedLine < 0) return;
  CodeEditor->markerDeleteAll(ErrorLineMarker);
  FMarkedLine = -1;
}

void TScriptEditor::ShowFind() {
  PanelFind->show();
  const QString selected = CodeEditor->selectedText();
  if (!selected.isEmpty() && !selected.contains('\n')) EditFind->setText(selected);
  EditFind->setFocus();
  EditFind->selectAll();
}

// An empty search text reports false without moving the cursor. Otherwise the search starts at the
// cursor, which a previous hit left at its end, so repeated calls walk from match to match.
bool TScriptEditor::FindNext() {
  const QString text = EditFind->text();
  if (text.isEmpty()) return false;
  // Case-insensitive like the language, wrapping at the end.
  return CodeEditor->findFirst(text, false, false, false, true, true);
}

void TScriptEditor::HideFind() {
  PanelFind->hide();
  CodeEditor->setFocus();
}

bool TScriptEditor::eventFilter(QObject* AWatched, QEvent* AEvent) {
  const bool keyEvent = AEvent->type() == QEvent::ShortcutOverride || AEvent->type() == QEvent::KeyPress;
  // Accepting the ShortcutOverride makes Qt deliver Esc as an ordinary KeyPress to the line edit;
  // that second event hides the bar. Both are swallowed here.
  if (AWatched == EditFind && keyEvent && static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Escape) {
    // Esc closes the find bar before any page shortcut sees it.
    if (AEvent->type() == QEvent::ShortcutOverride) AEvent->accept();
    else HideFind();
    return true;
  }
  if (AWatched == MemoOut->viewport() && AEvent->type() == QEvent::MouseButtonRelease) {
    const QPoint at = static_cast<QMouseEvent*>(AEvent)->position().toPoint();
    // The position is in viewport coordinates, as cursorForPosition expects. A wrapped message
    // still counts as one text block, so the block number is the index GoToMessage takes. The
    // event itself goes on to MemoOut.
    Guarded([&] { GoToMessage(MemoOut->cursorForPosition(at).blockNumber()); });
  }
  return QWidget::eventFilter(AWatched, AEvent);
}
