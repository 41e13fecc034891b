// Write, WriteLn and Str: values of any simple type with Pascal's width and decimals ("X:W",
// "R:W:D"), turned into one text for the host's output routine or a string variable; Read and ReadLn
// of the empty input.
#include "ScriptParser.h"
#include "ScriptWriteText.h"

using namespace ScriptParse;

// One value as text: "value [":" width [":" decimals]]"; the value is parsed already.
TOperand TParser::WriteText(TOperand v, const TToken& at) {
  TTypeTable& T = S.Types;
  TOperand width = ConstOp(T.Integer, ScriptWriteText::NoWidth);
  TOperand decimals = ConstOp(T.Integer, -1);
  const bool hasWidth = Accept(TTok::Colon);
  bool hasDecimals = false;
  if (hasWidth) {
    width = Coerce(Expression(), T.Int64, nullptr);
    if ((hasDecimals = Accept(TTok::Colon))) decimals = Coerce(Expression(), T.Int64, nullptr);
  }
  TType* t = v.Type;
  if (hasDecimals && t->Kind != TTypeKind::Float) ErrorAt(at, "Illegal use of ':'");
  // The helper's arguments: the value, the width, then what else it needs.
  std::vector<TOperand> args;
  auto call = [&](const char* helper, TOperand value, std::vector<TOperand> extra = {}) {
    args.push_back(std::move(value));
    args.push_back(std::move(width));
    for (auto& e : extra) args.push_back(std::move(e));
    return CallHelper(helper, std::move(args), at);
  };
  if (t->Kind == TTypeKind::Variant || IsCharPointer(t) || IsCharArray(t)) {  // a PChar writes its characters
    v = Coerce(std::move(v), T.String, nullptr);
    t = v.Type;
  }
  if (IsStringLike(t)) {
    v = Coerce(std::move(v), T.String, nullptr);
    return hasWidth ? call("!WRITESTR", std::move(v)) : v;
  }
  if (t->Kind == TTypeKind::Float) {
    const ScriptWriteText::TReal kind = t == T.Single ? ScriptWriteText::rSingle
                                        : t == T.Extended ? ScriptWriteText::rExtended
                                        : t == T.Currency ? ScriptWriteText::rCurrency
                                        : t == T.Comp ? ScriptWriteText::rComp : ScriptWriteText::rDouble;
    std::vector<TOperand> extra;
    extra.push_back(std::move(decimals));
    extra.push_back(ConstOp(T.Integer, kind));
    return call("!WRITEREAL", Coerce(std::move(v), T.Float, nullptr), std::move(extra));
  }
  if (IsIntLike(t)) return call(t == T.QWord ? "!WRITEUINT" : "!WRITEINT", std::move(v));
  if (t->Kind == TTypeKind::Bool) return call("!WRITEBOOL", std::move(v));
  if (t->Kind == TTypeKind::Enum) {
    TType* e = t->Elem ? t->Elem : t;  // a subrange writes its enumeration's names
    TOperand names = ConstOp(T.String, 0);
    for (const auto& n : e->EnumNames) names.K.S += n + "\n";
    v.Type = T.Integer;  // the same cell, read as its ordinal
    if (v.Mode == TOperand::omConst) v.K.Type = T.Integer;
    std::vector<TOperand> extra;
    extra.push_back(std::move(names));
    return call("!WRITEENUM", std::move(v), std::move(extra));
  }
  ErrorAt(at, "Illegal type in Write/Writeln statement");
}

// Whether the current argument of Write is a lone literal ('x', 5, #13), which cannot write anything
// itself while it is evaluated.
bool TParser::LiteralArgument() const {
  if (Tok.Kind != TTok::Str && Tok.Kind != TTok::Int && Tok.Kind != TTok::Float) return false;
  TLexer ahead = Lex;
  const TTok next = ahead.Next().Kind;
  return next == TTok::Comma || next == TTok::RParen || next == TTok::Colon;
}

