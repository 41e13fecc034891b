// Statements: assignment and calls, the structured statements, exception handling and the jumps that
// leave loops, procedures and protected blocks.
#include "ScriptLimits.h"
#include "ScriptParser.h"

// statement = [compound | if | while | repeat | for | case | with | try | raise | assignment-or-call]
void TParser::Statement() {
  const TNesting nesting(*this, "Statements nested too deeply");
  Mark();
  const TSourceAt position(*this, Tok);
  switch (Tok.Kind) {
    case TTok::kwBEGIN: CompoundStatement(); break;
    case TTok::kwIF: IfStatement(); break;
    case TTok::kwWHILE: WhileStatement(); break;
    case TTok::kwREPEAT: RepeatStatement(); break;
    case TTok::kwFOR: ForStatement(); break;
    case TTok::kwCASE: CaseStatement(); break;
    case TTok::kwWITH: WithStatement(); break;
    case TTok::kwTRY: TryStatement(); break;
    case TTok::kwRAISE: RaiseStatement(); break;
    case TTok::Ident:
      if (LabelFollows()) LabelledStatement();
      else if (GotoFollows()) GotoStatement();
      else AssignmentOrCall();
      break;
    case TTok::Int: LabelledStatement(); break;
    case TTok::Semi: case TTok::kwEND: case TTok::kwEXCEPT: case TTok::kwFINALLY: case TTok::kwUNTIL:
    case TTok::kwELSE: case TTok::Eof:
      break;  // the empty statement
    default: Error("Statement expected but " + std::string(TokenName(Tok.Kind)) + " found");
  }
}

// statements = statement {";" statement}, up to one of the closing keywords
void TParser::StatementList(TTok end1, TTok end2) {
  for (;;) {
    Statement();
    if (Accept(TTok::Semi)) continue;
    if (Tok.Kind == end1 || (end2 != TTok::Eof && Tok.Kind == end2)) return;
    if (Tok.Kind == TTok::Eof) Error(std::string(TokenName(end1)) + " expected but end of file found");
    Error("';' expected but " + std::string(TokenName(Tok.Kind)) + " found");
  }
}

// compound = "begin" statements "end"
void TParser::CompoundStatement() {
  Expect(TTok::kwBEGIN);
  StatementList(TTok::kwEND);
  Expect(TTok::kwEND);
}

// assignment-or-call = designator [":=" expression]
void TParser::AssignmentOrCall() {
  const TToken at = Here();
  TOperand target;
  if (Ctx->Proc && Ctx->Proc->Sig.Result && UpperName(Tok.Text) == UpperName(Ctx->Proc->Name)) {
    // Assigning to the function's name sets its result.
    const std::string name = Tok.Text;
    Next();
    if (Tok.Kind == TTok::Assign) {
      target = RegOp(Ctx->Proc->Sig.Result, 0, false);
      target.Assignable = true;
    } else {
      target = Postfix(Identifier(name, at));  // a call: of this routine or of another overload
    }
  } else {
    const TLexer targetLex = Lex;
    const TToken targetTok = Tok;
    target = Designator();
    if (Tok.Kind == TTok::Assign && AppendInPlace(target, targetLex, targetTok, at)) return;
  }
  if (Accept(TTok::Assign)) {
    if (!target.Assignable) ErrorAt(at, "Left side cannot be assigned to");
    if (target.Type && target.Type->Open) ErrorAt(at, "Assignments to open arrays are not possible");
    const TToken valueAt = Here();
    try {
      HintSet(target);
      Store(target, ValueFor(target.Type));
    } catch (TCompileError& e) {
      // A value that does not fit the target is reported where the value starts.
      if (e.Message.rfind("Incompatible types", 0) == 0 && !e.InInstance) {
        e.Line = valueAt.Line;
        e.Col = valueAt.Col;
      }
      throw;
    }
    return;
  }
  if (target.Mode == TOperand::omNone) return;
  if (target.Type && target.Type->Kind == TTypeKind::Proc && target.Mode != TOperand::omTypeRef)
    target = CallThrough(std::move(target), at);  // a procedure variable named as a statement
  if (target.Mode == TOperand::omNone) return;
  if (target.Mode == TOperand::omReg && target.Temp) {
    FreeOp(target);  // a function called for its effect
    return;
  }
  ErrorAt(at, "Statement expected");
}

