// Labels and goto: jumps forward and backward within one routine, out of loops and into blocks as Free
// Pascal allows them, never into or out of a try, except or finally part (the executor's handler table
// and the finally actions know nothing of such a jump).
#include "ScriptParser.h"

namespace {

// A label is an identifier or a run of digits, which names it as written (10 and 010 are two labels).
std::string LabelKey(const TToken& t) { return t.Kind == TTok::Int ? t.Text : UpperName(t.Text); }

bool IsLabelName(const TToken& t) { return t.Kind == TTok::Ident || (t.Kind == TTok::Int && !t.Text.empty()); }

}  // namespace

bool TParser::IsWord(const TToken& t, const char* upper) {
  if (t.Kind != TTok::Ident) return false;
  size_t i = 0;
  for (; i < t.Text.size() && upper[i]; ++i) {
    const char c = t.Text[i];
    if ((c >= 'a' && c <= 'z' ? c - 32 : c) != upper[i]) return false;
  }
  return i == t.Text.size() && !upper[i];
}

// label-section = "label" (ident | number) {"," (ident | number)} ";"
void TParser::LabelSection() {
  do {
    const TToken at = Tok;
    if (!IsLabelName(Tok)) Error("Label name expected");
    const std::string key = LabelKey(Tok);
    const std::string name = Tok.Text;
    Next();
    if (Ctx) {
      if (Ctx->Labels.count(key)) ErrorAt(at, "Identifier redeclared: '" + name + "'");
      Ctx->Labels[key].Name = name;
    } else {
      for (const auto& [k, _] : FMainLabels)
        if (k == key) ErrorAt(at, "Identifier redeclared: '" + name + "'");
      FMainLabels.emplace_back(key, at);
    }
  } while (Accept(TTok::Comma));
  Expect(TTok::Semi);
}

// Whether the statement starts with a label of this routine and its colon.
bool TParser::LabelFollows() const {
  if (Ctx->Labels.empty() || !IsLabelName(Tok) || !Ctx->Labels.count(LabelKey(Tok))) return false;
  TLexer ahead = Lex;
  return ahead.Next().Kind == TTok::Colon;
}

// labelled = (ident | number) ":" statement
void TParser::LabelledStatement() {
  const TToken at = Tok;
  auto it = Ctx->Labels.find(LabelKey(Tok));
  if (it == Ctx->Labels.end()) {
    if (Tok.Kind == TTok::Int) Error("Statement expected but number found");
    ErrorAt(at, "Label not declared: '" + Tok.Text + "'");
  }
  TLabel& label = it->second;
  Next();
  Expect(TTok::Colon);
  if (label.Defined) ErrorAt(at, "Label already defined: '" + label.Name + "'");
  label.Defined = true;
  label.Target = B().Here();
  label.Blocks = Ctx->Blocks;
  for (const TLabel::TJump& j : label.Pending) {
    if (j.Blocks != label.Blocks) ErrorAt(j.From, "Jump in or outside of an exception block");
    B().PatchTo(j.At, label.Target);
  }
  label.Pending.clear();
  Statement();
}

bool TParser::GotoFollows() const {
  if (!IsWord(Tok, "GOTO")) return false;
  TLexer ahead = Lex;
  return IsLabelName(ahead.Next());
}

// goto = "goto" (ident | number)
void TParser::GotoStatement() {
  const TToken at = Here();
  Next();
  auto it = Ctx->Labels.find(LabelKey(Tok));
  if (!IsLabelName(Tok) || it == Ctx->Labels.end())
    Error("Label not declared: '" + Tok.Text + "'");
  TLabel& label = it->second;
  Next();
  if (label.Defined) {
    if (label.Blocks != Ctx->Blocks) ErrorAt(at, "Jump in or outside of an exception block");
    B().JumpTo(OP_JMP, 0, 0, label.Target);
  } else {
    label.Pending.push_back({B().EmitJump(OP_JMP), Ctx->Blocks, at});
  }
}

// At the end of a routine: every label jumped to stands somewhere in it.
void TParser::CheckLabels() {
  for (const auto& [key, label] : Ctx->Labels)
    if (!label.Pending.empty()) ErrorAt(label.Pending.front().From, "Label used but not defined: '" + label.Name + "'");
}
