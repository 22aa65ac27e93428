/*
 * Turns Go source text into a syntax tree by recursive descent with one token of lookahead. Next
 * pulls tokens from the scanner and sets comments aside on the way; the Parse methods choose by
 * the current token, build nodes in the arena of the SourceFile and gather children on a shared
 * stack until their list is complete. Errors are collected and parsing goes on, but too many of
 * them or too deep a nesting throws Bailout, which Parser::ParseFile catches. The free ParseFile
 * then sorts the errors and adds lines and columns. SourceFile also keeps the table of line
 * starts, which later edits can shorten.
 */
#include "platform/gosrc/parser.h"

#include <utf8proc.h>

#include <algorithm>

#include "platform/base/result.h"

namespace quorvel::platform::gosrc {

namespace {

// Thrown to unwind the whole descent at once. TooDeep records its error first; Error throws
// without recording the one that went over the limit.
struct Bailout {};

// What may follow the first expression list of a simple statement: LabelOk lets a lone identifier
// and a colon form a label, RangeOk lets "range" stand after ":=" or "=", and Basic allows
// neither.
enum class SimpleMode { Basic, LabelOk, RangeOk };

// The stopping points for Advance after an error inside a statement. These keywords begin a
// statement, so parsing can pick up there; an identifier or a bracket is no such sign, as it may
// just as well belong to the broken part.
bool InStmtStart(Tok t) {
  switch (t) {
    case Tok::Break: case Tok::Const: case Tok::Continue: case Tok::Defer:
    case Tok::Fallthrough: case Tok::For: case Tok::Go: case Tok::Goto: case Tok::If:
    case Tok::Return: case Tok::Select: case Tok::Switch: case Tok::Type: case Tok::Var:
      return true;
    default: return false;
  }
}
// Func is not in the set, so after a bad declaration Advance runs past a function's keyword to the
// next const, type or var.
bool InDeclStart(Tok t) { return t == Tok::Const || t == Tok::Type || t == Tok::Var; }
// Tokens that close or separate expressions and types. Advance leaves them unread, so the
// enclosing list or bracket can still match them.
bool InExprEnd(Tok t) {
  switch (t) {
    case Tok::Comma: case Tok::Colon: case Tok::Semicolon: case Tok::RParen:
    case Tok::RBrack: case Tok::RBrace:
      return true;
    default: return false;
  }
}

Expr* Unparen(Expr* x) {
  while (auto* p = As<ParenExpr>(x)) x = p->x;
  return x;
}

// True when x can only be a type and not a value. ExtractName uses this to tell a constraint from
// arithmetic: in P *struct{} the right side settles it, while for the C of P *C the answer is
// false, since a plain name could be either.
bool IsTypeElem(Expr* x) {
  switch (x->kind) {
    case Kind::ArrayType: case Kind::StructType: case Kind::FuncType: case Kind::InterfaceType:
    case Kind::MapType: case Kind::ChanType:
      return true;
    case Kind::BinaryExpr: {
      auto* b = static_cast<BinaryExpr*>(x);
      return IsTypeElem(b->x) || IsTypeElem(b->y);
    }
    case Kind::UnaryExpr: return static_cast<UnaryExpr*>(x)->op == Tok::Tilde;
    case Kind::ParenExpr: return IsTypeElem(static_cast<ParenExpr*>(x)->x);
    default: return false;
  }
}

// Whether an import path literal names a path that may be imported: not
// empty, only graphic characters, no spaces and none of a few punctuators.
bool IsValidImportPath(std::string_view lit) {
  std::string s;
  if (!UnquoteString(lit, &s) || s.empty()) return false;
  static constexpr std::string_view kIllegal = "!\"#$%&'()*,:;<=>?[\\]^{|}`";
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (c <= ' ' || c == 0x7F || kIllegal.find(static_cast<char>(c)) != std::string_view::npos) {
        return false;
      }
      i++;
      continue;
    }
    utf8proc_int32_t cp;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                              static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
    // A malformed UTF-8 sequence gives n <= 0. U+FFFD is refused even where it is properly
    // encoded.
    if (n <= 0 || cp == 0xFFFD) return false;
    auto cat = utf8proc_category(cp);
    // The utf8proc categories from LU to SO are letters, marks, numbers, punctuation and symbols,
    // so one range test covers them; control and format characters lie outside it.
    bool graphic = (cat >= UTF8PROC_CATEGORY_LU && cat <= UTF8PROC_CATEGORY_SO) ||
                   cat == UTF8PROC_CATEGORY_ZS;
    bool space = cp == 0x85 || cp == 0xA0 || cat == UTF8PROC_CATEGORY_ZS ||
                 cat == UTF8PROC_CATEGORY_ZL || cat == UTF8PROC_CATEGORY_ZP;
    if (!graphic || space) return false;
    i += static_cast<size_t>(n);
  }
  return true;
}

class Parser {
 public:
  // Keeps references to sf's arena and line table and a view of the source, so these must outlive
  // the parser. Scanner and parser report into the same errors_ vector.
  Parser(SourceFile& sf, std::string_view src, const std::vector<Pos>& lines,
         const ParseOptions& opts)
      : a_(sf.arena()), src_(src), lines_(lines), scanner_(src, &errors_),
        allErrors_(opts.allErrors) {}

  File* ParseFile();
  std::vector<SourceError>& errors() { return errors_; }

 private:
  // ---- nodes and lists ----
  template <typename T>
  T* Make() {
    // The kind has to be set along with the allocation, because the switches on kind go by it.
    // ExtractName, which has no Parser, does the two steps by hand.
    T* n = a_.New<T>();
    n->kind = T::kKind;
    return n;
  }
  Ident* NewIdent(Pos pos, std::string_view name) {
    auto* id = Make<Ident>();
    id->namePos = pos;
    id->name = name;
    return id;
  }
  BadExpr* NewBad(Pos from, Pos to) {
    auto* b = Make<BadExpr>();
    b->from = from;
    b->to = to;
    return b;
  }
  // The children of a list under construction lie on stack_ above a mark. Nested lists use the
  // same stack and have to be taken before the outer list gets its next element; then a Take finds
  // just what was pushed since its own Mark.
  size_t Mark() const { return stack_.size(); }
  template <typename T>
  List<T*> Take(size_t mark) {
    // The casts are unchecked: the caller must have pushed nodes of type T and nothing else since
    // the mark. The array goes into the arena, as stack_ is reused; an empty list allocates
    // nothing.
    List<T*> l;
    l.size = static_cast<uint32_t>(stack_.size() - mark);
    if (l.size > 0) {
      l.data = static_cast<T**>(a_.Allocate(sizeof(T*) * l.size, alignof(T*)));
      for (uint32_t i = 0; i < l.size; i++) l.data[i] = static_cast<T*>(stack_[mark + i]);
    }
    stack_.resize(mark);
    return l;
  }

  // ---- positions ----
  // Positions asked for mostly move forward by a line or two, so a cursor
  // beats a binary search.
  int Line(Pos pos) {
    if (pos < 0) return 0;
    size_t n = lines_.size();
    size_t i = lineCursor_;
    if (pos >= lines_[i]) {
      size_t steps = 0;
      while (i + 1 < n && lines_[i + 1] <= pos && ++steps < 8) i++;
      if (i + 1 < n && lines_[i + 1] <= pos) {
        i = static_cast<size_t>(std::upper_bound(lines_.begin() + static_cast<long>(i), lines_.end(), pos) -
                                lines_.begin()) - 1;
      }
    } else {
      i = static_cast<size_t>(std::upper_bound(lines_.begin(), lines_.end(), pos) - lines_.begin()) - 1;
    }
    lineCursor_ = i;
    return static_cast<int>(i) + 1;
  }
  // The end of a node can be worked out from a token that was missing at the end of the file and
  // so lie beyond it. The cut keeps a BadExpr inside the source.
  Pos SafePos(Pos p) const {
    auto size = static_cast<Pos>(src_.size());
    return p > size ? size : p;
  }

  // ---- tokens ----
  void Next0() {
    Token t = scanner_.Next();
    tok_ = t.tok;
    pos_ = t.pos;
    lit_ = t.lit;
  }
  CommentGroup* ConsumeCommentGroup(int n, int* endline);
  std::string_view WithoutCarriageReturns(std::string_view lit);
  void Next();

  // ---- errors ----
  void Error(Pos pos, std::string msg);
  void ErrorExpected(Pos pos, std::string_view what);
  Pos Expect(Tok t);
  Pos Expect2(Tok t);
  Pos ExpectClosing(Tok t, std::string_view context);
  void ExpectSemi();
  bool AtComma(std::string_view context, Tok follow);
  template <typename Pred>
  void Advance(Pred inSet);

  [[noreturn]] void TooDeep() {
    // Goes past Error on purpose of the result: the message is recorded even if the line has an
    // error already.
    errors_.push_back({pos_, "exceeded max nesting depth"});
    throw Bailout{};
  }
  // Chains (a.b.c..., f()()..., a+b+c...) are built in loops but make deep
  // trees all the same; each link counts as a level.
  void CheckChain(int links) {
    // depth_ counts the open guards and links the length of the chain at this level, so the sum
    // follows the depth of the tree being built rather than that of the call stack.
    if (depth_ + links > kMaxNestingDepth) TooDeep();
  }
  // Counts one level for as long as the object lives. When the constructor throws, the destructor
  // does not run and depth_ stays one too high, which does no harm because Bailout ends the parse.
  struct DepthGuard {
    Parser* p;
    explicit DepthGuard(Parser* parser) : p(parser) {
      if (++p->depth_ > kMaxNestingDepth) p->TooDeep();
    }
    ~DepthGuard() { p->depth_--; }
  };

  // ---- identifiers and types ----
  Ident* ParseIdent();
  void ParseIdentList();
  Expr* ParseType();
  Expr* ParseTypeName(Ident* ident);
  Expr* ParseQualifiedIdent(Ident* ident);
  Expr* ParseTypeInstance(Expr* typ);
  Expr* ParseArrayType(Pos lbrack, Expr* len);
  void ParseArrayFieldOrTypeInstance(Ident* x, Ident** name, Expr** typ);
  Field* ParseFieldDecl();
  StructType* ParseStructType();
  StarExpr* ParsePointerType();
  Expr* ParseDotsType();
  struct Param {
    Ident* name;
    Expr* typ;
  };
  Param ParseParamDecl(Ident* name, bool typeSetsOk);
  List<Field*> ParseParameterList(Ident* name0, Expr* typ0, Tok closing);
  void ParseParameters(bool acceptTParams, FieldList** tparams, FieldList** params);
  FieldList* ParseResult();
  FuncType* ParseFuncType();
  Field* ParseMethodSpec();
  Expr* EmbeddedElem(Expr* x);
  Expr* EmbeddedTerm();
  InterfaceType* ParseInterfaceType();
  MapType* ParseMapType();
  ChanType* ParseChanType();
  Expr* TryIdentOrType();

  // ---- expressions ----
  Expr* CheckExpr(Expr* x);
  Expr* CheckExprOrType(Expr* x);
  Expr* ParseFuncTypeOrLit();
  Expr* ParseOperand();
  Expr* ParseSelector(Expr* x);
  Expr* ParseTypeAssertion(Expr* x);
  Expr* ParseIndexOrSliceOrInstance(Expr* x);
  CallExpr* ParseCallOrConversion(Expr* fun);
  Expr* ParseValue();
  Expr* ParseElement();
  CompositeLit* ParseLiteralValue(Expr* type);
  Expr* ParsePrimaryExpr(Expr* x);
  Expr* ParseUnaryExpr();
  Expr* ParseBinaryExpr(Expr* x, int prec1);
  Expr* ParseExpr() { return ParseBinaryExpr(nullptr, 1); }
  Expr* ParseRhs() {
    // Saved and put back rather than cleared, since right sides nest: the operand may hold a
    // function literal whose statements change the flag for themselves.
    bool old = inRhs_;
    inRhs_ = true;
    Expr* x = CheckExpr(ParseExpr());
    inRhs_ = old;
    return x;
  }
  Expr* ParseRhsOrType() {
    bool old = inRhs_;
    inRhs_ = true;
    Expr* x = CheckExprOrType(ParseExpr());
    inRhs_ = old;
    return x;
  }
  void ParseExprList();
  // An expression list on the left (inRhs false) or right of an assignment.
  void ParseList(bool inRhs) {
    bool old = inRhs_;
    inRhs_ = inRhs;
    ParseExprList();
    inRhs_ = old;
  }
  // On the right of an assignment a stray "=" is taken for "==".
  Tok BinaryTok() const { return inRhs_ && tok_ == Tok::Assign ? Tok::Eql : tok_; }