// append = designator ":=" designator "+" term {"+" term}, the same string variable on both sides:
// the terms are appended where the string lives, in place when nobody else holds it. Index
// expressions of the designator are evaluated once. False (nothing consumed) for any other shape.
bool TParser::AppendInPlace(TOperand& target, const TLexer& targetLex, const TToken& targetTok, const TToken& at) {
  if (!target.Assignable || !target.Type || target.Type->Kind != TTypeKind::String || target.Type->MaxLength > 0)
    return false;
  if (target.Mode != TOperand::omReg && target.Mode != TOperand::omGlobal && target.Mode != TOperand::omRefReg &&
      target.Mode != TOperand::omElem)
    return false;
  if (target.Mode == TOperand::omReg && (target.Temp || target.Reg >= B().P.LocalCount)) return false;
  // The designator's tokens, read again; only names, fields, constant or variable indexes.
  std::vector<TToken> designator;
  TLexer again = targetLex;
  for (TToken t = targetTok; t.Line != Tok.Line || t.Col != Tok.Col; t = again.Next()) {
    if (t.Kind != TTok::Ident && t.Kind != TTok::Dot && t.Kind != TTok::LBrack && t.Kind != TTok::RBrack &&
        t.Kind != TTok::Int && t.Kind != TTok::Comma)
      return false;
    designator.push_back(std::move(t));
  }
  TLexer probe = Lex;
  for (const TToken& want : designator) {
    const TToken t = probe.Next();
    if (t.Kind != want.Kind || (t.Kind == TTok::Ident && UpperName(t.Text) != UpperName(want.Text)) ||
        (t.Kind == TTok::Int && t.Int != want.Int))
      return false;
  }
  if (probe.Next().Kind != TTok::Plus) return false;
  Lex = probe;
  Next();
  // Every term is evaluated before the first is appended, as the whole right side is in an assignment.
  std::vector<TOperand> parts;
  std::vector<int> regs;
  for (;;) {
    TOperand part = Term();
    if (!part.Type || part.Type->Kind != TTypeKind::Char) part = Coerce(std::move(part), S.Types.String, nullptr);
    regs.push_back(part.Mode == TOperand::omConst ? LoadTemp(part) : Load(part));
    parts.push_back(std::move(part));
    if (!Accept(TTok::Plus)) break;
  }
  if (Tok.Kind != TTok::Semi && Tok.Kind != TTok::kwEND && Tok.Kind != TTok::kwELSE && Tok.Kind != TTok::kwUNTIL &&
      Tok.Kind != TTok::kwEXCEPT && Tok.Kind != TTok::kwFINALLY && Tok.Kind != TTok::Eof)
    Error("Incompatible types: 'string' and the value of the right side");
  int ref = target.Reg;
  if (target.Mode != TOperand::omRefReg) {
    ref = B().Temp(TCellType{TValueKind::Ref, TValueKind::Str, -1});
    MakeRef(target, ref, at);
  }
  for (size_t k = 0; k < parts.size(); ++k)
    B().Emit(parts[k].Type->Kind == TTypeKind::Char ? OP_SAPPC : OP_SAPPS, ref, regs[k]);
  for (auto& part : parts) FreeOp(part);
  if (target.Mode == TOperand::omRefReg) FreeOp(target);
  else B().Free(ref);
  return true;
}

// if = "if" expression "then" statement ["else" statement]
void TParser::IfStatement() {
  Expect(TTok::kwIF);
  std::vector<size_t> skip;
  const TToken at = Here();
  CondJump(Expression(), false, skip, at);
  Expect(TTok::kwTHEN);
  Statement();
  if (Accept(TTok::kwELSE)) {
    const size_t over = B().EmitJump(OP_JMP);
    B().PatchListHere(skip);
    Statement();
    B().PatchHere(over);
  } else {
    B().PatchListHere(skip);
  }
}