// Write(...) / WriteLn(...) through the host's routine of one string: the values are written into one
// text first. An argument that may write something itself (a call) is evaluated after what comes before
// it has been written, as in Delphi, when the host also has Write. WriteLn alone writes an empty line.
TOperand TParser::WriteCall(const TSymbol& s, const TToken& at) {
  const TSymbol* write = S.Find("WRITE");
  const bool canSplit = write && write->Kind == TSymbol::skHostFunction && !write->Sig.Result &&
                        write->Sig.Params.size() == 1 && write->Sig.Params[0].Type->Kind == TTypeKind::String;
  auto emit = [&](const TSymbol& routine, TOperand text) {
    std::vector<TOperand> args;
    args.push_back(std::move(text));
    return CallHost(TImport::Function, nullptr, routine.Name, routine.Sig, nullptr, at, &args);
  };
  TOperand text = ConstOp(S.Types.String, 0);
  if (Accept(TTok::LParen)) {
    if (StandardFileFollows(false)) {  // Write(Output, ...): where Write writes anyway
      Next();
      Accept(TTok::Comma);
    }
    if (Tok.Kind != TTok::RParen) {
      do {
        const TToken valueAt = Here();
        const bool pending = text.Mode != TOperand::omConst || !text.K.S.empty();
        if (canSplit && pending && !LiteralArgument()) {
          emit(*write, std::move(text));
          text = ConstOp(S.Types.String, 0);
        }
        TOperand piece = WriteText(Expression(), valueAt);
        text = Binary(TTok::Plus, std::move(text), std::move(piece), valueAt);
      } while (Accept(TTok::Comma));
    }
    Expect(TTok::RParen);
  }
  return emit(s, std::move(text));
}

// Input or Output, the program's standard text files, named where a file argument may stand; unless
// the script declares a name of its own so.
bool TParser::StandardFileFollows(bool input) const {
  if (!(input ? IsWord(Tok, "INPUT") || IsWord(Tok, "STDIN") : IsWord(Tok, "OUTPUT") || IsWord(Tok, "STDOUT")) ||
      S.Find(UpperName(Tok.Text)) || (Ctx && Ctx->Locals.count(UpperName(Tok.Text))))
    return false;
  TLexer ahead = Lex;
  const TTok next = ahead.Next().Kind;
  return next == TTok::Comma || next == TTok::RParen;
}

// Read / ReadLn ["(" [Input ","] variable {"," variable} ")"]: a script has no input, so it reads what
// Pascal reads at the end of the input: empty strings and Ctrl+Z (#26) for characters. A number would
// be a read error there, so reading one is refused.
TOperand TParser::ReadCall(const TToken& at) {
  if (!Ctx) ErrorAt(at, "Statement expected");
  if (!Accept(TTok::LParen)) return NoValue();
  if (StandardFileFollows(true)) {
    Next();
    Accept(TTok::Comma);
  }
  if (Tok.Kind != TTok::RParen) {
    do {
      const TToken varAt = Here();
      TOperand target = Designator();
      if (!target.Assignable || !target.Type) ErrorAt(varAt, "Variable identifier expected");
      TOperand value;
      if (target.Type->Kind == TTypeKind::String) value = ConstOp(S.Types.String, 0);
      else if (target.Type->Kind == TTypeKind::Char) value = ConstOp(S.Types.Char, 26);
      else ErrorAt(varAt, "A script has no input: only strings and characters can be read, at its end");
      Store(target, std::move(value));
    } while (Accept(TTok::Comma));
  }
  Expect(TTok::RParen);
  return NoValue();
}

// Str(value [":" width [":" decimals]], var S)
TOperand TParser::StrCall(const TToken& at) {
  Expect(TTok::LParen);
  const TToken valueAt = Here();
  TOperand text = WriteText(Expression(), valueAt);
  Expect(TTok::Comma);
  TOperand target = Designator();
  if (!target.Type || target.Type->Kind != TTypeKind::String) ErrorAt(at, "Incompatible types");
  Expect(TTok::RParen);
  Store(target, std::move(text));
  return NoValue();
}