  // ---- statements ----
  Stmt* ParseSimpleStmt(SimpleMode mode, bool* isRange);
  CallExpr* ParseCallExpr(const char* callType);
  Stmt* ParseGoStmt();
  Stmt* ParseDeferStmt();
  Stmt* ParseReturnStmt();
  Stmt* ParseBranchStmt(Tok t);
  Expr* MakeExpr(Stmt* s, std::string_view want);
  void ParseIfHeader(Stmt** init, Expr** cond);
  IfStmt* ParseIfStmt();
  CaseClause* ParseCaseClause(bool typeSwitch);
  bool IsTypeSwitchGuard(Stmt* s);
  Stmt* ParseSwitchStmt();
  CommClause* ParseCommClause();
  Stmt* ParseSelectStmt();
  Stmt* ParseForStmt();
  Stmt* ParseStmt();
  void ParseStmtList();
  BlockStmt* ParseBlockStmt();

  // ---- declarations ----
  Spec* ParseImportSpec(CommentGroup* doc);
  Spec* ParseValueSpec(CommentGroup* doc, Tok keyword, int iota);
  Spec* ParseTypeSpec(CommentGroup* doc);
  void ParseGenericType(TypeSpec* spec, Pos lbrack, Ident* name0, Expr* typ0);
  GenDecl* ParseGenDecl(Tok keyword);
  FuncDecl* ParseFuncDecl();
  Decl* ParseDecl();

  Arena& a_;
  std::string_view src_;
  const std::vector<Pos>& lines_;
  // Declared before scanner_, whose constructor receives its address; members are initialized in
  // the order of their declaration.
  std::vector<SourceError> errors_;
  Scanner scanner_;
  bool allErrors_;

  Tok tok_ = Tok::Illegal;
  Pos pos_ = kNoPos;
  std::string_view lit_;

  // Both describe the current token: the comment group that ends on the line right above it, and
  // the group that closed the line of the token before. The following Next clears them, so a
  // caller that wants one has to read it before moving on.
  CommentGroup* leadComment_ = nullptr;
  CommentGroup* lineComment_ = nullptr;
  std::vector<CommentGroup*> comments_;
  std::vector<ImportSpec*> imports_;
  std::vector<Node*> stack_;
  // Works like stack_, for parameters: a function type inside a parameter pushes above the entries
  // of the outer list and cuts back to its own mark when done.
  std::vector<Param> params_;

  size_t lineCursor_ = 0;
  // Below zero in the header of an if, switch or for, where "{" after a name opens the block.
  // Brackets, parentheses and function literals add one, so composite literals are possible inside
  // them: in "if f(T{}) {" the level rises from -1 to 0 within the call.
  int exprLev_ = 0;
  bool inRhs_ = false;
  int depth_ = 0;
  // Where Advance last stopped, and how often it has stopped there again. Together they keep error
  // recovery from circling at one token.
  Pos syncPos_ = kNoPos;
  int syncCnt_ = 0;
};

// ---------------------------------------------------------------- tokens

// A comment's text loses its carriage returns, so that a file saved with
// CRLF line ends prints as one with LF. In a block comment a return between
// "*" and "/" stays: without it the comment would end early.
std::string_view Parser::WithoutCarriageReturns(std::string_view lit) {
  if (lit.find('\r') == std::string_view::npos) return lit;
  std::string out;
  out.reserve(lit.size());
  const bool block = lit.size() > 1 && lit[1] == '*';
  for (size_t j = 0; j < lit.size(); ++j) {
    const char ch = lit[j];
    if (ch != '\r' || (block && out.size() > 2 && out.back() == '*' && j + 1 < lit.size() && lit[j + 1] == '/')) {
      out.push_back(ch);
    }
  }
  // The tree keeps a view of this text, so it has to live in the arena; out ends with the call.
  const char* kept = a_.CopyArray(out.data(), out.size());
  return {kept, out.size()};
}

// Collects comments as long as the next one starts at most n lines below the end of the last. With
// n = 0 it has to start on the same line; with n = 1 the next line will do, and a blank line ends
// the group. The callers enter with a comment as the current token, so the group is not empty.
CommentGroup* Parser::ConsumeCommentGroup(int n, int* endline) {
  size_t mark = Mark();
  *endline = Line(pos_);
  while (tok_ == Tok::Comment && Line(pos_) <= *endline + n) {
    auto* c = Make<Comment>();
    c->slash = pos_;
    // The stored text may be shorter than the token, so the end line below is worked out from
    // lit_, whose length matches the source offsets.
    c->text = WithoutCarriageReturns(lit_);
    *endline = Line(pos_ + static_cast<Pos>(lit_.size()) - 1);
    stack_.push_back(c);
    Next0();
  }
  auto* g = Make<CommentGroup>();
  g->list = Take<Comment>(mark);
  comments_.push_back(g);
  return g;
}

void Parser::Next() {
  leadComment_ = nullptr;
  lineComment_ = nullptr;
  // Before the first token pos_ is kNoPos, which Line maps to 0, so a comment that opens the file
  // isn't taken for a trailing one.
  Pos prev = pos_;
  Next0();
  if (tok_ != Tok::Comment) return;
  CommentGroup* comment = nullptr;
  int endline = 0;
  if (Line(pos_) == Line(prev)) {
    // A comment on the line of the previous token ends that line.
    comment = ConsumeCommentGroup(0, &endline);
    if (Line(pos_) != endline || tok_ == Tok::Eof) lineComment_ = comment;
  }
  // If no further comment follows, endline + 1 is 0, which matches no line of a token, and a
  // trailing comment does not become the lead comment of what comes next.
  endline = -1;
  while (tok_ == Tok::Comment) comment = ConsumeCommentGroup(1, &endline);
  // Of several groups the last one counts, provided the token stands on the line right after it.
  // With a blank line between, the group is kept in comments_ but attached to nothing.
  if (endline + 1 == Line(pos_)) leadComment_ = comment;
}

// ---------------------------------------------------------------- errors

void Parser::Error(Pos pos, std::string msg) {
  // Without allErrors, an error on the same line as the last recorded one is dropped, and once
  // eleven errors are stored the next one on another line ends the parse.
  if (!allErrors_) {
    size_t n = errors_.size();
    if (n > 0 && Line(errors_.back().pos) == Line(pos)) return;
    if (n > 10) throw Bailout{};
  }
  errors_.push_back({pos, std::move(msg)});
}

void Parser::ErrorExpected(Pos pos, std::string_view what) {
  std::string msg = "expected ";
  msg += what;
  // What was found is added just for errors at the current token, since tok_ and lit_ describe no
  // other place. A semicolon that stands for a line end is shown as a newline, because the user
  // typed no semicolon there.
  if (pos == pos_) {
    if (tok_ == Tok::Semicolon && lit_ == "\n") {
      msg += ", found newline";
    } else if (IsLiteral(tok_)) {
      msg += ", found ";
      msg += lit_;
    } else {
      msg += ", found '";
      msg += TokString(tok_);
      msg += "'";
    }
  }
  Error(pos, std::move(msg));
}

// Consumes the current token even when it is the wrong one, which keeps the parser moving, and
// returns its position in both cases. The result therefore does not tell whether the token was
// there.
Pos Parser::Expect(Tok t) {
  Pos p = pos_;
  if (tok_ != t) ErrorExpected(p, "'" + std::string(TokString(t)) + "'");
  Next();
  return p;
}

// Differs from Expect in returning kNoPos for a missing token, so a block whose "}" is absent can
// be told from a closed one.
Pos Parser::Expect2(Tok t) {
  Pos p = kNoPos;
  if (tok_ == t) {
    p = pos_;
  } else {
    ErrorExpected(pos_, "'" + std::string(TokString(t)) + "'");
  }
  Next();
  return p;
}

Pos Parser::ExpectClosing(Tok t, std::string_view context) {
  // A newline here means that the last element lacks its comma. Skipping it lets the closing token
  // on the next line match, so one error is reported instead of two.
  if (tok_ != t && tok_ == Tok::Semicolon && lit_ == "\n") {
    Error(pos_, "missing ',' before newline in " + std::string(context));
    Next();
  }
  return Expect(t);
}

// A ")" or "}" may stand in for the semicolon and is left for the enclosing construct. A comma is
// skipped as a mistyped semicolon; after other tokens parsing resumes at the next statement
// keyword. Specs and fields read lineComment_ right after this call, because the Next made here
// sets it to the comment at the end of their line.
void Parser::ExpectSemi() {
  if (tok_ == Tok::RParen || tok_ == Tok::RBrace) return;
  switch (tok_) {
    case Tok::Comma:
      ErrorExpected(pos_, "';'");
      Next();
      break;
    case Tok::Semicolon: Next(); break;
    default:
      ErrorExpected(pos_, "';'");
      Advance(InStmtStart);
      break;
  }
}

// True tells the caller to skip one token and go on with the list. After a missing comma that
// skips the wrong token itself, which also guarantees progress; false means that the list has
// ended at follow.
bool Parser::AtComma(std::string_view context, Tok follow) {
  if (tok_ == Tok::Comma) return true;
  if (tok_ != follow) {
    std::string msg = "missing ','";
    if (tok_ == Tok::Semicolon && lit_ == "\n") msg += " before newline";
    Error(pos_, msg + " in " + std::string(context));
    return true;  // as if the comma were there
  }
  return false;
}

template <typename Pred>
void Parser::Advance(Pred inSet) {
  for (; tok_ != Tok::Eof; Next()) {
    if (inSet(tok_)) {
      // Stop at a synchronization token unless we stopped at this very one
      // too often already: then skip it, so that parsing makes progress.
      if (pos_ == syncPos_ && syncCnt_ < 10) {
        // The first stop at a position sets the count to 0, so ten more are granted there before
        // the token is skipped.
        syncCnt_++;
        return;
      }
      if (pos_ > syncPos_) {
        syncPos_ = pos_;
        syncCnt_ = 0;
        return;
      }
    }
  }
}

// ---------------------------------------------------------------- types

Ident* Parser::ParseIdent() {
  // Yields a node even on a mismatch: the name is then "_", placed at the offending token, which
  // Expect has consumed. Callers need no null check.
  Pos p = pos_;
  std::string_view name = "_";
  if (tok_ == Tok::Ident) {
    name = lit_;
    Next();
  } else {
    Expect(Tok::Ident);
  }
  return NewIdent(p, name);
}

void Parser::ParseIdentList() {
  stack_.push_back(ParseIdent());
  while (tok_ == Tok::Comma) {
    Next();
    stack_.push_back(ParseIdent());
  }
}

// For places where a type is required. Without one it reports the error, skips to a token that can
// end an expression and returns a BadExpr over the gap, so the result is not null, unlike that of
// TryIdentOrType.
Expr* Parser::ParseType() {
  Expr* t = TryIdentOrType();
  if (t == nullptr) {
    Pos p = pos_;
    ErrorExpected(p, "type");
    Advance(InExprEnd);
    return NewBad(p, pos_);
  }
  return t;
}

// ident is passed in when the caller had to read a name before it could tell a field or parameter
// name from a type; null means that the name is still to be read.
Expr* Parser::ParseTypeName(Ident* ident) {
  if (ident == nullptr) ident = ParseIdent();
  if (tok_ == Tok::Period) {
    Next();
    auto* s = Make<SelectorExpr>();
    s->x = ident;
    s->sel = ParseIdent();
    return s;
  }
  return ident;
}