// while = "while" expression "do" statement
void TParser::WhileStatement() {
  Expect(TTok::kwWHILE);
  const size_t top = B().Here();
  std::vector<size_t> exit;
  const TToken at = Here();
  CondJump(Expression(), false, exit, at);
  Expect(TTok::kwDO);
  Ctx->Loops.push_back(TLoop{{}, {}, Ctx->Tries.size()});
  Statement();
  TLoop loop = std::move(Ctx->Loops.back());
  Ctx->Loops.pop_back();
  for (size_t j : loop.Continues) B().PatchTo(j, top);
  B().JumpTo(OP_JMP, 0, 0, top);
  B().PatchListHere(exit);
  B().PatchListHere(loop.Breaks);
}

// repeat = "repeat" statements "until" expression
void TParser::RepeatStatement() {
  Expect(TTok::kwREPEAT);
  const size_t top = B().Here();
  Ctx->Loops.push_back(TLoop{{}, {}, Ctx->Tries.size()});
  StatementList(TTok::kwUNTIL);
  Expect(TTok::kwUNTIL);
  TLoop loop = std::move(Ctx->Loops.back());
  Ctx->Loops.pop_back();
  B().PatchListHere(loop.Continues);
  std::vector<size_t> again;
  const TToken at = Here();
  const TSourceAt position(*this, at);
  CondJump(Expression(), false, again, at);
  for (size_t j : again) B().PatchTo(j, top);
  B().PatchListHere(loop.Breaks);
}

// for = "for" identifier ":=" expression ("to" | "downto") expression "do" statement
void TParser::ForStatement() {
  Expect(TTok::kwFOR);
  const TToken at = Here();
  TOperand var = Designator(S.Types.Nil);  // a variable, never a call (of a procedural one either)
  const bool simple = var.Type && var.Assignable &&
                      (var.Mode == TOperand::omReg || var.Mode == TOperand::omGlobal || var.Mode == TOperand::omRefReg);
  if (simple && Accept(TTok::kwIN)) {
    ForInLoop(var, at);
    return;
  }
  if (!simple || !var.Type->IsOrdinal()) ErrorAt(at, "For loop control variable must be a simple ordinal variable");
  Expect(TTok::Assign);
  TOperand start = Coerce(Expression(), var.Type, nullptr);
  const bool down = Tok.Kind == TTok::kwDOWNTO;
  if (!Accept(TTok::kwTO) && !Accept(TTok::kwDOWNTO)) Error("'to' or 'downto' expected");
  TOperand finish = Coerce(Expression(), var.Type, nullptr);
  Expect(TTok::kwDO);
  // A variable in a register counts itself; it changes only when the loop runs, and a loop that ends
  // normally leaves it at the last value, as Free Pascal does.
  const bool direct = var.Mode == TOperand::omReg;
  const int counter = direct ? var.Reg : B().Temp(Cell(var.Type));
  const int first = direct ? B().Temp(Cell(var.Type)) : counter;
  LoadInto(start, first);
  const int limit = B().Temp(Cell(var.Type));
  LoadInto(finish, limit);
  const size_t enter = B().EmitJump(down ? OP_JLT : OP_JGT, first, limit);
  if (direct) {
    B().Emit(OP_MOV, counter, first);
    B().Free(first);
  }
  const size_t top = B().Here();
  if (!direct) {
    TOperand v = var;
    Store(v, RegOp(var.Type, counter, false));
  }
  Ctx->Loops.push_back(TLoop{{}, {}, Ctx->Tries.size()});
  Statement();
  TLoop loop = std::move(Ctx->Loops.back());
  Ctx->Loops.pop_back();
  B().PatchListHere(loop.Continues);
  B().JumpTo(down ? OP_FORD : OP_FORI, counter, limit, top);
  if (direct) B().Emit(OP_MOV, counter, limit);
  B().PatchHere(enter);
  B().PatchListHere(loop.Breaks);
  B().Free(limit);
  if (!direct) B().Free(counter);
}

