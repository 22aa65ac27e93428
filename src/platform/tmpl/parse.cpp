// Parser of template texts: walks the lexer's items with a small look-ahead.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <list>

#include "platform/gostr/gostr.h"
#include "platform/tmpl/lex.h"
#include "platform/tmpl/node.h"

namespace quorvel::platform::tmpl::detail {

namespace {

// Go's integer syntax with base prefixes and underscores; false when the
// text is no integer, overflow set when it is one too large for 64 bits.
bool ParseInteger(std::string_view t, bool& neg, uint64_t& mag, bool& overflow) {
  // The sign goes to neg and mag holds the bare magnitude, so the caller can apply the different
  // limits for negative and positive numbers.
  neg = false;
  overflow = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    neg = t[0] == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return false;
  int base = 10;
  bool prefixed = false;
  // A leading zero alone also selects base 8: "017" gives 15, while "0x1F" loses its prefix and
  // gives 31. A lone "0" is too short for this branch and stays decimal.
  if (t.size() >= 2 && t[0] == '0') {
    char p = t[1];
    if (p == 'x' || p == 'X') base = 16, prefixed = true;
    else if (p == 'o' || p == 'O') base = 8, prefixed = true;
    else if (p == 'b' || p == 'B') base = 2, prefixed = true;
    else base = 8;
    if (prefixed) t.remove_prefix(2);
  }
  if (t.empty()) return false;
  mag = 0;
  bool any = false;
  // Starting from '_' after a prefix makes the prefix count as a separator. The k == 0 exception
  // then admits one underscore there, so "0x_1F" passes and "0x__1F" fails.
  char prev = prefixed ? '_' : 0;
  for (size_t k = 0; k < t.size(); k++) {
    char c = t[k];
    if (c == '_') {
      if (prev == '_' && !(prefixed && k == 0)) return false;
      prev = c;
      continue;
    }
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    if (d >= base) return false;
    // Tests mag * base + d against 64 bits without computing it. In base 10 with mag
    // 1844674407370955161, digit 5 still fits and digit 6 does not. The loop runs on after an
    // overflow, so a later bad character still makes the result false; mag has wrapped by then and
    // must not be used.
    if (mag > (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) overflow = true;
    mag = mag * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    any = true;
    prev = c;
  }
  // A trailing underscore, as in "1_", separates nothing and is refused.
  if (prev == '_') return false;
  return any;
}

// Thrown by Errorf and turned into a status by ParseTree. It owns its message, because the parser
// and its lexer texts are gone when it is caught.
struct ParseError {
  std::string message;
};

// Recursive descent over items_, with cur_ as the only read position. Each production returns
// nodes from the tree's arena; an error leaves by exception from any depth, so productions need no
// failure result.
class Parser {
 public:
  explicit Parser(Tree& tree) : t_(tree) {
    // Room enough for the nesting of ordinary templates, taken once.
    vars_.reserve(16);
    nodes_.reserve(64);
    cmds_.reserve(16);
    args_.reserve(16);
    idents_.reserve(16);
  }

  void Parse() {
    // Item values are views, so t_.text must stay unchanged from here on; text nodes and names
    // keep such views after the parser is gone.
    items_ = Lex(t_.text, owned_);
    // About what the nodes of a template take per item.
    t_.arena.Expect(48 * items_.size() + 512);
    // "$" takes slot 0 and is never removed, which is why the tree's maxVars starts at 1.
    vars_.push_back("$");
    t_.root = t_.New<ListNode>(Peek().pos);
    const size_t base = nodes_.size();
    while (Peek().typ != Tok::Eof) {
      if (Peek().typ == Tok::LeftDelim) {
        // Look past the delimiter the way a define check would.
        size_t save = cur_;
        Next();
        NextNonSpace();
        // Only the position is put back. maxFetched_ keeps the furthest item read, and Errorf
        // takes its line from that.
        cur_ = save;
      }
      Node* n = TextOrAction();
      // These two only close a block, and at the top level none is open: a stray {{end}} gives
      // "unexpected {{end}}".
      if (n->type == NodeType::End || n->type == NodeType::Else) {
        std::string s;
        WriteNode(s, n);
        Errorf("unexpected " + s);
      }
      nodes_.push_back(n);
    }
    t_.root->nodes = Take(nodes_, base);
  }

 private:
  // The items of stack from base on, moved into the arena.
  template <typename T>
  std::span<const T> Take(std::vector<T>& stack, size_t base) {
    // Works because productions nest strictly: an inner one has already taken its own items off,
    // so everything from base up belongs to the caller. The arena copy is needed since the stack's
    // storage is reused by the next production.
    auto items = t_.arena.Copy(std::span<const T>(stack.data() + base, stack.size() - base));
    stack.resize(base);
    return items;
  }

  // Reading past the end yields the last item again, which is an EOF or Error item, so look-ahead
  // needs no bounds checks. The references handed out stay valid because items_ does not change
  // after lexing.
  const Item& Fetch(size_t i) {
    if (i >= items_.size()) i = items_.size() - 1;
    if (i > maxFetched_) maxFetched_ = i;
    return items_[i];
  }
  const Item& Next() {
    // cur_ moves even past the last item, so that a Backup after a Next restores the exact
    // position.
    return Fetch(cur_++);
  }
  const Item& Peek() { return Fetch(cur_); }
  void Backup() { cur_--; }
  // Ends at the latest on the closing EOF or Error item, as neither is a space.
  const Item& NextNonSpace() {
    for (;;) {
      const Item& it = Next();
      if (it.typ != Tok::Space) return it;
    }
  }
  // Not a pure peek: spaces before the item are consumed for good, and a following Peek sees the
  // same item. Where a space carries meaning, as between an operand and a field, Peek must be used
  // instead.
  const Item& PeekNonSpace() {
    const Item& it = NextNonSpace();
    Backup();
    return it;
  }

  // The line of a byte offset, worked out only for an error.
  int LineOf(size_t pos) const {
    std::string_view before = std::string_view(t_.text).substr(0, pos);
    return 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
  }

  // Names the line of the furthest item looked at, which may lie after the one being parsed. Does
  // not return, so callers go on as if their check had held.
  [[noreturn]] void Errorf(const std::string& msg) {
    throw ParseError{"template: " + t_.name + ":" + std::to_string(LineOf(Fetch(maxFetched_).pos)) + ": " + msg};
  }
  [[noreturn]] void Unexpected(const Item& it, std::string_view context) {
    // An Error item's value is the lexer's own message and is passed on as it is. The start of the
    // action is added only when it lies on another line.
    if (it.typ == Tok::Error) {
      std::string extra;
      if (actionPos_ != kNoAction && LineOf(actionPos_) != LineOf(it.pos)) {
        extra = " in action started at " + t_.name + ":" + std::to_string(LineOf(actionPos_));
        // Avoids saying "action" twice: after a message ending in " action", only " started at
        // name:1" is appended.
        if (it.val.ends_with(" action")) extra = extra.substr(std::string_view(" in action").size());
      }
      Errorf(std::string(it.val) + extra);
    }
    Errorf("unexpected " + ItemString(it) + " in " + std::string(context));
  }
  const Item& Expect(Tok typ, std::string_view context) {
    const Item& it = NextNonSpace();
    if (it.typ != typ) Unexpected(it, context);
    return it;
  }

  // May also return a bare End or Else node. These are markers that belong in no list, so each
  // caller checks for them before it stores the node.
  Node* TextOrAction() {
    const Item& it = NextNonSpace();
    switch (it.typ) {
      case Tok::Text:
        return t_.New<TextNode>(it.pos, it.val);
      case Tok::LeftDelim: {
        actionPos_ = it.pos;
        Node* n = Action();
        // There is one such position and no stack: an action inside a block overwrites the block's
        // own and clears it when done.
        actionPos_ = kNoAction;
        return n;
      }
      default:
        Unexpected(it, "input");
    }
  }

  Node* Action() {
    const Item& it = NextNonSpace();
    switch (it.typ) {
      case Tok::Else:
        return ElseControl();
      case Tok::End:
        return EndControl();
      case Tok::If:
        return Control(NodeType::If, "if");
      case Tok::Range:
        return Control(NodeType::Range, "range");
      case Tok::With:
      case Tok::Define:
      case Tok::Template:
      case Tok::Block:
        Errorf("{{" + std::string(it.val) + "}} is not supported");
      default:
        break;
    }
    // The first item was no keyword and so belongs to the pipeline, which has to read it again.
    Backup();
    size_t pos = Peek().pos;
    return t_.New<ActionNode>(pos, Pipeline("command", Tok::RightDelim));
  }

  Node* EndControl() { return t_.New<Node>(NodeType::End, Expect(Tok::RightDelim, "end").pos); }

  // For {{else if ...}} the If item is left unread, and Control recognises the case by peeking at
  // it. A plain else consumes its closing delimiter here.
  Node* ElseControl() {
    const Item& peek = PeekNonSpace();
    if (peek.typ == Tok::If) return t_.New<Node>(NodeType::Else, peek.pos);
    return t_.New<Node>(NodeType::Else, Expect(Tok::RightDelim, "else").pos);
  }

  // Parses from after the keyword through the matching {{end}}. Variables of the condition are
  // visible in both branches, those of the body only there. With {{if $x := .A}}{{$y :=
  // 1}}{{else}}{{$z := 2}}{{end}}, $x gets slot 1, and $y and $z both get slot 2.
  Node* Control(NodeType type, std::string_view context) {
    Nest nest(*this);
    size_t mark = vars_.size();
    PipeNode* pipe = Pipeline(context, Tok::RightDelim);
    size_t bodyMark = vars_.size();
    auto [list, next] = ItemList();
    vars_.resize(bodyMark);
    ListNode* elseList = nullptr;
    if (next->type == NodeType::Else) {
      // An else-if becomes an else list holding one nested If. The inner call consumes the single
      // {{end}} that closes the whole chain, so none is expected here. Each further else-if is one
      // level deeper and counts towards kMaxDepth.
      if (type == NodeType::If && Peek().typ == Tok::If) {
        Next();
        elseList = t_.New<ListNode>(next->pos);
        Node* elseIf = Control(NodeType::If, "if");
        elseList->nodes = t_.arena.Copy(std::span<Node* const>(&elseIf, 1));
      } else {
        auto [el, end] = ItemList();
        elseList = el;
        // A second else ends the list just as {{end}} does, and is refused here.
        if (end->type != NodeType::End) {
          std::string s;
          WriteNode(s, end);
          Errorf("expected end; found " + s);
        }
      }
    }
    // Drops the condition's variables as well, which frees their slots for whatever follows the
    // block.
    vars_.resize(mark);
    return t_.New<BranchNode>(type, pipe->pos, pipe, list, elseList);
  }

  // Reads nodes up to the End or Else that closes the list and returns that marker beside the
  // list, so that Control can tell which it was. Running into EOF means an unclosed block and is
  // an error.
  std::pair<ListNode*, Node*> ItemList() {
    ListNode* list = t_.New<ListNode>(PeekNonSpace().pos);
    const size_t base = nodes_.size();
    while (PeekNonSpace().typ != Tok::Eof) {
      Node* n = TextOrAction();
      if (n->type == NodeType::End || n->type == NodeType::Else) {
        list->nodes = Take(nodes_, base);
        return {list, n};
      }
      nodes_.push_back(n);
    }
    Errorf("unexpected EOF");
  }

  int FindVar(std::string_view name) const {
    // Searched from the newest, so an inner declaration hides an outer one: with $, $x, $x the
    // result is 2.
    for (size_t i = vars_.size(); i-- > 0;) {
      if (vars_[i] == name) return static_cast<int>(i);
    }
    return -1;
  }
  // Takes a new slot even when the name exists. maxVars keeps the highest count reached and does
  // not fall when a block ends, so it covers every slot handed out.
  int PushVar(std::string_view name) {
    vars_.push_back(name);
    t_.maxVars = std::max(t_.maxVars, static_cast<int>(vars_.size()));
    return static_cast<int>(vars_.size()) - 1;
  }

  // Guards the recursion of nested parentheses and blocks; no real
  // template comes near it.
  struct Nest {
    Parser& p;
    explicit Nest(Parser& pp) : p(pp) {
      // Control and Pipeline each count one while open: {{if (.A)}} reaches 3, for the block, its
      // pipeline and the parenthesized one. The destructor gives the level back, also while a
      // ParseError unwinds.
      if (++p.depth_ > kMaxDepth) p.Errorf("max nesting depth exceeded");
    }
    ~Nest() { p.depth_--; }
  };
  static constexpr int kMaxDepth = 1000;

  // Reads optional declarations, then commands up to and including end, which is the closing
  // delimiter or parenthesis. Term calls it again for parentheses, so it may only touch its own
  // part of the shared stacks.
  PipeNode* Pipeline(std::string_view context, Tok end) {
    Nest nest(*this);
    PipeNode* pipe = t_.New<PipeNode>(PeekNonSpace().pos);
    const size_t cmdBase = cmds_.size();
    // At most two: more fail below.
    const Item* declared[2];
    size_t nDeclared = 0;
    // Whether a leading variable is declared or merely used shows only at the item after it. "$x
    // := 1" stops after one, "$i, $v := .L" goes round twice in a range, and anything else is
    // rewound and read as an operand.
    for (;;) {  // declarations
      const Item& v = PeekNonSpace();
      if (v.typ != Tok::Variable) break;
      size_t save = cur_;
      NextNonSpace();
      const Item& next = PeekNonSpace();
      if (next.typ == Tok::Assign || next.typ == Tok::Declare) {
        pipe->isAssign = next.typ == Tok::Assign;
        NextNonSpace();
        declared[nDeclared++] = &v;
        break;
      }
      if (next.typ == Tok::Char && next.val == ",") {
        NextNonSpace();
        declared[nDeclared++] = &v;
        // The first comma of a range leaves nDeclared at 1 and may continue; a second makes it 2
        // and fails, as does any comma outside a range. This keeps declared within its two places.
        if (context == "range" && nDeclared < 2) {
          Tok p = PeekNonSpace().typ;
          if (p == Tok::Variable || p == Tok::RightDelim || p == Tok::RightParen) continue;
          Errorf("range can only initialize variables");
        }
        Errorf("too many declarations in " + std::string(context));
      }
      // Going back to the variable also brings back a space skipped after it. Without that, "$x
      // .A", two operands, would read like "$x.A", one chain.
      cur_ = save;
      break;
    }
    for (;;) {
      const Item& it = NextNonSpace();
      if (it.typ == end) {
        pipe->cmds = Take(cmds_, cmdBase);
        CheckPipeline(pipe, context);
        break;
      }
      switch (it.typ) {
        case Tok::Bool:
        case Tok::CharConstant:
        case Tok::Complex:
        case Tok::Dot:
        case Tok::Field:
        case Tok::Identifier:
        case Tok::Number:
        case Tok::Nil:
        case Tok::RawString:
        case Tok::String:
        case Tok::Variable:
        case Tok::LeftParen:
          // Command reads its first operand itself, so the item is handed back.
          Backup();
          cmds_.push_back(Command());
          continue;
        default:
          Unexpected(it, context);
      }
    }
    // Declared variables come into scope after their pipeline.
    VarDecl decls[2];
    // Runs after the commands were parsed, so in "$x := $x" the right side has already been bound
    // to the outer $x.
    for (size_t i = 0; i < nDeclared; i++) {
      const Item* v = declared[i];
      std::string_view name = v->val;
      int slot = pipe->isAssign ? FindVar(name) : -1;
      // Assigning an undeclared variable parses, and fails when executed.
      bool undefined = pipe->isAssign && slot < 0;
      // A declaration arrives here with -1 and gets a new slot. So does an assignment to an
      // unknown name, which lets later uses of that name parse.
      if (slot < 0) slot = PushVar(name);
      decls[i] = {name, v->pos, slot, undefined};
    }
    pipe->decls = t_.arena.Copy(std::span<const VarDecl>(decls, nDeclared));
    // {{.Name}} sets operand and {{len .Items}} sets call. A lone function name such as {{f}}
    // counts as an operand, and a field with arguments sets neither.
    if (pipe->cmds.size() == 1 && pipe->decls.empty()) {
      const CommandNode* c = pipe->cmds[0];
      if (c->args.size() == 1) {
        pipe->operand = c->args[0];
      } else if (c->args[0]->type == NodeType::Identifier) {
        pipe->call = c;
      }
    }
    return pipe;
  }

  // Stages after the first receive the previous result, which a literal, dot or nil cannot take:
  // "1 | 2" fails naming stage 2. args[0] exists because Command refuses to return an empty
  // command.
  void CheckPipeline(PipeNode* pipe, std::string_view context) {
    if (pipe->cmds.empty()) Errorf("missing value for " + std::string(context));
    for (size_t i = 1; i < pipe->cmds.size(); i++) {
      switch (pipe->cmds[i]->args[0]->type) {
        case NodeType::Bool:
        case NodeType::Dot:
        case NodeType::Nil:
        case NodeType::Number:
        case NodeType::String:
          Errorf("non executable command in pipeline stage " + std::to_string(i + 1));
        default:
          break;
      }
    }
  }

  // Collects operands separated by spaces. A pipe is consumed, while a closing delimiter or
  // parenthesis is put back for Pipeline to see.
  CommandNode* Command() {
    CommandNode* cmd = t_.New<CommandNode>(PeekNonSpace().pos);
    const size_t base = args_.size();
    for (;;) {
      PeekNonSpace();
      // Operand yields nullptr when no term begins here, as after the last space of "{{.X }}"; the
      // item it left is then judged below.
      if (Node* op = Operand()) args_.push_back(op);
      const Item& it = Next();
      if (it.typ == Tok::Space) continue;
      if (it.typ == Tok::RightDelim || it.typ == Tok::RightParen) {
        Backup();
      } else if (it.typ != Tok::Pipe) {
        // Reached when two operands touch without a space between them, and for an Error item,
        // whose message Unexpected passes on.
        Unexpected(it, "operand");
      }
      break;
    }
    cmd->args = Take(args_, base);
    if (cmd->args.empty()) Errorf("empty command");
    return cmd;
  }

  // Every occurrence gets a number of its own, even for a repeated name; sites ends up as the
  // count of numbers given out.
  Ident NewIdent(std::string_view name) { return {name, t_.sites++}; }

  std::span<const Ident> SplitFields(std::string_view s) {
    // s is ".a.b" or "$x.a": split at dots, dropping a leading one.
    const size_t base = idents_.size();
    size_t i = s[0] == '.' ? 1 : 0;
    // For ".a.b", i starts at 1 and takes "a" up to the dot at 2, then takes "b" from 3 to the
    // end; i becomes 5 and the loop stops.
    while (i <= s.size()) {
      size_t j = s.find('.', i);
      if (j == std::string_view::npos) j = s.size();
      idents_.push_back(NewIdent(s.substr(i, j - i)));
      i = j + 1;
    }
    return Take(idents_, base);
  }

  // idents followed by the chain's fields, in the arena.
  std::span<const Ident> Joined(std::span<const Ident> idents, size_t base) {
    // The fields collected from base on follow the node's own names, so those go in front: for
    // "$x.A.B" the stack holds A, B and becomes $x, A, B. The inserted names lie in the arena, so
    // growing the stack cannot disturb them.
    idents_.insert(idents_.begin() + static_cast<std::ptrdiff_t>(base), idents.begin(), idents.end());
    return Take(idents_, base);
  }

  Node* Operand() {
    Node* node = Term();
    if (node == nullptr) return nullptr;
    // Peek and not PeekNonSpace: only a field that follows directly belongs to this operand, while
    // one after a space is the next argument.
    if (Peek().typ != Tok::Field) return node;
    size_t chainPos = Peek().pos;
    const size_t base = idents_.size();
    while (Peek().typ == Tok::Field) idents_.push_back(NewIdent(Next().val.substr(1)));
    // Fields and variables already hold a list of names and are extended in place, their position
    // moving to the first added field. Literals, dot and nil cannot have fields, so "a string".B
    // is an error.
    switch (node->type) {
      case NodeType::Field: {
        auto* f = static_cast<FieldNode*>(node);
        f->pos = chainPos;
        f->idents = Joined(f->idents, base);
        return f;
      }
      case NodeType::Variable: {
        auto* v = static_cast<VariableNode*>(node);
        v->pos = chainPos;
        v->idents = Joined(v->idents, base);
        return v;
      }
      case NodeType::Bool:
      case NodeType::String:
      case NodeType::Number:
      case NodeType::Nil:
      case NodeType::Dot: {
        std::string s;
        WriteNode(s, node);
        Errorf("unexpected . after term " + gostr::Quote(s));
      }
      // Left for function names and parenthesized pipelines, whose result has to be computed
      // before its fields are looked up, as in (f .X).Name.
      default: {
        auto* chain = t_.New<ChainNode>(chainPos, node);
        chain->fields = Take(idents_, base);
        return chain;
      }
    }
  }

  // Reads one term without trailing fields. An item that starts no term is put back and gives
  // nullptr, which is not an error in itself.
  Node* Term() {
    const Item& it = NextNonSpace();
    switch (it.typ) {
      case Tok::Identifier: {
        std::string_view name = it.val;
        // The map is asked before the built-ins, so an entry named "len" takes the place of the
        // built-in. The node points into the map, so tree.funcs must stay in place as long as the
        // nodes are used.
        auto f = t_.funcs.find(name);
        if (f != t_.funcs.end()) {
          if (const auto* fixed = f->second.target<ArityFunc>()) {
            return t_.New<IdentifierNode>(it.pos, name, &fixed->f, fixed->arity, Builtin::None);
          }
          return t_.New<IdentifierNode>(it.pos, name, &f->second, Record::kAnyArity, Builtin::None);
        }
        Builtin b = name == "len" ? Builtin::Len : name == "gt" ? Builtin::Gt : name == "not" ? Builtin::Not : Builtin::None;
        if (b == Builtin::None) Errorf("function " + gostr::Quote(name) + " not defined");
        return t_.New<IdentifierNode>(it.pos, name, nullptr, Record::kAnyArity, b);
      }
      case Tok::Dot:
        return t_.New<Node>(NodeType::Dot, it.pos);
      case Tok::Nil:
        return t_.New<Node>(NodeType::Nil, it.pos);
      case Tok::Variable: {
        std::string_view name = it.val;
        int slot = FindVar(name);
        // Reading an unknown variable fails at once, unlike assigning one, which Pipeline only
        // marks as undefined.
        if (slot < 0) Errorf("undefined variable " + gostr::Quote(name));
        const Ident self = NewIdent(name);
        return t_.New<VariableNode>(it.pos, t_.arena.Copy(std::span<const Ident>(&self, 1)), slot);
      }
      case Tok::Field:
        return t_.New<FieldNode>(it.pos, SplitFields(it.val));
      case Tok::Bool:
        return t_.New<LiteralNode>(NodeType::Bool, it.pos, it.val, Literal(Value(it.val == "true")));
      case Tok::CharConstant:
      case Tok::Complex:
      case Tok::Number:
        return NewNumber(it);
      case Tok::LeftParen:
        return Pipeline("parenthesized pipeline", Tok::RightParen);
      case Tok::String:
      case Tok::RawString: {
        std::string s;
        if (!Unquote(it.val, s)) Errorf("invalid syntax");
        return t_.New<LiteralNode>(NodeType::String, it.pos, it.val, Literal(Value(std::move(s))));
      }
      default:
        Backup();
        return nullptr;
    }
  }

  const Value* Literal(Value v) {
    // A deque keeps its elements in place when it grows at the end, so addresses already stored in
    // nodes stay valid.
    t_.literals.push_back(std::move(v));
    return &t_.literals.back();
  }

  Node* NewNumber(const Item& it) {
    std::string text(it.val);
    if (it.typ == Tok::Complex) Errorf("complex numbers are not supported: " + gostr::Quote(text));
    if (it.typ == Tok::CharConstant) {
      // Past the opening quote, 'a' leaves a and the closing quote. Once one character is read,
      // exactly the closing quote must remain: 'a' becomes 97, and 'ab' is malformed.
      std::string_view body = it.val.substr(1);
      size_t i = 0;
      std::string tmp;
      uint32_t r = 0;
      if (!UnquoteOne(body, i, '\'', tmp, &r)) Errorf("invalid syntax");
      if (body.substr(i) != "'") Errorf("malformed character constant: " + text);
      return t_.New<LiteralNode>(NodeType::Number, it.pos, it.val, Literal(Value(static_cast<int64_t>(r))));
    }
    if (!text.empty() && text.back() == 'i') Errorf("complex numbers are not supported: " + gostr::Quote(text));
    bool neg, overflow;
    uint64_t mag = 0;
    bool isInt = ParseInteger(text, neg, mag, overflow);
    // In a hexadecimal number without an exponent, e is a digit: 0x1e is the integer 30, while 1e3
    // is a float. With a p, as in 0x1p4, the text is read as a float, here 16.
    bool hexInt = text.find_first_of("xX") != std::string::npos && text.find_first_of("pP") == std::string::npos;
    bool floatSyntax = !hexInt && text.find_first_of(".eEpP") != std::string::npos;
    auto* n = t_.New<LiteralNode>(NodeType::Number, it.pos, it.val, nullptr);
    if (isInt && !floatSyntax) {
      if (overflow) Errorf("integer overflow: " + gostr::Quote(text));
      // The negative range reaches one further: -9223372036854775808 fits, but the same digits
      // without the sign do not. Such a number still parses and carries its error to execution;
      // only one beyond 64 bits fails the parse above.
      if (neg ? mag > (uint64_t{1} << 63) : mag > static_cast<uint64_t>(INT64_MAX)) {
        n->error = t_.arena.CopyText(text + " overflows int");
        n->value = Literal(Value());
      } else {
        // Negated while unsigned, because the magnitude 2^63 has no positive int64_t to negate.
        // There 0 - mag is 2^63 again, which converts to the smallest int64_t.
        n->value = Literal(Value(neg ? static_cast<int64_t>(0 - mag) : static_cast<int64_t>(mag)));
      }
      return n;
    }
    // Underscores only between digits, or right after a base prefix.
    std::string clean;
    auto isDigit = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    bool badUnderscore = false;
    for (size_t k = 0; k < text.size(); k++) {
      if (text[k] != '_') {
        clean += text[k];
        continue;
      }
      // strtod knows no underscores, so they are checked here and left out of clean: "1_000.5"
      // becomes "1000.5", while "1_.5" is refused because a dot is no digit.
      bool afterPrefix = k >= 2 && text[k - 2] == '0' && std::isalpha(static_cast<unsigned char>(text[k - 1]));
      bool between = k > 0 && isDigit(text[k - 1]) && k + 1 < text.size() && isDigit(text[k + 1]);
      if (!(afterPrefix || between)) badUnderscore = true;
    }
    char* end = nullptr;
    double d = std::strtod(clean.c_str(), &end);
    // strtod stops quietly at the first character it cannot use, so end must have reached the end
    // of clean. A value too large for a double, such as 1e999, comes back infinite and is refused
    // too.
    if (badUnderscore || clean.empty() || end != clean.c_str() + clean.size() || std::isinf(d)) {
      Errorf("illegal number syntax: " + gostr::Quote(text));
    }
    // Integer syntax that did not fit, read as a float: Go rejects it.
    if (!floatSyntax) Errorf("integer overflow: " + gostr::Quote(text));
    n->value = Literal(Value(d));
    return n;
  }

  Tree& t_;
  std::list<std::string> owned_;
  std::vector<Item> items_;
  size_t cur_ = 0;
  // Only grows, also when cur_ is moved back.
  size_t maxFetched_ = 0;
  // Where the action being parsed began.
  static constexpr size_t kNoAction = static_cast<size_t>(-1);
  size_t actionPos_ = kNoAction;
  int depth_ = 0;
  // The variables in scope, oldest first; an index here is the variable's slot, and leaving a
  // block shortens the vector.
  std::vector<std::string_view> vars_;
  // Stacks of what nested productions collect, each taken off into the
  // arena when its production ends.
  std::vector<Node*> nodes_;
  std::vector<CommandNode*> cmds_;
  std::vector<Node*> args_;
  std::vector<Ident> idents_;
};

void WritePipe(std::string& out, const PipeNode* p) {
  for (size_t i = 0; i < p->decls.size(); i++) {
    if (i > 0) out += ", ";
    out += p->decls[i].name;
  }
  if (!p->decls.empty()) out += " := ";
  for (size_t i = 0; i < p->cmds.size(); i++) {
    if (i > 0) out += " | ";
    WriteNode(out, p->cmds[i]);
  }
}

void WriteJoined(std::string& out, std::span<const Ident> idents) {
  for (size_t i = 0; i < idents.size(); i++) {
    if (i > 0) out += '.';
    out += idents[i].name;
  }
}

}  // namespace

// Appends to out and calls itself for children. The result can differ from the source: spacing
// inside actions is normalised, while literals appear as written.
void WriteNode(std::string& out, const Node* n) {
  switch (n->type) {
    case NodeType::Text:
      out += static_cast<const TextNode*>(n)->text;
      return;
    case NodeType::Action:
      out += "{{";
      WritePipe(out, static_cast<const ActionNode*>(n)->pipe);
      out += "}}";
      return;
    case NodeType::If:
    case NodeType::Range: {
      auto* b = static_cast<const BranchNode*>(n);
      out += n->type == NodeType::If ? "{{if " : "{{range ";
      WritePipe(out, b->pipe);
      out += "}}";
      WriteNode(out, b->list);
      // An else-if is stored as a nested If, so it prints as {{else}}{{if ...}}...{{end}}{{end}}.
      if (b->elseList) {
        out += "{{else}}";
        WriteNode(out, b->elseList);
      }
      out += "{{end}}";
      return;
    }
    case NodeType::List:
      for (const Node* c : static_cast<const ListNode*>(n)->nodes) WriteNode(out, c);
      return;
    case NodeType::Pipe:
      WritePipe(out, static_cast<const PipeNode*>(n));
      return;
    case NodeType::Command: {
      auto* c = static_cast<const CommandNode*>(n);
      for (size_t i = 0; i < c->args.size(); i++) {
        if (i > 0) out += ' ';
        // The tree keeps no parentheses; a pipeline used as an argument must have been in them, so
        // they are put back here.
        if (c->args[i]->type == NodeType::Pipe) {
          out += '(';
          WriteNode(out, c->args[i]);
          out += ')';
        } else {
          WriteNode(out, c->args[i]);
        }
      }
      return;
    }
    case NodeType::Field:
      // Field names are stored without dots, so the leading one is added. A variable needs none,
      // since its first name is "$x" itself.
      out += '.';
      WriteJoined(out, static_cast<const FieldNode*>(n)->idents);
      return;
    case NodeType::Variable:
      WriteJoined(out, static_cast<const VariableNode*>(n)->idents);
      return;
    case NodeType::Dot:
      out += '.';
      return;
    case NodeType::Nil:
      out += "nil";
      return;
    case NodeType::Bool:
    case NodeType::Number:
    case NodeType::String:
      out += static_cast<const LiteralNode*>(n)->text;
      return;
    case NodeType::Identifier:
      out += static_cast<const IdentifierNode*>(n)->name;
      return;
    case NodeType::Chain: {
      auto* c = static_cast<const ChainNode*>(n);
      if (c->node->type == NodeType::Pipe) {
        out += '(';
        WriteNode(out, c->node);
        out += ')';
      } else {
        WriteNode(out, c->node);
      }
      for (const Ident& f : c->fields) {
        out += '.';
        out += f.name;
      }
      return;
    }
    case NodeType::End:
      out += "{{end}}";
      return;
    case NodeType::Else:
      out += "{{else}}";
      return;
  }
}

// The one place where ParseError is caught; other exceptions pass through. After a failure the
// tree may hold a root and nodes of an unfinished parse, so it is usable only when the status is
// ok.
base::Status ParseTree(Tree& tree) {
  try {
    Parser(tree).Parse();
  } catch (const ParseError& e) {
    return base::Error{e.message};
  }
  return base::Ok();
}

}  // namespace quorvel::platform::tmpl::detail