Expr* Parser::ParseQualifiedIdent(Ident* ident) {
  Expr* t = ParseTypeName(ident);
  if (tok_ == Tok::LBrack) t = ParseTypeInstance(t);
  return t;
}

Expr* Parser::ParseTypeInstance(Expr* typ) {
  Pos opening = Expect(Tok::LBrack);
  size_t mark = Mark();
  exprLev_++;
  while (tok_ != Tok::RBrack && tok_ != Tok::Eof) {
    stack_.push_back(ParseType());
    if (!AtComma("type argument list", Tok::RBrack)) break;
    Next();
  }
  exprLev_--;
  Pos closing = ExpectClosing(Tok::RBrack, "type argument list");
  List<Expr*> args = Take<Expr>(mark);
  // For T[] the type is kept in an index node, with a BadExpr in place of the missing argument.
  if (args.empty()) {
    ErrorExpected(closing, "type argument list");
    auto* ix = Make<IndexExpr>();
    ix->x = typ;
    ix->lbrack = opening;
    ix->index = NewBad(opening + 1, closing);
    ix->rbrack = closing;
    return ix;
  }
  // One argument gives an IndexExpr, the same node as for an array index, because T[A] and a[i]
  // look alike to the parser. Two or more give an IndexListExpr.
  if (args.size == 1) {
    auto* ix = Make<IndexExpr>();
    ix->x = typ;
    ix->lbrack = opening;
    ix->index = args[0];
    ix->rbrack = closing;
    return ix;
  }
  auto* il = Make<IndexListExpr>();
  il->x = typ;
  il->lbrack = opening;
  il->indices = args;
  il->rbrack = closing;
  return il;
}

// Continues after "[", which the caller has consumed. ParseTypeSpec passes a length it has already
// read; otherwise "...", an expression or nothing may follow, and nothing leaves len null, which
// denotes a slice.
Expr* Parser::ParseArrayType(Pos lbrack, Expr* len) {
  if (len == nullptr) {
    exprLev_++;
    if (tok_ == Tok::Ellipsis) {
      auto* e = Make<Ellipsis>();
      e->ellipsis = pos_;
      len = e;
      Next();
    } else if (tok_ != Tok::RBrack) {
      len = ParseRhs();
    }
    exprLev_--;
  }
  if (tok_ == Tok::Comma) {
    Error(pos_, "unexpected comma; expecting ]");
    Next();
  }
  Expect(Tok::RBrack);
  auto* t = Make<ArrayType>();
  t->lbrack = lbrack;
  t->len = len;
  t->elt = ParseType();
  return t;
}

// After a name and "[": either the name of a field or parameter followed by
// an array or slice type, or a generic type instantiated with arguments.
void Parser::ParseArrayFieldOrTypeInstance(Ident* x, Ident** name, Expr** typ) {
  Pos lbrack = Expect(Tok::LBrack);
  // With nothing between the brackets this is a slice type, so x has to be a name.
  if (tok_ == Tok::RBrack) {
    Next();
    auto* t = Make<ArrayType>();
    t->lbrack = lbrack;
    t->elt = ParseType();
    *name = x;
    *typ = t;
    return;
  }
  size_t mark = Mark();
  exprLev_++;
  if (tok_ == Tok::Ellipsis) {
    auto* e = Make<Ellipsis>();
    e->ellipsis = pos_;
    Next();
    stack_.push_back(e);
  } else {
    // The first entry may be a length or a type argument, so both are accepted; after a comma a
    // type has to follow.
    stack_.push_back(ParseRhsOrType());
  }
  while (tok_ == Tok::Comma) {
    Next();
    if (tok_ == Tok::RBrack) break;
    stack_.push_back(ParseType());
  }
  exprLev_--;
  Pos rbrack = Expect(Tok::RBrack);
  List<Expr*> args = Take<Expr>(mark);
  // With a single entry, what follows "]" decides. In "a [n]int" a type follows, so a is a name
  // and n a length; in "G[T]" none does, so the whole is an instantiated type and there is no
  // name.
  if (args.size == 1) {
    if (Expr* elt = TryIdentOrType()) {
      auto* t = Make<ArrayType>();
      t->lbrack = lbrack;
      t->len = args[0];
      t->elt = elt;
      *name = x;
      *typ = t;
      return;
    }
    auto* ix = Make<IndexExpr>();
    ix->x = x;
    ix->lbrack = lbrack;
    ix->index = args[0];
    ix->rbrack = rbrack;
    *name = nullptr;
    *typ = ix;
    return;
  }
  auto* il = Make<IndexListExpr>();
  il->x = x;
  il->lbrack = lbrack;
  il->indices = args;
  il->rbrack = rbrack;
  *name = nullptr;
  *typ = il;
}

Field* Parser::ParseFieldDecl() {
  // Has to be read before the first token is consumed, since Next clears it.
  CommentGroup* doc = leadComment_;
  size_t mark = Mark();
  Expr* typ = nullptr;
  switch (tok_) {
    case Tok::Ident: {
      Ident* name = ParseIdent();
      // A lone name before one of these tokens is an embedded type, possibly qualified as in
      // pkg.T. Before other tokens it is the first field name.
      if (tok_ == Tok::Period || tok_ == Tok::String || tok_ == Tok::Semicolon ||
          tok_ == Tok::RBrace) {
        typ = tok_ == Tok::Period ? ParseQualifiedIdent(name) : name;
      } else {
        stack_.push_back(name);
        while (tok_ == Tok::Comma) {
          Next();
          stack_.push_back(ParseIdent());
        }
        // After "a, b" a bracket can just begin an array or slice type; with a single name it may
        // also hold the arguments of an embedded generic type.
        if (Mark() - mark == 1 && tok_ == Tok::LBrack) {
          Ident* n = nullptr;
          ParseArrayFieldOrTypeInstance(name, &n, &typ);
          // The name proved to be part of an embedded type, so it must not stay among the field
          // names.
          if (n == nullptr) stack_.resize(mark);
        } else {
          typ = ParseType();
        }
      }
      break;
    }
    case Tok::Mul: {
      auto* s = Make<StarExpr>();
      s->star = pos_;
      Next();
      if (tok_ == Tok::LParen) {
        Error(pos_, "cannot parenthesize embedded type");
        s->x = ParseType();
      } else {
        s->x = ParseQualifiedIdent(nullptr);
      }
      typ = s;
      break;
    }
    case Tok::LParen: {
      typ = ParseType();
      break;
    }
    default: {
      Pos p = pos_;
      ErrorExpected(p, "field name or embedded type");
      Advance(InExprEnd);
      typ = NewBad(p, pos_);
      break;
    }
  }
  auto* f = Make<Field>();
  f->doc = doc;
  f->names = Take<Ident>(mark);
  f->type = typ;
  if (tok_ == Tok::String) {
    auto* tag = Make<BasicLit>();
    tag->valuePos = pos_;
    tag->tok = Tok::String;
    tag->value = lit_;
    Next();
    f->tag = tag;
  }
  ExpectSemi();
  f->comment = lineComment_;
  return f;
}

StructType* Parser::ParseStructType() {
  auto* st = Make<StructType>();
  st->structPos = Expect(Tok::Struct);
  auto* fl = Make<FieldList>();
  fl->opening = Expect(Tok::LBrace);
  size_t mark = Mark();
  while (tok_ == Tok::Ident || tok_ == Tok::Mul || tok_ == Tok::LParen) {
    Pos before = pos_;
    stack_.push_back(ParseFieldDecl());
    // A field that consumed nothing would be parsed again without end, so one token is skipped.
    if (pos_ == before) Next();
  }
  fl->list = Take<Field>(mark);
  fl->closing = Expect(Tok::RBrace);
  st->fields = fl;
  return st;
}

StarExpr* Parser::ParsePointerType() {
  auto* s = Make<StarExpr>();
  s->star = Expect(Tok::Mul);
  s->x = ParseType();
  return s;
}

Expr* Parser::ParseDotsType() {
  auto* e = Make<Ellipsis>();
  e->ellipsis = Expect(Tok::Ellipsis);
  e->elt = ParseType();
  return e;
}

// Reads one entry without knowing whether the list has names: a lone name comes back with typ
// null, a bare type with name null, and ParseParameterList settles later what the lone names mean.
// typeSetsOk is passed for type parameters, where terms such as ~T and A|B are allowed.
Parser::Param Parser::ParseParamDecl(Ident* name, bool typeSetsOk) {
  Param f{nullptr, nullptr};
  if (name == nullptr && typeSetsOk && tok_ == Tok::Tilde) {
    f.typ = EmbeddedElem(nullptr);
    return f;
  }
  if (name != nullptr || tok_ == Tok::Ident) {
    f.name = name != nullptr ? name : ParseIdent();
    switch (tok_) {
      case Tok::Ident: case Tok::Mul: case Tok::Arrow: case Tok::Func: case Tok::Chan:
      case Tok::Map: case Tok::Struct: case Tok::Interface: case Tok::LParen:
        f.typ = ParseType();
        break;
      case Tok::LBrack:
        // Sets f.name to null when the brackets hold type arguments and the name belongs to the
        // type.
        ParseArrayFieldOrTypeInstance(f.name, &f.name, &f.typ);
        break;
      case Tok::Ellipsis: f.typ = ParseDotsType(); break;
      case Tok::Period:
        f.typ = ParseQualifiedIdent(f.name);
        f.name = nullptr;
        break;
      case Tok::Tilde:
        if (typeSetsOk) {
          f.typ = EmbeddedElem(nullptr);
          return f;
        }
        break;
      case Tok::Or:
        if (typeSetsOk) {
          // In A|B the name is the first term of a union and not the name of a parameter.
          f.typ = EmbeddedElem(f.name);
          f.name = nullptr;
          return f;
        }
        break;
      default: break;
    }
  } else {
    switch (tok_) {
      case Tok::Mul: case Tok::Arrow: case Tok::Func: case Tok::LBrack: case Tok::Chan:
      case Tok::Map: case Tok::Struct: case Tok::Interface: case Tok::LParen:
        f.typ = ParseType();
        break;
      case Tok::Ellipsis: f.typ = ParseDotsType(); break;
      default:
        ErrorExpected(pos_, "')'");
        Advance(InExprEnd);
        break;
    }
  }
  // A union can go on behind a type that was just read, as in P []int|string, where ParseType
  // stops at the bar.
  if (typeSetsOk && tok_ == Tok::Or && f.typ != nullptr) f.typ = EmbeddedElem(f.typ);
  return f;
}