// for-in = "for" identifier "in" expression "do" statement: the elements of an array, the characters of
// a string, the members of a set in ascending order, the strings of a string list. The collection is
// evaluated once; a position counts through it.
void TParser::ForInLoop(TOperand& var, const TToken& at) {
  TOperand coll = Expression();
  Expect(TTok::kwDO);
  TType* ct = coll.Type;
  TTypeTable& T = S.Types;
  const bool array = ct->Kind == TTypeKind::Array || ct->Kind == TTypeKind::DynArray;
  const bool string = ScriptParse::IsStringLike(ct);
  const bool set = ct->Kind == TTypeKind::Set && ct->Elem;
  const TProperty* items = ct->Kind == TTypeKind::Class ? ct->Class->FindDefault() : nullptr;
  if (!array && !string && !set && !items) ErrorAt(at, "Cannot iterate over this type");
  if (string) coll = Coerce(std::move(coll), T.String, nullptr);
  const int held = LoadTemp(coll);
  // A static array of static arrays gives its innermost elements (row by row) to a variable of their
  // type, as for array[1..2, 1..3]: one loop per dimension, the outer ones around this one.
  struct TOuter {
    int Pos, Last, Row;
    size_t Enter, Top;
  };
  std::vector<TOuter> outer;
  int rows = held;
  while (ct->Kind == TTypeKind::Array && ct->Elem->Kind == TTypeKind::Array && !Compatible(ct->Elem, var.Type)) {
    TOuter o;
    o.Pos = B().Temp(Cell(T.Int64));
    o.Last = B().Temp(Cell(T.Int64));
    B().EmitImm(OP_LOADI, o.Pos, 0);
    B().EmitImm(OP_LOADI, o.Last, static_cast<int32_t>(ct->High - ct->Low));
    o.Enter = B().EmitJump(OP_JGT, o.Pos, o.Last);
    o.Top = B().Here();
    o.Row = B().Temp(Cell(ct->Elem));
    B().Emit(OP_AGET, o.Row, rows, o.Pos);
    outer.push_back(o);
    rows = o.Row;
    ct = ct->Elem;
  }
  const int pos = B().Temp(Cell(T.Int64));
  const int last = B().Temp(Cell(T.Int64));
  if (array || string) {
    B().EmitImm(OP_LOADI, pos, string ? 1 : 0);
    B().Emit(string ? OP_SLEN : OP_ALEN, last, rows);
    if (!string) B().Emit(OP_ADDLK, last, last, static_cast<uint16_t>(static_cast<int16_t>(-1)));
  } else if (set) {
    B().EmitImm(OP_LOADI, pos, static_cast<int32_t>(std::max<int64_t>(ct->Elem->Low, 0)));
    B().EmitImm(OP_LOADI, last, static_cast<int32_t>(std::min(ct->Elem->High, ScriptSets::MaxOrdinal)));
  } else {
    B().EmitImm(OP_LOADI, pos, 0);
    TOperand count = MemberOf(RegOp(ct, held, false), "Count", at);
    LoadInto(count, last);
    B().Emit(OP_ADDLK, last, last, static_cast<uint16_t>(static_cast<int16_t>(-1)));
  }
  const size_t enter = B().EmitJump(OP_JGT, pos, last);
  const size_t top = B().Here();
  std::vector<size_t> skip;
  TOperand element;
  if (array) {
    element.Mode = TOperand::omElem;
    element.Type = ct->Elem;
    element.Reg = rows;
    element.Index = pos;
  } else if (string) {
    const int c = B().Temp(Cell(T.Char));
    B().Emit(OP_SGETC, c, held, pos);
    element = RegOp(T.Char, c, true);
  } else if (set) {
    const int in = B().Temp(Cell(T.Boolean));
    B().Emit(ct->CellKind() == TValueKind::Str ? OP_WIN : OP_INSET, in, pos, held);
    skip.push_back(B().EmitJump(OP_JF, in));
    B().Free(in);
    element = RegOp(ct->Elem, pos, false);
  } else {
    element.Mode = TOperand::omProp;
    element.Type = items->Type;
    element.Prop = items;
    element.Reg = held;
    element.Index = pos;
  }
  TOperand target = var;
  Store(target, std::move(element));
  Ctx->Loops.push_back(TLoop{{}, {}, Ctx->Tries.size()});
  Statement();
  TLoop loop = std::move(Ctx->Loops.back());
  Ctx->Loops.pop_back();
  B().PatchListHere(skip);
  B().PatchListHere(loop.Continues);
  B().JumpTo(OP_FORI, pos, last, top);
  B().PatchHere(enter);
  B().Free(pos);
  B().Free(last);
  for (size_t k = outer.size(); k-- > 0;) {
    B().JumpTo(OP_FORI, outer[k].Pos, outer[k].Last, outer[k].Top);
    B().PatchHere(outer[k].Enter);
  }
  B().PatchListHere(loop.Breaks);
  for (const TOuter& o : outer)
    for (int r : {o.Pos, o.Last, o.Row}) B().Free(r);
  B().Free(held);
}