// name0 and typ0 hold what the caller has already read of the first entry. Entries are collected
// first and interpreted afterwards, since in "a, b int" nothing shows that a is a name until int
// is reached.
List<Field*> Parser::ParseParameterList(Ident* name0, Expr* typ0, Tok closing) {
  bool tparams = closing == Tok::RBrack;
  // Mixed named and unnamed parameters are reported where the list begins.
  Pos listStart = name0 != nullptr ? name0->namePos : pos_;
  size_t pmark = params_.size();
  int named = 0;
  while (name0 != nullptr || (tok_ != closing && tok_ != Tok::Eof)) {
    Pos before = pos_;
    Param par;
    if (typ0 != nullptr) {
      par = {name0, typ0};
      if (tparams && tok_ == Tok::Or) par.typ = EmbeddedElem(par.typ);
    } else {
      par = ParseParamDecl(name0, tparams);
    }
    name0 = nullptr;
    typ0 = nullptr;
    if (par.name != nullptr || par.typ != nullptr) {
      params_.push_back(par);
      if (par.name != nullptr && par.typ != nullptr) named++;
    }
    if (!AtComma("parameter list", closing)) break;
    Next();
    if (pos_ == before) Next();
  }
  size_t n = params_.size() - pmark;
  size_t mark = Mark();
  if (n == 0) {
    params_.resize(pmark);
    return Take<Field>(mark);
  }
  // Stays valid to the end, because nothing is pushed onto params_ from here on.
  Param* ps = params_.data() + pmark;
  if (named == 0) {
    // Types only: names stand for type names.
    for (size_t i = 0; i < n; i++) {
      if (ps[i].typ == nullptr) {
        ps[i].typ = ps[i].name;
        ps[i].name = nullptr;
      }
    }
    if (tparams) Error(NodePos(ps[0].typ), "all type parameters must be named");
  } else if (named != static_cast<int>(n)) {
    // Some names without a type take the type that follows them.
    Expr* typ = nullptr;
    Pos errPos = kNoPos;
    // Goes from back to front so that a lone name finds the type to its right: in "a, b int, c
    // string" b has int of its own and a takes it over. A type without a name gets the name "_"
    // and a trailing name without a type gets a BadExpr; both set errPos, so the last one found,
    // the leftmost, is reported.
    for (size_t k = n; k-- > 0;) {
      Param& par = ps[k];
      if (par.typ != nullptr) {
        typ = par.typ;
        if (par.name == nullptr) {
          errPos = NodePos(typ);
          par.name = NewIdent(errPos, "_");
        }
      } else if (typ != nullptr) {
        par.typ = typ;
      } else {
        errPos = NodePos(par.name);
        par.typ = NewBad(errPos, pos_);
      }
    }
    if (errPos != kNoPos) {
      if (tparams) {
        Error(errPos, "all type parameters must be named");
      } else {
        Error(listStart, "mixed named and unnamed parameters");
      }
    }
  }
  if (named == 0) {
    for (size_t i = 0; i < n; i++) {
      auto* f = Make<Field>();
      f->type = ps[i].typ;
      stack_.push_back(f);
    }
  } else {
    size_t i = 0;
    while (i < n) {
      size_t j = i;
      size_t nmark = Mark();
      // Compares pointers, not the text of types: "a, b int" shares one type node and becomes a
      // single field with two names, while "a int, b int" has two nodes and gives two fields.
      while (j < n && ps[j].typ == ps[i].typ) {
        stack_.push_back(ps[j].name);
        j++;
      }
      auto* f = Make<Field>();
      f->names = Take<Ident>(nmark);
      f->type = ps[i].typ;
      stack_.push_back(f);
      i = j;
    }
  }
  params_.resize(pmark);
  return Take<Field>(mark);
}

void Parser::ParseParameters(bool acceptTParams, FieldList** tparams, FieldList** params) {
  if (acceptTParams && tok_ == Tok::LBrack) {
    auto* tl = Make<FieldList>();
    tl->opening = pos_;
    Next();
    tl->list = ParseParameterList(nullptr, nullptr, Tok::RBrack);
    tl->closing = Expect(Tok::RBrack);
    // For an empty list *tparams is not written, so the callers pass a pointer that is null
    // beforehand and read null as "no type parameters".
    if (tl->list.empty()) {
      Error(tl->closing, "empty type parameter list");
    } else {
      *tparams = tl;
    }
  }
  auto* pl = Make<FieldList>();
  pl->opening = Expect(Tok::LParen);
  if (tok_ != Tok::RParen) pl->list = ParseParameterList(nullptr, nullptr, Tok::RParen);
  pl->closing = Expect(Tok::RParen);
  *params = pl;
}

FieldList* Parser::ParseResult() {
  if (tok_ == Tok::LParen) {
    // Needed for the signature alone; with acceptTParams false it is not written.
    FieldList* tp = nullptr;
    FieldList* results = nullptr;
    ParseParameters(false, &tp, &results);
    return results;
  }
  if (Expr* t = TryIdentOrType()) {
    auto* f = Make<Field>();
    f->type = t;
    auto* fl = Make<FieldList>();
    // A lone result type gets a field list of one, so results have the same form with and without
    // parentheses. No parentheses were read, so opening and closing keep their initial values.
    auto** data = static_cast<Field**>(a_.Allocate(sizeof(Field*), alignof(Field*)));
    data[0] = f;
    fl->list.data = data;
    fl->list.size = 1;
    return fl;
  }
  return nullptr;
}

FuncType* Parser::ParseFuncType() {
  auto* ft = Make<FuncType>();
  ft->funcPos = Expect(Tok::Func);
  ParseParameters(true, &ft->typeParams, &ft->params);
  // The parameters are parsed first and refused afterwards, so the reader gets one clear error and
  // the signature behind them is still understood.
  if (ft->typeParams != nullptr) {
    Error(ft->typeParams->opening, "function type must have no type parameters");
  }
  ft->results = ParseResult();
  return ft;
}

Expr* Parser::EmbeddedTerm() {
  if (tok_ == Tok::Tilde) {
    auto* u = Make<UnaryExpr>();
    u->opPos = pos_;
    u->op = Tok::Tilde;
    Next();
    u->x = ParseType();
    return u;
  }
  Expr* t = TryIdentOrType();
  if (t == nullptr) {
    Pos p = pos_;
    ErrorExpected(p, "~ term or type");
    Advance(InExprEnd);
    return NewBad(p, pos_);
  }
  return t;
}

// Builds a union from the left, so A|B|C becomes (A|B)|C. x is the first term if the caller has
// read it already, or null.
Expr* Parser::EmbeddedElem(Expr* x) {
  if (x == nullptr) x = EmbeddedTerm();
  while (tok_ == Tok::Or) {
    auto* b = Make<BinaryExpr>();
    b->x = x;
    b->opPos = pos_;
    b->op = Tok::Or;
    Next();
    b->y = EmbeddedTerm();
    x = b;
  }
  return x;
}

// The token after the name shows what it is: "." makes a qualified embedded type, "(" a method,
// "[" a generic type or a method with type parameters, and anything else an embedded type. The
// name goes onto stack_ for methods alone, so an embedded element ends up with empty names.
Field* Parser::ParseMethodSpec() {
  CommentGroup* doc = leadComment_;
  size_t mark = Mark();
  Expr* typ = nullptr;
  Ident* x = ParseIdent();
  if (tok_ == Tok::Period) {
    typ = EmbeddedElem(ParseQualifiedIdent(x));
  } else if (tok_ == Tok::LParen) {
    stack_.push_back(x);
    auto* ft = Make<FuncType>();
    FieldList* tp = nullptr;
    ParseParameters(false, &tp, &ft->params);
    ft->results = ParseResult();
    typ = ft;
  } else if (tok_ == Tok::LBrack) {
    Pos lbrack = pos_;
    Next();
    exprLev_++;
    Expr* first = ParseRhsOrType();
    exprLev_--;
    // In m[T any] an identifier is followed by neither a comma nor "]", which marks a parameter
    // list; G[T] and G[T, U] are type arguments.
    if (auto* name0 = As<Ident>(first);
        name0 != nullptr && tok_ != Tok::Comma && tok_ != Tok::RBrack) {
      // A method with type parameters: not allowed, but parsed as such.
      auto* tl = Make<FieldList>();
      tl->opening = lbrack;
      tl->list = ParseParameterList(name0, nullptr, Tok::RBrack);
      tl->closing = Expect(Tok::RBrack);
      Error(lbrack, "interface method must have no type parameters");
      stack_.push_back(x);
      auto* ft = Make<FuncType>();
      ft->typeParams = tl;
      FieldList* tp = nullptr;
      ParseParameters(false, &tp, &ft->params);
      ft->results = ParseResult();
      typ = ft;
    } else {
      size_t amark = Mark();
      stack_.push_back(first);
      exprLev_++;
      while (tok_ == Tok::Comma) {
        Next();
        if (tok_ == Tok::RBrack) break;
        stack_.push_back(ParseType());
      }
      exprLev_--;
      Pos rbrack = ExpectClosing(Tok::RBrack, "type argument list");
      List<Expr*> args = Take<Expr>(amark);
      if (args.size == 1) {
        auto* ix = Make<IndexExpr>();
        ix->x = x;
        ix->lbrack = lbrack;
        ix->index = args[0];
        ix->rbrack = rbrack;
        typ = ix;
      } else {
        auto* il = Make<IndexListExpr>();
        il->x = x;
        il->lbrack = lbrack;
        il->indices = args;
        il->rbrack = rbrack;
        typ = il;
      }
      typ = EmbeddedElem(typ);
    }
  } else {
    typ = EmbeddedElem(x);
  }
  ExpectSemi();
  auto* f = Make<Field>();
  f->doc = doc;
  f->names = Take<Ident>(mark);
  f->type = typ;
  f->comment = lineComment_;
  return f;
}

InterfaceType* Parser::ParseInterfaceType() {
  auto* it = Make<InterfaceType>();
  it->interfacePos = Expect(Tok::Interface);
  auto* fl = Make<FieldList>();
  fl->opening = Expect(Tok::LBrace);
  size_t mark = Mark();
  // Ends when TryIdentOrType returns null, which is how the closing brace is met.
  for (;;) {
    Pos before = pos_;
    if (tok_ == Tok::Ident) {
      stack_.push_back(ParseMethodSpec());
    } else if (tok_ == Tok::Tilde) {
      auto* f = Make<Field>();
      f->type = EmbeddedElem(nullptr);
      ExpectSemi();
      f->comment = lineComment_;
      stack_.push_back(f);
    } else if (Expr* t = TryIdentOrType()) {
      auto* f = Make<Field>();
      f->type = EmbeddedElem(t);
      ExpectSemi();
      f->comment = lineComment_;
      stack_.push_back(f);
    } else {
      break;
    }
    if (pos_ == before) Next();
  }
  fl->list = Take<Field>(mark);
  fl->closing = Expect(Tok::RBrace);
  it->methods = fl;
  return it;
}

MapType* Parser::ParseMapType() {
  auto* m = Make<MapType>();
  m->mapPos = Expect(Tok::Map);
  Expect(Tok::LBrack);
  m->key = ParseType();
  Expect(Tok::RBrack);
  m->value = ParseType();
  return m;
}

ChanType* Parser::ParseChanType() {
  auto* c = Make<ChanType>();
  c->begin = pos_;
  // With the arrow behind the keyword, chan<- T, it is a send channel; with the arrow in front,
  // <-chan T, a receive channel. A plain chan T leaves dir and arrow as Make set them up.
  if (tok_ == Tok::Chan) {
    Next();
    if (tok_ == Tok::Arrow) {
      c->arrow = pos_;
      Next();
      c->dir = kChanSend;
    }
  } else {
    c->arrow = Expect(Tok::Arrow);
    Expect(Tok::Chan);
    c->dir = kChanRecv;
  }
  c->value = ParseType();
  return c;
}

Expr* Parser::TryIdentOrType() {
  // Nested types such as [][]T come back through here, so this guard bounds their depth.
  DepthGuard guard(this);
  switch (tok_) {
    case Tok::Ident: {
      Expr* t = ParseTypeName(nullptr);
      if (tok_ == Tok::LBrack) t = ParseTypeInstance(t);
      return t;
    }
    case Tok::LBrack: {
      Pos lbrack = Expect(Tok::LBrack);
      return ParseArrayType(lbrack, nullptr);
    }
    case Tok::Struct: return ParseStructType();
    case Tok::Mul: return ParsePointerType();
    case Tok::Func: return ParseFuncType();
    case Tok::Interface: return ParseInterfaceType();
    case Tok::Map: return ParseMapType();
    case Tok::Chan:
    case Tok::Arrow: return ParseChanType();
    case Tok::LParen: {
      auto* p = Make<ParenExpr>();
      p->lparen = pos_;
      Next();
      p->x = ParseType();
      p->rparen = Expect(Tok::RParen);
      return p;
    }
    // Nothing has been consumed at this point, so the caller can try the same token as something
    // else or treat the type as absent.
    default: return nullptr;
  }
}

// ---------------------------------------------------------------- expressions

Expr* Parser::CheckExpr(Expr* x) {
  // Parentheses are looked through for the test but kept in the result. A type such as []int is
  // refused, while names and selectors pass, since the syntax doesn't show whether they denote
  // types.
  switch (Unparen(x)->kind) {
    case Kind::BadExpr: case Kind::Ident: case Kind::BasicLit: case Kind::FuncLit:
    case Kind::CompositeLit: case Kind::SelectorExpr: case Kind::IndexExpr:
    case Kind::IndexListExpr: case Kind::SliceExpr: case Kind::TypeAssertExpr:
    case Kind::CallExpr: case Kind::StarExpr: case Kind::UnaryExpr: case Kind::BinaryExpr:
      return x;
    default:
      ErrorExpected(NodePos(x), "expression");
      return NewBad(NodePos(x), SafePos(NodeEnd(x)));
  }
}

Expr* Parser::CheckExprOrType(Expr* x) {
  // [...]T makes sense just in front of a composite literal. ParsePrimaryExpr builds such a
  // literal without this check, so an array type that arrives here has none.
  if (auto* t = As<ArrayType>(Unparen(x))) {
    if (auto* e = As<Ellipsis>(t->len)) {
      Error(e->ellipsis, "expected array length, found '...'");
      return NewBad(NodePos(x), SafePos(NodeEnd(x)));
    }
  }
  return x;
}

Expr* Parser::ParseFuncTypeOrLit() {
  FuncType* t = ParseFuncType();
  if (tok_ != Tok::LBrace) return t;
  // Without the extra level, a function literal in an if header would have its body parsed at -1,
  // and composite literals after a type name would be refused there.
  exprLev_++;
  auto* lit = Make<FuncLit>();
  lit->type = t;
  lit->body = ParseBlockStmt();
  exprLev_--;
  return lit;
}

Expr* Parser::ParseOperand() {
  switch (tok_) {
    case Tok::Ident: return ParseIdent();
    case Tok::Int: case Tok::Float: case Tok::Imag: case Tok::Char: case Tok::String: {
      auto* b = Make<BasicLit>();
      b->valuePos = pos_;
      b->tok = tok_;
      b->value = lit_;
      Next();
      return b;
    }
    case Tok::LParen: {
      auto* p = Make<ParenExpr>();
      p->lparen = pos_;
      Next();
      exprLev_++;
      // A type is allowed too, as in ([]int)(x).
      p->x = ParseRhsOrType();
      exprLev_--;
      p->rparen = Expect(Tok::RParen);
      return p;
    }
    case Tok::Func: return ParseFuncTypeOrLit();
    default: break;
  }
  // Names, parentheses and functions were handled above, so what remains are types such as []T or
  // map[K]V, which begin conversions and composite literals.
  if (Expr* t = TryIdentOrType()) return t;
  Pos p = pos_;
  ErrorExpected(p, "operand");
  Advance(InStmtStart);
  return NewBad(p, pos_);
}

Expr* Parser::ParseSelector(Expr* x) {
  auto* s = Make<SelectorExpr>();
  s->x = x;
  s->sel = ParseIdent();
  return s;
}

Expr* Parser::ParseTypeAssertion(Expr* x) {
  auto* t = Make<TypeAssertExpr>();
  t->x = x;
  t->lparen = Expect(Tok::LParen);
  // type stays null for x.(type), and IsTypeSwitchGuard recognizes the guard by that.
  if (tok_ == Tok::Type) {
    Next();  // x.(type)
  } else {
    t->type = ParseType();
  }
  t->rparen = Expect(Tok::RParen);
  return t;
}

Expr* Parser::ParseIndexOrSliceOrInstance(Expr* x) {
  Pos lbrack = Expect(Tok::LBrack);
  if (tok_ == Tok::RBrack) {
    // An index, slice or instantiation needs something between brackets.
    ErrorExpected(pos_, "operand");
    Pos rbrack = pos_;
    Next();
    auto* ix = Make<IndexExpr>();
    ix->x = x;
    ix->lbrack = lbrack;
    ix->index = NewBad(rbrack, rbrack);
    ix->rbrack = rbrack;
    return ix;
  }
  exprLev_++;
  Expr* index[3] = {nullptr, nullptr, nullptr};
  Pos colons[2] = {kNoPos, kNoPos};
  int ncolons = 0;
  size_t mark = Mark();
  bool isList = false;
  // May be absent before a colon, and may be a type, since x[T] can be an instantiation.
  if (tok_ != Tok::Colon) index[0] = ParseRhsOrType();
  if (tok_ == Tok::Colon) {
    // index[k] is the operand behind the k-th colon: a[1:2] fills index[0] and index[1], while
    // a[:] leaves both null. A third colon is not consumed and is reported by the Expect below.
    while (tok_ == Tok::Colon && ncolons < 2) {
      colons[ncolons] = pos_;
      ncolons++;
      Next();
      if (tok_ != Tok::Colon && tok_ != Tok::RBrack && tok_ != Tok::Eof) {
        index[ncolons] = ParseRhs();
      }
    }
  } else if (tok_ == Tok::Comma) {
    isList = true;
    stack_.push_back(index[0]);
    while (tok_ == Tok::Comma) {
      Next();
      if (tok_ != Tok::RBrack && tok_ != Tok::Eof) stack_.push_back(ParseType());
    }
  }
  exprLev_--;
  Pos rbrack = Expect(Tok::RBrack);
  if (ncolons > 0) {
    auto* s = Make<SliceExpr>();
    s->x = x;
    s->lbrack = lbrack;
    s->low = index[0];
    s->high = index[1];
    s->rbrack = rbrack;
    if (ncolons == 2) {
      s->slice3 = true;
      // Both later indices are required in a 3-index slice.
      if (index[1] == nullptr) Error(colons[0], "2nd index required in 3-index slice");
      if (index[2] == nullptr) Error(colons[1], "3rd index required in 3-index slice");
      s->max = index[2];
    }
    return s;
  }
  if (!isList) {
    auto* ix = Make<IndexExpr>();
    ix->x = x;
    ix->lbrack = lbrack;
    ix->index = index[0];
    ix->rbrack = rbrack;
    return ix;
  }
  List<Expr*> args = Take<Expr>(mark);
  // A trailing comma, as in G[T,], still makes a single index.
  if (args.size == 1) {
    auto* ix = Make<IndexExpr>();
    ix->x = x;
    ix->lbrack = lbrack;
    ix->index = args[0];
    ix->rbrack = rbrack;
    return ix;
  }
  auto* il = Make<IndexListExpr>();
  il->x = x;
  il->lbrack = lbrack;
  il->indices = args;
  il->rbrack = rbrack;
  return il;
}

CallExpr* Parser::ParseCallOrConversion(Expr* fun) {
  auto* c = Make<CallExpr>();
  c->fun = fun;
  c->lparen = Expect(Tok::LParen);
  exprLev_++;
  size_t mark = Mark();
  // Nothing may come after "...", so the loop ends once it is recorded; in f(a..., b) the b is
  // then reported by ExpectClosing.
  while (tok_ != Tok::RParen && tok_ != Tok::Eof && c->ellipsis == kNoPos) {
    Pos before = pos_;
    // Arguments can be types, as in make([]int, n).
    stack_.push_back(ParseRhsOrType());
    if (tok_ == Tok::Ellipsis) {
      c->ellipsis = pos_;
      Next();
    }
    if (!AtComma("argument list", Tok::RParen)) break;
    Next();
    if (pos_ == before) Next();
  }
  exprLev_--;
  c->args = Take<Expr>(mark);
  c->rparen = ExpectClosing(Tok::RParen, "argument list");
  return c;
}

Expr* Parser::ParseValue() {
  // Inside a composite literal the type of an element may be left out, as with the inner braces of
  // [][]int{{1}, {2}}; its type is then null.
  if (tok_ == Tok::LBrace) return ParseLiteralValue(nullptr);
  return CheckExpr(ParseExpr());
}

Expr* Parser::ParseElement() {
  Expr* x = ParseValue();
  if (tok_ == Tok::Colon) {
    auto* kv = Make<KeyValueExpr>();
    kv->key = x;
    kv->colon = pos_;
    Next();
    kv->value = ParseValue();
    return kv;
  }
  return x;
}

CompositeLit* Parser::ParseLiteralValue(Expr* type) {
  // Bare braces nest through ParseElement and ParseValue straight back to here without passing
  // another guard.
  DepthGuard guard(this);
  auto* c = Make<CompositeLit>();
  c->type = type;
  c->lbrace = Expect(Tok::LBrace);
  size_t mark = Mark();
  exprLev_++;
  while (tok_ != Tok::RBrace && tok_ != Tok::Eof) {
    Pos before = pos_;
    stack_.push_back(ParseElement());
    if (!AtComma("composite literal", Tok::RBrace)) break;
    Next();
    if (pos_ == before) Next();
  }
  exprLev_--;
  c->elts = Take<Expr>(mark);
  c->rbrace = ExpectClosing(Tok::RBrace, "composite literal");
  return c;
}

Expr* Parser::ParsePrimaryExpr(Expr* x) {
  if (x == nullptr) x = ParseOperand();
  for (int links = 1;; links++) {
    CheckChain(links);
    switch (tok_) {
      case Tok::Period: {
        Next();
        // The check fits what follows: a selector or a call may apply to a type, as in T.Method or
        // []byte(s), whereas a type assertion needs an expression.
        if (tok_ == Tok::Ident) {
          x = ParseSelector(CheckExprOrType(x));
        } else if (tok_ == Tok::LParen) {
          x = ParseTypeAssertion(CheckExpr(x));
        } else {
          Pos p = pos_;
          ErrorExpected(p, "selector or type assertion");
          if (tok_ != Tok::RBrace) Next();  // make progress
          auto* s = Make<SelectorExpr>();
          s->x = x;
          s->sel = NewIdent(p, "_");
          x = s;
        }
        break;
      }
      case Tok::LBrack: x = ParseIndexOrSliceOrInstance(CheckExpr(x)); break;
      case Tok::LParen: x = ParseCallOrConversion(CheckExprOrType(x)); break;
      case Tok::LBrace: {
        // A composite literal, unless the brace opens the block of a
        // statement header where only a plain type name stands before it.
        Expr* t = Unparen(x);
        switch (t->kind) {
          case Kind::BadExpr: case Kind::Ident: case Kind::SelectorExpr:
          case Kind::IndexExpr: case Kind::IndexListExpr:
            // In "if x == y {" the level is -1 and the brace is taken for the block's. The array,
            // struct and map types below take it as a literal even in a header, because such a
            // type can't end one.
            if (exprLev_ < 0) return x;
            break;
          case Kind::ArrayType: case Kind::StructType: case Kind::MapType: break;
          default: return x;
        }
        // The literal is built all the same, so its contents are parsed as elements and cause no
        // further errors.
        if (t != x) Error(NodePos(t), "cannot parenthesize type in composite literal");
        x = ParseLiteralValue(x);
        break;
      }
      default: return x;
    }
  }
}

Expr* Parser::ParseUnaryExpr() {
  DepthGuard guard(this);
  switch (tok_) {
    case Tok::Add: case Tok::Sub: case Tok::Not: case Tok::Xor: case Tok::And:
    case Tok::Tilde: {
      auto* u = Make<UnaryExpr>();
      u->opPos = pos_;
      u->op = tok_;
      Next();
      // The operand is again a unary expression, so in !*p the star applies first.
      u->x = CheckExpr(ParseUnaryExpr());
      return u;
    }
    case Tok::Arrow: {
      Pos arrow = pos_;
      Next();
      // Parsed before the choice is made: "<-" may receive from a channel value or begin a channel
      // type, and the kind of the operand shows which.
      Expr* x = ParseUnaryExpr();
      if (auto* ct = As<ChanType>(x)) {
        // <-chan T: the arrow belongs to the channel type.
        if (ct->dir == kChanBoth) {
          ct->begin = arrow;
          ct->arrow = arrow;
          ct->dir = kChanRecv;
        } else {
          if (ct->dir == kChanRecv) ErrorExpected(ct->arrow, "'chan'");
          ErrorExpected(arrow, "channel type");
        }
        return ct;
      }
      auto* u = Make<UnaryExpr>();
      u->opPos = arrow;
      u->op = Tok::Arrow;
      u->x = CheckExpr(x);
      return u;
    }
    case Tok::Mul: {
      auto* s = Make<StarExpr>();
      s->star = pos_;
      Next();
      // *x may be a dereference or a pointer type, so a type is accepted; StarExpr stands for
      // both.
      s->x = CheckExprOrType(ParseUnaryExpr());
      return s;
    }
    default: return ParsePrimaryExpr(nullptr);
  }
}