// case = "case" expression "of" branch {";" branch} [";"] ["else" statements] "end"
// branch = label {"," label} ":" statement;  label = constant [".." constant]
void TParser::CaseStatement() {
  Expect(TTok::kwCASE);
  TOperand sel = Expression();
  if (!sel.Type->IsOrdinal()) Error("Ordinal type required");
  const int reg = Load(sel);
  Expect(TTok::kwOF);
  std::vector<size_t> done;
  while (Tok.Kind != TTok::kwELSE && Tok.Kind != TTok::kwEND) {
    std::vector<size_t> body;
    do {
      TConstValue lo = ConstExpression(sel.Type->Kind == TTypeKind::Int ? S.Types.Int64 : sel.Type);
      if (Accept(TTok::DotDot)) {
        TConstValue hi = ConstExpression(sel.Type->Kind == TTypeKind::Int ? S.Types.Int64 : sel.Type);
        TOperand l = ConstOp(sel.Type, lo.I), h = ConstOp(sel.Type, hi.I);
        const int rl = LoadTemp(l), rh = LoadTemp(h);
        const size_t below = B().EmitJump(OP_JLT, reg, rl);
        body.push_back(B().EmitJump(OP_JLE, reg, rh));
        B().PatchHere(below);
        FreeOp(l);
        FreeOp(h);
      } else if (lo.I >= INT16_MIN && lo.I <= INT16_MAX) {
        body.push_back(B().Emit(OP_JEQK, reg, static_cast<uint16_t>(static_cast<int16_t>(lo.I))));
      } else {
        TOperand l = ConstOp(sel.Type, lo.I);
        const int rl = LoadTemp(l);
        body.push_back(B().EmitJump(OP_JEQ, reg, rl));
        FreeOp(l);
      }
    } while (Accept(TTok::Comma));
    Expect(TTok::Colon);
    const size_t next = B().EmitJump(OP_JMP);
    B().PatchListHere(body);
    Statement();
    done.push_back(B().EmitJump(OP_JMP));
    B().PatchHere(next);
    if (!Accept(TTok::Semi)) break;
  }
  if (Accept(TTok::kwELSE)) StatementList(TTok::kwEND);
  Expect(TTok::kwEND);
  B().PatchListHere(done);
  FreeOp(sel);
}

// with = "with" expression {"," expression} "do" statement
void TParser::WithStatement() {
  Expect(TTok::kwWITH);
  size_t pushed = 0;
  do {
    TOperand o = Expression();
    if (!o.Type || (o.Type->Kind != TTypeKind::Class && o.Type->Kind != TTypeKind::Record))
      Error("Record, object or class type required");
    const int reg = LoadTemp(o);
    TOperand held = RegOp(o.Type, reg, false);
    held.Assignable = true;
    Ctx->Withs.push_back(TWith{held});
    ++pushed;
  } while (Accept(TTok::Comma));
  Expect(TTok::kwDO);
  Statement();
  for (size_t i = 0; i < pushed; ++i) {
    B().Free(Ctx->Withs.back().Object.Reg);
    Ctx->Withs.pop_back();
  }
}