// Takes operators of precedence prec1 or higher in a loop and parses the right operand with prec +
// 1, so operators of equal rank group to the left: a - b - c becomes (a - b) - c. In a + b * c the
// call for the right side of "+" takes b * c as a whole. x is the left operand if the caller has
// read it already.
Expr* Parser::ParseBinaryExpr(Expr* x, int prec1) {
  if (x == nullptr) x = ParseUnaryExpr();
  for (int links = 1;; links++) {
    // Long sums of string literals are common in generated code.
    if (links > kMaxOperatorChain) TooDeep();
    Tok op = BinaryTok();
    int prec = Precedence(op);
    if (prec < prec1) return x;
    auto* b = Make<BinaryExpr>();
    b->op = op;
    // When BinaryTok has turned "=" into "==", the current token is still "=", so this Expect
    // reports the error, skips the token, and the comparison is built as if it had been written
    // properly.
    b->opPos = Expect(op);
    Expr* y = ParseBinaryExpr(nullptr, prec + 1);
    b->x = CheckExpr(x);
    b->y = CheckExpr(y);
    x = b;
  }
}

// Pushes onto stack_ and leaves the rest to the caller, who sets the mark before the call and
// takes the list after it.
void Parser::ParseExprList() {
  stack_.push_back(CheckExpr(ParseExpr()));
  while (tok_ == Tok::Comma) {
    Next();
    stack_.push_back(CheckExpr(ParseExpr()));
  }
}

// ---------------------------------------------------------------- statements

Stmt* Parser::ParseSimpleStmt(SimpleMode mode, bool* isRange) {
  *isRange = false;
  size_t mark = Mark();
  // The list comes first, with "=" left alone, and the token behind it shows what kind of
  // statement this is.
  ParseList(false);
  switch (tok_) {
    case Tok::Define: case Tok::Assign: case Tok::AddAssign: case Tok::SubAssign:
    case Tok::MulAssign: case Tok::QuoAssign: case Tok::RemAssign: case Tok::AndAssign:
    case Tok::OrAssign: case Tok::XorAssign: case Tok::ShlAssign: case Tok::ShrAssign:
    case Tok::AndNotAssign: {
      auto* as = Make<AssignStmt>();
      as->lhs = Take<Expr>(mark);
      as->tokPos = pos_;
      as->tok = tok_;
      Next();
      size_t rmark = Mark();
      if (mode == SimpleMode::RangeOk && tok_ == Tok::Range &&
          (as->tok == Tok::Define || as->tok == Tok::Assign)) {
        // The range operand is wrapped in a UnaryExpr so that it fits into an assignment;
        // ParseForStmt unwraps it when isRange comes back true.
        auto* u = Make<UnaryExpr>();
        u->opPos = pos_;
        u->op = Tok::Range;
        Next();
        u->x = ParseRhs();
        stack_.push_back(u);
        *isRange = true;
      } else {
        ParseList(true);
      }
      as->rhs = Take<Expr>(rmark);
      if (as->tok == Tok::Define) {
        for (Expr* x : as->lhs) {
          if (x->kind != Kind::Ident) ErrorExpected(NodePos(x), "identifier on left side of :=");
        }
      }
      return as;
    }
    default: break;
  }
  List<Expr*> x = Take<Expr>(mark);
  // The forms below have room for one expression, so the others are dropped after this error.
  if (x.size > 1) ErrorExpected(NodePos(x[0]), "1 expression");
  switch (tok_) {
    case Tok::Colon: {
      Pos colon = pos_;
      Next();
      if (auto* label = As<Ident>(x[0]); label != nullptr && mode == SimpleMode::LabelOk) {
        auto* ls = Make<LabeledStmt>();
        ls->label = label;
        ls->colon = colon;
        // A label may stand right before "}": ParseStmt then returns an implicit empty statement
        // for it to hold.
        ls->stmt = ParseStmt();
        return ls;
      }
      Error(colon, "illegal label declaration");
      auto* b = Make<BadStmt>();
      b->from = NodePos(x[0]);
      b->to = colon + 1;
      return b;
    }
    case Tok::Arrow: {
      auto* s = Make<SendStmt>();
      s->chan = x[0];
      s->arrow = pos_;
      Next();
      s->value = ParseRhs();
      return s;
    }
    case Tok::Inc: case Tok::Dec: {
      auto* s = Make<IncDecStmt>();
      s->x = x[0];
      s->tokPos = pos_;
      s->tok = tok_;
      Next();
      return s;
    }
    default: {
      auto* s = Make<ExprStmt>();
      s->x = x[0];
      return s;
    }
  }
}

// Returns null if the operand is not a call. The error is recorded by then, and the caller makes a
// BadStmt.
CallExpr* Parser::ParseCallExpr(const char* callType) {
  Expr* x = ParseRhsOrType();
  // Parentheses around the call are reported and then removed, so the call inside is still used.
  if (Expr* t = Unparen(x); t != x) {
    Error(NodePos(x), std::string("expression in ") + callType + " must not be parenthesized");
    x = t;
  }
  if (auto* c = As<CallExpr>(x)) return c;
  // A BadExpr has had its error already, and a second one would say nothing new.
  if (x->kind != Kind::BadExpr) {
    Error(SafePos(NodeEnd(x)), std::string("function must be invoked in ") + callType + " statement");
  }
  return nullptr;
}

Stmt* Parser::ParseGoStmt() {
  Pos p = Expect(Tok::Go);
  CallExpr* call = ParseCallExpr("go");
  ExpectSemi();
  if (call == nullptr) {
    auto* b = Make<BadStmt>();
    b->from = p;
    // 2 is the length of "go": the bad statement covers the keyword.
    b->to = p + 2;
    return b;
  }
  auto* s = Make<GoStmt>();
  s->goPos = p;
  s->call = call;
  return s;
}

Stmt* Parser::ParseDeferStmt() {
  Pos p = Expect(Tok::Defer);
  CallExpr* call = ParseCallExpr("defer");
  ExpectSemi();
  if (call == nullptr) {
    auto* b = Make<BadStmt>();
    b->from = p;
    // 5 is the length of "defer".
    b->to = p + 5;
    return b;
  }
  auto* s = Make<DeferStmt>();
  s->deferPos = p;
  s->call = call;
  return s;
}

Stmt* Parser::ParseReturnStmt() {
  auto* r = Make<ReturnStmt>();
  r->returnPos = Expect(Tok::Return);
  size_t mark = Mark();
  if (tok_ != Tok::Semicolon && tok_ != Tok::RBrace) ParseList(true);
  r->results = Take<Expr>(mark);
  ExpectSemi();
  return r;
}

Stmt* Parser::ParseBranchStmt(Tok t) {
  auto* b = Make<BranchStmt>();
  b->tok = t;
  b->tokPos = Expect(t);
  // A fallthrough takes no label; a name behind it is left for ExpectSemi to report.
  if (t != Tok::Fallthrough && tok_ == Tok::Ident) b->label = ParseIdent();
  ExpectSemi();
  return b;
}

// Turns the simple statement of a header into its expression. Null in gives null out, which stands
// for a switch without a tag or a for without a condition; a statement other than an expression is
// reported and replaced by a BadExpr over its extent.
Expr* Parser::MakeExpr(Stmt* s, std::string_view want) {
  if (s == nullptr) return nullptr;
  if (auto* es = As<ExprStmt>(s)) return CheckExpr(es->x);
  std::string_view found = s->kind == Kind::AssignStmt ? "assignment" : "simple statement";
  Error(NodePos(s), "expected " + std::string(want) + ", found " + std::string(found) +
                        " (missing parentheses around composite literal?)");
  return NewBad(NodePos(s), SafePos(NodeEnd(s)));
}

void Parser::ParseIfHeader(Stmt** init, Expr** cond) {
  *init = nullptr;
  *cond = nullptr;
  if (tok_ == Tok::LBrace) {
    Error(pos_, "missing condition in if statement");
    *cond = NewBad(pos_, pos_);
    return;
  }
  int prevLev = exprLev_;
  // Set to a fixed value, not lowered by one: a function literal within two brackets is parsed at
  // a higher level, and an if header in its body has to go below zero as well.
  exprLev_ = -1;
  bool isRange;
  if (tok_ != Tok::Semicolon) {
    if (tok_ == Tok::Var) {
      Next();
      Error(pos_, "var declaration not allowed in 'IF' initializer");
    }
    *init = ParseSimpleStmt(SimpleMode::Basic, &isRange);
  }
  Stmt* condStmt = nullptr;
  Pos semiPos = kNoPos;
  std::string_view semiLit;
  // Without a semicolon, what was read is the condition and moves from *init to condStmt. In "if v
  // := f(); v > 0 {" the assignment stays in *init and v > 0 is read as the condition.
  if (tok_ != Tok::LBrace) {
    if (tok_ == Tok::Semicolon) {
      semiPos = pos_;
      semiLit = lit_;
      Next();
    } else {
      Expect(Tok::Semicolon);
    }
    if (tok_ != Tok::LBrace) condStmt = ParseSimpleStmt(SimpleMode::Basic, &isRange);
  } else {
    condStmt = *init;
    *init = nullptr;
  }
  if (condStmt != nullptr) {
    *cond = MakeExpr(condStmt, "boolean expression");
  } else if (semiPos != kNoPos) {
    // This is the case of a condition with "{" on the next line: the condition was read as the
    // initializer and the line end as its semicolon, so the message points at the newline.
    if (semiLit == "\n") {
      Error(semiPos, "unexpected newline, expecting { after if clause");
    } else {
      Error(semiPos, "missing condition in if statement");
    }
  }
  // Reached after the errors above, so that the condition of an if is not null.
  if (*cond == nullptr) *cond = NewBad(pos_, pos_);
  exprLev_ = prevLev;
}

IfStmt* Parser::ParseIfStmt() {
  DepthGuard guard(this);
  auto* s = Make<IfStmt>();
  s->ifPos = Expect(Tok::If);
  ParseIfHeader(&s->init, &s->cond);
  s->body = ParseBlockStmt();
  if (tok_ == Tok::Else) {
    Next();
    switch (tok_) {
      // The nested if takes the semicolon at the end of the chain itself, so none is expected
      // here.
      case Tok::If: s->elseStmt = ParseIfStmt(); break;
      case Tok::LBrace:
        s->elseStmt = ParseBlockStmt();
        ExpectSemi();
        break;
      default: {
        ErrorExpected(pos_, "if statement or block");
        auto* b = Make<BadStmt>();
        b->from = pos_;
        b->to = pos_;
        s->elseStmt = b;
        break;
      }
    }
  } else {
    ExpectSemi();
  }
  return s;
}

CaseClause* Parser::ParseCaseClause(bool typeSwitch) {
  auto* c = Make<CaseClause>();
  c->casePos = pos_;
  size_t mark = Mark();
  if (tok_ == Tok::Case) {
    Next();
    if (typeSwitch) {
      // The cases of a type switch list types.
      stack_.push_back(ParseType());
      while (tok_ == Tok::Comma) {
        Next();
        stack_.push_back(ParseType());
      }
    } else {
      ParseList(true);
    }
  } else {
    Expect(Tok::Default);
    c->isDefault = true;
  }
  c->list = Take<Expr>(mark);
  c->colon = Expect(Tok::Colon);
  size_t bmark = Mark();
  // Stops at the next case, default or "}", which is what ends a clause without a closing token of
  // its own.
  ParseStmtList();
  c->body = Take<Stmt>(bmark);
  return c;
}

bool Parser::IsTypeSwitchGuard(Stmt* s) {
  if (auto* es = As<ExprStmt>(s)) {
    auto* t = As<TypeAssertExpr>(es->x);
    return t != nullptr && t->type == nullptr;
  }
  if (auto* as = As<AssignStmt>(s)) {
    if (as->lhs.size == 1 && as->rhs.size == 1) {
      auto* t = As<TypeAssertExpr>(as->rhs[0]);
      if (t != nullptr && t->type == nullptr) {
        if (as->tok == Tok::Define) return true;
        if (as->tok == Tok::Assign) {
          // Still counts as a guard after the error, so that the case lists are parsed as types.
          Error(as->tokPos, "expected ':=', found '='");
          return true;
        }
      }
    }
  }
  return false;
}

Stmt* Parser::ParseSwitchStmt() {
  Pos p = Expect(Tok::Switch);
  Stmt* s1 = nullptr;
  Stmt* s2 = nullptr;
  bool isRange;
  if (tok_ != Tok::LBrace) {
    int prevLev = exprLev_;
    exprLev_ = -1;
    if (tok_ != Tok::Semicolon) s2 = ParseSimpleStmt(SimpleMode::Basic, &isRange);
    // A semicolon makes what was read the initializer; the tag or guard may follow or be left out,
    // as in "switch x := f(); {".
    if (tok_ == Tok::Semicolon) {
      Next();
      s1 = s2;
      s2 = nullptr;
      if (tok_ != Tok::LBrace) s2 = ParseSimpleStmt(SimpleMode::Basic, &isRange);
    }
    exprLev_ = prevLev;
  }
  // Must be known before the body, because ParseCaseClause reads a list of types or of expressions
  // accordingly.
  bool typeSwitch = IsTypeSwitchGuard(s2);
  auto* body = Make<BlockStmt>();
  body->lbrace = Expect(Tok::LBrace);
  size_t mark = Mark();
  while (tok_ == Tok::Case || tok_ == Tok::Default) stack_.push_back(ParseCaseClause(typeSwitch));
  body->list = Take<Stmt>(mark);
  body->rbrace = Expect(Tok::RBrace);
  ExpectSemi();
  if (typeSwitch) {
    auto* ts = Make<TypeSwitchStmt>();
    ts->switchPos = p;
    ts->init = s1;
    ts->assign = s2;
    ts->body = body;
    return ts;
  }
  auto* ss = Make<SwitchStmt>();
  ss->switchPos = p;
  ss->init = s1;
  // Null for a switch without a tag, since MakeExpr hands the null through.
  ss->tag = MakeExpr(s2, "switch expression");
  ss->body = body;
  return ss;
}

CommClause* Parser::ParseCommClause() {
  auto* c = Make<CommClause>();
  c->casePos = pos_;
  if (tok_ == Tok::Case) {
    Next();
    size_t mark = Mark();
    // The communication is taken apart here and not by ParseSimpleStmt, which would treat the
    // colon of the case as that of a label.
    ParseList(false);
    List<Expr*> lhs = Take<Expr>(mark);
    if (tok_ == Tok::Arrow) {
      if (lhs.size > 1) ErrorExpected(NodePos(lhs[0]), "1 expression");
      auto* s = Make<SendStmt>();
      s->chan = lhs[0];
      s->arrow = pos_;
      Next();
      s->value = ParseRhs();
      c->comm = s;
    } else if (tok_ == Tok::Assign || tok_ == Tok::Define) {
      if (lhs.size > 2) ErrorExpected(NodePos(lhs[0]), "1 or 2 expressions");
      auto* as = Make<AssignStmt>();
      as->lhs = lhs;
      as->tokPos = pos_;
      as->tok = tok_;
      Next();
      size_t rmark = Mark();
      // One source serves one or two targets, as in v, ok := <-c, so a single expression is read
      // instead of a list.
      stack_.push_back(ParseRhs());
      as->rhs = Take<Expr>(rmark);
      c->comm = as;
    } else {
      if (lhs.size > 1) ErrorExpected(NodePos(lhs[0]), "1 expression");
      auto* es = Make<ExprStmt>();
      es->x = lhs[0];
      c->comm = es;
    }
  } else {
    // comm stays null, which marks the default clause.
    Expect(Tok::Default);
  }
  c->colon = Expect(Tok::Colon);
  size_t bmark = Mark();
  ParseStmtList();
  c->body = Take<Stmt>(bmark);
  return c;
}

Stmt* Parser::ParseSelectStmt() {
  auto* s = Make<SelectStmt>();
  s->selectPos = Expect(Tok::Select);
  auto* body = Make<BlockStmt>();
  body->lbrace = Expect(Tok::LBrace);
  size_t mark = Mark();
  while (tok_ == Tok::Case || tok_ == Tok::Default) stack_.push_back(ParseCommClause());
  body->list = Take<Stmt>(mark);
  body->rbrace = Expect(Tok::RBrace);
  ExpectSemi();
  s->body = body;
  return s;
}

Stmt* Parser::ParseForStmt() {
  Pos p = Expect(Tok::For);
  Stmt* s1 = nullptr;
  Stmt* s2 = nullptr;
  Stmt* s3 = nullptr;
  bool isRange = false;
  if (tok_ != Tok::LBrace) {
    int prevLev = exprLev_;
    exprLev_ = -1;
    if (tok_ != Tok::Semicolon) {
      if (tok_ == Tok::Range) {
        // for range x
        auto* as = Make<AssignStmt>();
        // Given the shape that ParseSimpleStmt returns for "k, v := range x", but with an empty
        // left side, so the code after the body can treat both forms alike.
        auto* u = Make<UnaryExpr>();
        u->opPos = pos_;
        u->op = Tok::Range;
        Next();
        u->x = ParseRhs();
        size_t mark = Mark();
        stack_.push_back(u);
        as->rhs = Take<Expr>(mark);
        as->tokPos = kNoPos;
        as->tok = Tok::Illegal;
        s2 = as;
        isRange = true;
      } else {
        s2 = ParseSimpleStmt(SimpleMode::RangeOk, &isRange);
      }
    }
    // In "for i := 0; i < n; i++ {" the statement read first becomes the initializer, and
    // condition and post statement follow. Without a semicolon it remains in s2 as the condition.
    if (!isRange && tok_ == Tok::Semicolon) {
      Next();
      s1 = s2;
      s2 = nullptr;
      bool unused;
      if (tok_ != Tok::Semicolon) s2 = ParseSimpleStmt(SimpleMode::Basic, &unused);
      ExpectSemi();
      if (tok_ != Tok::LBrace) s3 = ParseSimpleStmt(SimpleMode::Basic, &unused);
    }
    exprLev_ = prevLev;
  }
  BlockStmt* body = ParseBlockStmt();
  ExpectSemi();
  if (isRange) {
    // The cast holds because isRange is set together with an AssignStmt, here or in
    // ParseSimpleStmt, whose right side is the wrapped range operand.
    auto* as = static_cast<AssignStmt*>(s2);
    auto* r = Make<RangeStmt>();
    r->forPos = p;
    switch (as->lhs.size) {
      case 0: break;
      case 1: r->key = as->lhs[0]; break;
      case 2:
        r->key = as->lhs[0];
        r->value = as->lhs[1];
        break;
      default:
        ErrorExpected(NodePos(as->lhs[as->lhs.size - 1]), "at most 2 expressions");
        // The first two targets are kept after the error and the rest are dropped.
        r->key = as->lhs[0];
        r->value = as->lhs[1];
        break;
    }
    r->tokPos = as->tokPos;
    r->tok = as->tok;
    auto* u = static_cast<UnaryExpr*>(as->rhs[0]);
    r->rangePos = u->opPos;
    r->x = u->x;
    r->body = body;
    return r;
  }
  auto* f = Make<ForStmt>();
  f->forPos = p;
  f->init = s1;
  f->cond = MakeExpr(s2, "boolean or range expression");
  f->post = s3;
  f->body = body;
  return f;
}

Stmt* Parser::ParseStmt() {
  DepthGuard guard(this);
  switch (tok_) {
    case Tok::Const: case Tok::Type: case Tok::Var: {
      auto* d = Make<DeclStmt>();
      // No semicolon is expected here, since ParseGenDecl or its spec has taken it.
      d->decl = ParseGenDecl(tok_);
      return d;
    }
    case Tok::Ident: case Tok::Int: case Tok::Float: case Tok::Imag: case Tok::Char:
    case Tok::String: case Tok::Func: case Tok::LParen: case Tok::LBrack: case Tok::Struct:
    case Tok::Map: case Tok::Chan: case Tok::Interface: case Tok::Add: case Tok::Sub:
    case Tok::Mul: case Tok::And: case Tok::Xor: case Tok::Arrow: case Tok::Not: {
      bool isRange;
      Stmt* s = ParseSimpleStmt(SimpleMode::LabelOk, &isRange);
      // A labeled statement ends with the statement it labels.
      if (s->kind != Kind::LabeledStmt) ExpectSemi();
      return s;
    }
    case Tok::Go: return ParseGoStmt();
    case Tok::Defer: return ParseDeferStmt();
    case Tok::Return: return ParseReturnStmt();
    case Tok::Break: case Tok::Continue: case Tok::Goto: case Tok::Fallthrough:
      return ParseBranchStmt(tok_);
    case Tok::LBrace: {
      BlockStmt* b = ParseBlockStmt();
      ExpectSemi();
      return b;
    }
    case Tok::If: return ParseIfStmt();
    case Tok::Switch: return ParseSwitchStmt();
    case Tok::Select: return ParseSelectStmt();
    case Tok::For: return ParseForStmt();
    case Tok::Semicolon: {
      auto* e = Make<EmptyStmt>();
      e->semicolon = pos_;
      // An inserted semicolon has a newline as its text, which tells it from a written one.
      e->implicit = lit_ == "\n";
      Next();
      return e;
    }
    case Tok::RBrace: {
      // The semicolon before a closing "}" may be left out.
      auto* e = Make<EmptyStmt>();
      e->semicolon = pos_;
      e->implicit = true;
      // The brace is not consumed, because the enclosing block still needs it.
      return e;
    }
    default: {
      Pos p = pos_;
      ErrorExpected(p, "statement");
      Advance(InStmtStart);
      auto* b = Make<BadStmt>();
      b->from = p;
      b->to = pos_;
      return b;
    }
  }
}

void Parser::ParseStmtList() {
  while (tok_ != Tok::Case && tok_ != Tok::Default && tok_ != Tok::RBrace &&
         tok_ != Tok::Eof) {
    Pos before = pos_;
    stack_.push_back(ParseStmt());
    // A statement that consumed nothing would be parsed again without end, so one token is
    // skipped. A "}" stays, as it ends the loop and belongs to the caller.
    if (pos_ == before && tok_ != Tok::RBrace && tok_ != Tok::Eof) Next();
  }
}

BlockStmt* Parser::ParseBlockStmt() {
  DepthGuard guard(this);
  auto* b = Make<BlockStmt>();
  b->lbrace = Expect(Tok::LBrace);
  size_t mark = Mark();
  ParseStmtList();
  b->list = Take<Stmt>(mark);
  b->rbrace = Expect2(Tok::RBrace);
  return b;
}

// ---------------------------------------------------------------- declarations

Spec* Parser::ParseImportSpec(CommentGroup* doc) {
  auto* s = Make<ImportSpec>();
  s->doc = doc;
  if (tok_ == Tok::Period) {
    // The dot is a token of its own, so an identifier is made for it; "_" arrives as an ordinary
    // identifier below.
    s->name = NewIdent(pos_, ".");
    Next();
  } else if (tok_ == Tok::Ident) {
    s->name = ParseIdent();
  }
  auto* path = Make<BasicLit>();
  path->valuePos = pos_;
  path->tok = Tok::String;
  if (tok_ == Tok::String) {
    path->value = lit_;
    if (!IsValidImportPath(lit_)) Error(pos_, "invalid import path: " + std::string(lit_));
    Next();
  } else {
    // The literal node is kept without a value, so path is not null in a spec with errors;
    // ImportPath dereferences it unchecked.
    Expect(Tok::String);
  }
  s->path = path;
  ExpectSemi();
  s->comment = lineComment_;
  // Gathered in source order for the imports list of the File, in addition to the specs of the
  // declaration.
  imports_.push_back(s);
  return s;
}