// Leaves a loop (break, continue) or the procedure (exit), passing through every protected block on the
// way: a try block catches the jump and re-issues it from its own end, after its finally code ran.
void TParser::LeaveTo(TLeave kind, size_t loop, size_t tryFloor) {
  if (Ctx->Tries.size() > tryFloor) {
    Ctx->Tries.back().Pending.push_back({kind, loop, B().EmitJump(OP_JMP)});
    return;
  }
  const size_t j = B().EmitJump(OP_JMP);
  switch (kind) {
    case TLeave::Exit: Ctx->Exits.push_back(j); break;
    case TLeave::Continue: Ctx->Loops[loop].Continues.push_back(j); break;
    case TLeave::Break: Ctx->Loops[loop].Breaks.push_back(j); break;
  }
}

void TParser::Leave(TLeave kind, const TToken& at) {
  if (kind == TLeave::Exit) {
    LeaveTo(kind, 0, 0);
    return;
  }
  if (Ctx->Loops.empty()) ErrorAt(at, kind == TLeave::Break ? "BREAK outside a loop" : "CONTINUE outside a loop");
  const size_t loop = Ctx->Loops.size() - 1;
  LeaveTo(kind, loop, Ctx->Loops[loop].TryDepth);
}

// Emits the re-issued leaves of a finished try block (the caller has popped it).
void TParser::FinishLeaves(TTry& t) {
  for (const TTry::TPendingLeave& leave : t.Pending) {
    B().PatchHere(leave.Jump);
    LeaveTo(leave.Kind, leave.Loop, leave.Kind == TLeave::Exit ? 0 : Ctx->Loops[leave.Loop].TryDepth);
  }
}