Spec* Parser::ParseValueSpec(CommentGroup* doc, Tok keyword, int iota) {
  auto* s = Make<ValueSpec>();
  s->doc = doc;
  Pos p = pos_;
  size_t mark = Mark();
  ParseIdentList();
  s->names = Take<Ident>(mark);
  // Null if no type was given, which is not an error by itself.
  s->type = TryIdentOrType();
  if (tok_ == Tok::Assign) {
    Next();
    size_t vmark = Mark();
    ParseList(true);
    s->values = Take<Expr>(vmark);
  }
  ExpectSemi();
  if (keyword == Tok::Var) {
    if (s->type == nullptr && s->values.empty()) {
      Error(p, "missing variable type or initialization");
    }
  } else if (s->values.empty() && (iota == 0 || s->type != nullptr)) {
    // From the second spec of a group on, a constant may leave out its value if it has no type
    // either: in "const ( A = iota; B )" B is parsed with iota 1 and passes, while "B int" is
    // reported.
    Error(p, "missing constant value");
  }
  s->comment = lineComment_;
  return s;
}

// Takes over after "[" when the name of the first parameter, and perhaps its constraint, has been
// read in the attempt to parse an array length. Both are handed on as the start of the list.
void Parser::ParseGenericType(TypeSpec* spec, Pos lbrack, Ident* name0, Expr* typ0) {
  auto* tl = Make<FieldList>();
  tl->opening = lbrack;
  tl->list = ParseParameterList(name0, typ0, Tok::RBrack);
  tl->closing = Expect(Tok::RBrack);
  spec->typeParams = tl;
  if (tok_ == Tok::Assign) {
    Error(pos_, "generic type cannot be alias");
    Next();
  }
  spec->type = ParseType();
}

// For "type T[x ...": whether x starts a type parameter list, and if so
// the first parameter's name and (when x already holds it) constraint.
static void ExtractName(Arena& a, Expr* x, bool force, Ident** name, Expr** typ) {
  *name = nullptr;
  *typ = nullptr;
  // A lone name could be a parameter or an array length, so typ stays null and the caller decides
  // by the token that follows.
  if (auto* id = As<Ident>(x)) {
    *name = id;
    return;
  }
  if (auto* b = As<BinaryExpr>(x)) {
    if (b->op == Tok::Mul) {
      // P *C has been parsed as a product. It is read as parameter P with constraint *C if force
      // is set, which the caller does when a comma follows, or if the right side can only be a
      // type. N * 2 is neither and remains an array length.
      if (auto* id = As<Ident>(b->x); id != nullptr && (force || IsTypeElem(b->y))) {
        auto* s = a.New<StarExpr>();
        s->kind = Kind::StarExpr;
        s->star = b->opPos;
        s->x = b->y;
        *name = id;
        *typ = s;
      }
    } else if (b->op == Tok::Or) {
      Ident* n;
      Expr* lhs;
      // P *A|B was parsed as (P * A) | B. The left part gives P and *A, and the union is rebuilt
      // as *A|B. If the right operand can only be a type, that forces the same reading on the
      // left.
      ExtractName(a, b->x, force || IsTypeElem(b->y), &n, &lhs);
      if (n != nullptr && lhs != nullptr) {
        // A copy, so that the expression the caller holds is not altered.
        auto* op = a.New<BinaryExpr>();
        *op = *b;
        op->x = lhs;
        *name = n;
        *typ = op;
      }
    }
  }
}

Spec* Parser::ParseTypeSpec(CommentGroup* doc) {
  auto* s = Make<TypeSpec>();
  s->doc = doc;
  s->name = ParseIdent();
  if (tok_ == Tok::LBrack) {
    Pos lbrack = pos_;
    Next();
    if (tok_ == Tok::Ident) {
      // An array length or the first type parameter: parse an expression
      // and look at what it turned out to be.
      Expr* x = ParseIdent();
      // A "[" right behind the name begins a slice or array constraint, as in T[P []int]; going on
      // with the expression would take it for an index into P.
      if (tok_ != Tok::LBrack) {
        exprLev_++;
        Expr* lhs = ParsePrimaryExpr(x);
        // The name has been consumed, so the expression is resumed in two steps: selectors and
        // calls on the name first, then binary operators with the result as left operand.
        x = ParseBinaryExpr(lhs, 1);
        exprLev_--;
      }
      Ident* pname;
      Expr* ptype;
      ExtractName(a_, x, tok_ == Tok::Comma, &pname, &ptype);
      // T[N]int has a name without a constraint and "]" next, so N is a length. T[P any] stops at
      // any, which is not "]", so P begins a parameter list.
      if (pname != nullptr && (ptype != nullptr || tok_ != Tok::RBrack)) {
        ParseGenericType(s, lbrack, pname, ptype);
      } else {
        s->type = ParseArrayType(lbrack, x);
      }
    } else {
      // Covers slices, "[...]" and lengths that do not begin with a name, none of which can be
      // type parameters.
      s->type = ParseArrayType(lbrack, nullptr);
    }
  } else {
    if (tok_ == Tok::Assign) {
      s->assign = pos_;
      Next();
    }
    s->type = ParseType();
  }
  ExpectSemi();
  s->comment = lineComment_;
  return s;
}

GenDecl* Parser::ParseGenDecl(Tok keyword) {
  auto* d = Make<GenDecl>();
  // The comment belongs to the keyword, so it is read before Expect moves on and clears it.
  d->doc = leadComment_;
  d->tok = keyword;
  d->tokPos = Expect(keyword);
  size_t mark = Mark();
  auto spec = [&](CommentGroup* doc, int iota) -> Spec* {
    switch (keyword) {
      case Tok::Import: return ParseImportSpec(doc);
      case Tok::Type: return ParseTypeSpec(doc);
      default: return ParseValueSpec(doc, keyword, iota);
    }
  };
  if (tok_ == Tok::LParen) {
    d->lparen = pos_;
    Next();
    for (int iota = 0; tok_ != Tok::RParen && tok_ != Tok::Eof; iota++) {
      Pos before = pos_;
      // Within parentheses a spec has a doc comment of its own. Without them the comment above is
      // the declaration's, and the spec is given none.
      stack_.push_back(spec(leadComment_, iota));
      if (pos_ == before) Next();
    }
    d->rparen = Expect(Tok::RParen);
    ExpectSemi();
  } else {
    // The spec takes the closing semicolon itself; in the grouped form above, the one after ")"
    // has to be taken separately.
    stack_.push_back(spec(nullptr, 0));
  }
  d->specs = Take<Spec>(mark);
  return d;
}

FuncDecl* Parser::ParseFuncDecl() {
  auto* d = Make<FuncDecl>();
  d->doc = leadComment_;
  auto* ft = Make<FuncType>();
  ft->funcPos = Expect(Tok::Func);
  if (tok_ == Tok::LParen) {
    FieldList* tp = nullptr;
    ParseParameters(false, &tp, &d->recv);
  }
  d->name = ParseIdent();
  ParseParameters(true, &ft->typeParams, &ft->params);
  if (d->recv != nullptr && ft->typeParams != nullptr) {
    Error(ft->typeParams->opening, "method must have no type parameters");
  }
  ft->results = ParseResult();
  d->type = ft;
  if (tok_ == Tok::LBrace) {
    d->body = ParseBlockStmt();
    ExpectSemi();
  } else if (tok_ == Tok::Semicolon) {
    // A signature without a body is accepted, and body stays null.
    Next();
    if (tok_ == Tok::LBrace) {
      // The opening brace of a function body must be on the line of the
      // signature.
      Error(pos_, "unexpected semicolon or newline before {");
      d->body = ParseBlockStmt();
      ExpectSemi();
    }
  } else {
    ExpectSemi();
  }
  return d;
}

Decl* Parser::ParseDecl() {
  switch (tok_) {
    case Tok::Const: case Tok::Type: case Tok::Var: return ParseGenDecl(tok_);
    case Tok::Func: return ParseFuncDecl();
    default: {
      Pos p = pos_;
      ErrorExpected(p, "declaration");
      Advance(InDeclStart);
      auto* b = Make<BadDecl>();
      b->from = p;
      b->to = pos_;
      return b;
    }
  }
}

File* Parser::ParseFile() {
  auto* f = Make<File>();
  f->fileStart = 0;
  f->fileEnd = static_cast<Pos>(src_.size());
  try {
    Next();
    // Not Go source at all, most likely.
    if (!errors_.empty()) return nullptr;
    f->doc = leadComment_;
    f->packagePos = Expect(Tok::Package);
    f->name = ParseIdent();
    ExpectSemi();
    if (!errors_.empty()) return nullptr;  // likely not Go source at all
    size_t mark = Mark();
    while (tok_ == Tok::Import) stack_.push_back(ParseGenDecl(Tok::Import));
    // Import declarations were taken by the loop above. One that comes after another declaration
    // ends up in ParseDecl, which reports it and skips ahead.
    while (tok_ != Tok::Eof) {
      Pos before = pos_;
      stack_.push_back(ParseDecl());
      // Keeps a declaration that consumed nothing from being tried again without end.
      if (pos_ == before && tok_ != Tok::Eof) Next();
    }
    f->decls = Take<Decl>(mark);
  } catch (const Bailout&) {
    // The entries belong to lists that will not be finished. decls is set as the last step of the
    // try block, so after a Bailout the file has no declarations, but it does get the comments and
    // imports read so far.
    stack_.clear();
  }
  f->comments.size = static_cast<uint32_t>(comments_.size());
  f->comments.data = a_.CopyArray(comments_.data(), comments_.size());
  f->imports.size = static_cast<uint32_t>(imports_.size());
  f->imports.data = a_.CopyArray(imports_.data(), imports_.size());
  return f;
}

}  // namespace

// lines_ is computed from the member src_, because the parameter has been moved from. src_
// therefore has to be declared before lines_.
SourceFile::SourceFile(std::string path, std::string src)
    : path_(std::move(path)), src_(std::move(src)), lines_(ComputeLineStarts(src_)) {}

int SourceFile::Line(Pos pos) const {
  if (pos < 0) return 0;
  auto it = std::upper_bound(lines_.begin(), lines_.end(), pos);
  return static_cast<int>(it - lines_.begin());
}

int SourceFile::Column(Pos pos) const {
  if (pos < 0) return 0;
  int line = Line(pos);
  // Counted in bytes from 1: position 12 on a line that starts at 10 is in column 3.
  return static_cast<int>(pos - lines_[static_cast<size_t>(line - 1)]) + 1;
}

void SourceFile::MergeLine(int line) {
  if (line < 1 || line >= static_cast<int>(lines_.size())) {
    throw base::InternalError("gosrc: MergeLine of a line that has no successor");
  }
  lines_.erase(lines_.begin() + line);
}

std::string SourceFile::ErrorText() const {
  std::string out;
  // One line per error in the form path:line:column: message; without errors the result is empty.
  for (const auto& e : errors_) {
    out += path_;
    out += ':';
    out += std::to_string(e.line);
    out += ':';
    out += std::to_string(e.column);
    out += ": ";
    out += e.msg;
    out += '\n';
  }
  return out;
}

std::unique_ptr<SourceFile> ParseFile(std::string path, std::string src,
                                      const ParseOptions& options) {
  auto sf = std::make_unique<SourceFile>(std::move(path), std::move(src));
  Parser p(*sf, sf->src_, sf->lines_, options);
  sf->file_ = p.ParseFile();
  auto& errs = p.errors();
  // Scanner and parser add to one vector, and the parser may report at a place before its current
  // token, so the errors need not be in source order. Those at one position are ordered by
  // message.
  std::stable_sort(errs.begin(), errs.end(), [](const SourceError& a, const SourceError& b) {
    if (a.pos != b.pos) return a.pos < b.pos;
    return a.msg < b.msg;
  });
  sf->errors_.reserve(errs.size());
  for (auto& e : errs) {
    // Lines and columns are worked out now and stored, so a later MergeLine does not change what
    // an error says.
    sf->errors_.push_back({e.pos, sf->Line(e.pos), sf->Column(e.pos), std::move(e.msg)});
  }
  // Returned after errors too. If the text failed by the end of the package clause, file_ is null,
  // so callers have to test for that.
  return sf;
}

}  // namespace quorvel::platform::gosrc