// try = "try" statements ("except" handlers | "finally" statements) "end"
// handlers = {"on" [identifier ":"] class "do" statement ";"} ["else" statements] | statements
void TParser::TryStatement() {
  Expect(TTok::kwTRY);
  const int exc = B().Temp(Cell(S.Types.Nil));
  Ctx->Tries.push_back(TTry{false, -1, exc, {}, {}});
  const size_t start = B().Here();
  EnterBlock();
  StatementList(TTok::kwEXCEPT, TTok::kwFINALLY);
  LeaveBlock();
  const size_t end = B().Here();
  TTry t = std::move(Ctx->Tries.back());
  Ctx->Tries.pop_back();
  THandler h;
  h.Start = static_cast<uint32_t>(start);
  h.End = static_cast<uint32_t>(end);
  h.ExcReg = static_cast<uint16_t>(exc);
  if (Accept(TTok::kwFINALLY)) {
    const int action = B().Temp(Cell(S.Types.Integer));
    h.Kind = THandler::Finally;
    h.ActionReg = static_cast<uint16_t>(action);
    B().EmitImm(OP_LOADI, action, faCompleted);
    std::vector<size_t> toFinally;
    toFinally.push_back(B().EmitJump(OP_JMP));
    for (size_t k = 0; k < t.Pending.size(); ++k) {
      B().PatchHere(t.Pending[k].Jump);
      B().EmitImm(OP_LOADI, action, static_cast<int32_t>(faFirstLeave + k));
      toFinally.push_back(B().EmitJump(OP_JMP));
    }
    B().PatchListHere(toFinally);
    h.Target = static_cast<uint32_t>(B().Here());
    EnterBlock();
    StatementList(TTok::kwEND);
    LeaveBlock();
    Expect(TTok::kwEND);
    B().Emit(OP_ENDFIN, action, exc, static_cast<int>(t.Pending.size()));
    std::vector<size_t> table;
    for (size_t k = 0; k < t.Pending.size(); ++k) table.push_back(B().EmitJump(OP_JMP));
    const size_t after = B().EmitJump(OP_JMP);
    for (size_t k = 0; k < t.Pending.size(); ++k) {
      B().PatchHere(table[k]);
      t.Pending[k].Jump = B().EmitJump(OP_JMP);
    }
    FinishLeaves(t);
    B().PatchHere(after);
    B().P.Handlers.push_back(h);
    B().Free(action);
    B().Free(exc);
    return;
  }
  Expect(TTok::kwEXCEPT);
  const size_t normal = B().EmitJump(OP_JMP);
  h.Kind = THandler::Except;
  h.Target = static_cast<uint32_t>(B().Here());
  B().P.Handlers.push_back(h);
  std::vector<size_t> done;
  Ctx->Handlers.push_back(exc);
  EnterBlock();
  // "on" starts a handler when a name follows (a statement may assign a variable called On).
  auto handlerFollows = [this] { return IsWord(Tok, "ON") && NextTokenKind() == TTok::Ident; };
  if (handlerFollows()) {
    while (handlerFollows()) {
      Next();
      std::string var;
      TLexer ahead = Lex;
      if (Tok.Kind == TTok::Ident && ahead.Next().Kind == TTok::Colon) {
        var = ExpectIdent();
        Next();
      }
      TClassType* c = NamedClass();
      Expect(TTok::kwDO);
      const int test = B().Temp(Cell(S.Types.Boolean));
      B().Emit(OP_OIS, test, exc, G.ClassIndex(c));
      const size_t next = B().EmitJump(OP_JF, test);
      B().Free(test);
      TSymbol saved;
      bool shadowed = false;
      const std::string up = UpperName(var);
      if (!var.empty()) {
        auto it = Ctx->Locals.find(up);
        if (it != Ctx->Locals.end()) {
          saved = it->second;
          shadowed = true;
        }
        TSymbol sym{TSymbol::skLocal};
        sym.Type = c->Type;
        sym.Index = exc;
        sym.Name = var;
        Ctx->Locals[up] = sym;
      }
      Statement();
      if (!var.empty()) {
        if (shadowed) Ctx->Locals[up] = saved;
        else Ctx->Locals.erase(up);
      }
      B().Emit(OP_OFREE, exc);
      done.push_back(B().EmitJump(OP_JMP));
      B().PatchHere(next);
      if (!Accept(TTok::Semi)) break;
    }
    if (Accept(TTok::kwELSE)) {
      StatementList(TTok::kwEND);
      B().Emit(OP_OFREE, exc);
    } else {
      B().Emit(OP_RERAISE, exc);
    }
  } else {
    StatementList(TTok::kwEND);
    B().Emit(OP_OFREE, exc);
  }
  LeaveBlock();
  Ctx->Handlers.pop_back();
  Expect(TTok::kwEND);
  B().PatchListHere(done);
  B().PatchHere(normal);
  if (!t.Pending.empty()) {
    const size_t after = B().EmitJump(OP_JMP);
    FinishLeaves(t);
    B().PatchHere(after);
  }
  B().Free(exc);
}

// raise = "raise" [expression]
void TParser::RaiseStatement() {
  Expect(TTok::kwRAISE);
  if (Tok.Kind == TTok::Semi || Tok.Kind == TTok::kwEND || Tok.Kind == TTok::kwELSE || Tok.Kind == TTok::kwUNTIL) {
    if (Ctx->Handlers.empty()) Error("Re-raising an exception only allowed in exception handlers");
    B().Emit(OP_RERAISE, Ctx->Handlers.back());
    return;
  }
  TOperand e = Expression();
  TClassType* base = S.FindClass("Exception");
  if (!e.Type || e.Type->Kind != TTypeKind::Class || !base || !e.Type->Class->InheritsFrom(base))
    Error("Exception object expected");
  const int r = LoadTemp(e);
  B().Emit(OP_RAISE, r);
  FreeOp(e);
}
