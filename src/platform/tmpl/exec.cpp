// Execution of a parsed template. Evaluation hands values around by pointer:
// into the data (which is immutable and outlives the run), into literal
// nodes, into variable slots, or into a caller-provided scratch Value that
// holds a function result. Nothing is copied for field chains.
#include <algorithm>
#include <cstring>
#include <memory>

#include <typeinfo>

#include "platform/gostr/gostr.h"
#include "platform/tmpl/fields.h"
#include "platform/tmpl/node.h"

namespace quorvel::platform::tmpl {

using namespace detail;

namespace {

// Marks Go's invalid value: a missing map key, or nil data. Compared by
// address; printed as "<no value>".
const Value kMissing;

struct ExecError {
  std::string message;
};

using Args = std::span<Node* const>;

std::string TypeName(const Value* v, bool boxed) {
  if (boxed) return "interface {}";
  switch (v->kind()) {
    case Value::Kind::Nil:
      return "interface {}";
    case Value::Kind::Bool:
      return "bool";
    case Value::Kind::Int:
      return "int";
    case Value::Kind::Float:
      return "float64";
    case Value::Kind::String:
      return "string";
    case Value::Kind::List:
      return "[]interface {}";
    case Value::Kind::Map:
      return "map[string]interface {}";
    case Value::Kind::Record:
      return std::string(v->AsRecord().TypeName());
  }
  return "interface {}";
}

bool Truth(const Value* v) { return v != &kMissing && v->Truthy(); }

template <typename W>
void CopyWords(char* d, const char* s, size_t n) {
  W a, b;
  std::memcpy(&a, s, sizeof(W));
  std::memcpy(&b, s + n - sizeof(W), sizeof(W));
  std::memcpy(d, &a, sizeof(W));
  std::memcpy(d + n - sizeof(W), &b, sizeof(W));
}

// Most of what a template writes is a few bytes at a time: copied by a few
// loads and stores that may overlap, without a call.
void CopyBytes(char* d, const char* s, size_t n) {
  if (n >= 8) {
    if (n <= 16) {
      CopyWords<uint64_t>(d, s, n);
    } else {
      std::memcpy(d, s, n);
    }
  } else if (n >= 4) {
    CopyWords<uint32_t>(d, s, n);
  } else {
    for (size_t i = 0; i < n; i++) d[i] = s[i];
  }
}

// Writes through a cursor into a buffer of its own, which need not be
// zeroed as the room of a std::string would be; the caller's string gets
// what was written when the run ends, however it ends, so what was written
// before an error stays.
class Output {
 public:
  Output(std::string& s, size_t expect) : s_(s) {
    const size_t room = std::max(expect, size_t{256});
    buf_.reset(new char[room]);
    at_ = buf_.get();
    end_ = at_ + room;
  }
  ~Output() { s_.append(buf_.get(), static_cast<size_t>(at_ - buf_.get())); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  [[gnu::always_inline]] void Put(std::string_view t) {
    const size_t n = t.size();
    if (static_cast<size_t>(end_ - at_) < n) Grow(n);
    CopyBytes(at_, t.data(), n);
    at_ += n;
  }

 private:
  [[gnu::noinline]] void Grow(size_t n) {
    const size_t len = static_cast<size_t>(at_ - buf_.get());
    const size_t room = std::max(2 * static_cast<size_t>(end_ - buf_.get()), len + n);
    std::unique_ptr<char[]> bigger(new char[room]);
    std::memcpy(bigger.get(), buf_.get(), len);
    buf_ = std::move(bigger);
    at_ = buf_.get() + len;
    end_ = buf_.get() + room;
  }

  std::string& s_;
  std::unique_ptr<char[]> buf_;
  char* at_;
  char* end_;
};

class State {
 public:
  State(const Tree& tree, std::string& out)
      : tree_(tree),
        out_(out, 2 * tree.text.size()),
        vars_(static_cast<size_t>(tree.maxVars)),
        sites_(tree.sites) {}

  void Run(const Value& data) {
    const Value* dot = data.kind() == Value::Kind::Nil ? &kMissing : &data;
    SetVar(0, dot);
    Walk(dot, tree_.root);
  }

 private:
  // A variable's value: ref is &kMissing, &own, or an element of the list
  // or map a range walks (which the range keeps alive while it runs).
  struct Var {
    Value own;
    const Value* ref = &kMissing;
    bool boxed = false;  // a range element, named "interface {}" in errors
  };

  [[noreturn]] void Errorf(const std::string& msg) {
    if (at_ == nullptr) throw ExecError{"template: " + tree_.name + ": " + msg};
    size_t pos = at_->pos;
    std::string_view before = std::string_view(tree_.text).substr(0, pos);
    int line = 1;
    size_t lastNl = std::string_view::npos;
    for (size_t i = 0; i < before.size(); i++) {
      if (before[i] == '\n') {
        line++;
        lastNl = i;
      }
    }
    size_t col = lastNl == std::string_view::npos ? pos : pos - lastNl - 1;
    std::string ctx;
    WriteNode(ctx, at_);
    throw ExecError{"template: " + tree_.name + ":" + std::to_string(line) + ":" + std::to_string(col) +
                    ": executing " + gostr::Quote(tree_.name) + " at <" + ctx + ">: " + msg};
  }

  void SetVar(int slot, const Value* v) {
    Var& var = vars_[static_cast<size_t>(slot)];
    var.boxed = false;
    if (v == &kMissing) {
      var.own = Value();
      var.ref = &kMissing;
    } else {
      var.own = *v;
      var.ref = &var.own;
    }
  }
  // Binds a range variable to an element without copying it.
  void BindVar(int slot, const Value* v, bool boxed) {
    Var& var = vars_[static_cast<size_t>(slot)];
    var.ref = v;
    var.boxed = boxed;
  }
  const Value* VarValue(int slot) const { return vars_[static_cast<size_t>(slot)].ref; }

  void Print(const Value* v) {
    if (v == &kMissing) {
      out_.Put("<no value>");
    } else if (v->kind() == Value::Kind::String) {
      out_.Put(v->AsString());
    } else {
      text_.clear();
      AppendValue(text_, *v);
      out_.Put(text_);
    }
  }

  void Walk(const Value* dot, const ListNode* list) {
    for (const Node* n : list->nodes) {
      switch (n->type) {
        case NodeType::Text:
          out_.Put(static_cast<const TextNode*>(n)->text);
          break;
        case NodeType::Action: {
          at_ = n;
          auto* a = static_cast<const ActionNode*>(n);
          Value scratch;
          const Value* v = FastPipeline(dot, a->pipe, scratch);
          if (v == nullptr) v = EvalPipeline(dot, a->pipe, scratch);
          if (a->pipe->decls.empty()) Print(v);
          break;
        }
        case NodeType::If: {
          at_ = n;
          auto* b = static_cast<const BranchNode*>(n);
          int fast = FastTruth(dot, b->pipe);
          bool truth = fast > 0;
          if (fast < 0) {
            Value scratch;
            const Value* v = FastPipeline(dot, b->pipe, scratch);
            if (v == nullptr) v = EvalPipeline(dot, b->pipe, scratch);
            truth = Truth(v);
          }
          if (truth) {
            Walk(dot, b->list);
          } else if (b->elseList) {
            Walk(dot, b->elseList);
          }
          break;
        }
        case NodeType::Range:
          WalkRange(dot, static_cast<const BranchNode*>(n));
          break;
        default:
          at_ = n;
          Errorf("unknown node");
      }
    }
  }

  void WalkRange(const Value* dot, const BranchNode* r) {
    at_ = r;
    Value scratch;
    const Value* v = EvalPipeline(dot, r->pipe, scratch);
    const auto& decls = r->pipe->decls;
    int elemSlot = decls.empty() ? -1 : decls.back().slot;
    int indexSlot = decls.size() > 1 ? decls.front().slot : -1;
    // Elements reach the body as Go's interface values, which error texts
    // name "interface {}".
    struct BoxedDot {
      bool& flag;
      bool saved;
      explicit BoxedDot(bool& f) : flag(f), saved(f) { flag = true; }
      ~BoxedDot() { flag = saved; }
    };
    if (v != &kMissing) {
      switch (v->kind()) {
        case Value::Kind::List: {
          // The body may assign the variable the list came from; the walk
          // goes on over the list it started with, as Go's does.
          const Value keep = *v;
          const List& list = keep.AsList();
          if (list.empty()) break;
          BoxedDot boxed(dotBoxed_);
          for (size_t i = 0; i < list.size(); i++) {
            if (elemSlot >= 0) BindVar(elemSlot, &list[i], true);
            if (indexSlot >= 0) {
              Var& var = vars_[static_cast<size_t>(indexSlot)];
              var.own = Value(static_cast<int64_t>(i));
              var.ref = &var.own;
              var.boxed = false;
            }
            Walk(&list[i], r->list);
          }
          return;
        }
        case Value::Kind::Map: {
          const Value keep = *v;
          const Map& map = keep.AsMap();
          if (map.empty()) break;
          BoxedDot boxed(dotBoxed_);
          for (const auto& [key, elem] : map) {
            if (elemSlot >= 0) BindVar(elemSlot, &elem, true);
            if (indexSlot >= 0) {
              Var& var = vars_[static_cast<size_t>(indexSlot)];
              var.own = Value(key);
              var.ref = &var.own;
              var.boxed = false;
            }
            Walk(&elem, r->list);
          }
          return;
        }
        default:
          Errorf("range can't iterate over " + ToString(*v));
      }
    }
    if (r->elseList) Walk(dot, r->elseList);
  }

  // The common pipelines, by a shorter way: one command of field chains,
  // variables, literals, and a call of a function or built-in over such
  // operands. nullptr leaves the pipeline to EvalPipeline, which evaluates it
  // again from the start; so nothing here may have an effect before its last
  // step (a record method is called only as the last step of the one
  // operand), and every failure goes back to that general way, which gives
  // the error, except a function's or method's own.
  const Value* FastPipeline(const Value* dot, const PipeNode* p, Value& scratch) {
    const Value* v;
    if (p->operand) {
      v = FastOperand(dot, p->operand, &scratch);
    } else if (p->call) {
      v = FastCall(dot, p->call, scratch);
    } else {
      return nullptr;
    }
    if (v != nullptr && v->kind() == Value::Kind::Nil) v = &kMissing;
    return v;
  }

  // The truth of a condition that calls nothing: an operand, or not or gt
  // over such operands; -1 leaves it to the way of any pipeline.
  int FastTruth(const Value* dot, const PipeNode* p) {
    if (p->operand) {
      const Value* v = FastOperand(dot, p->operand, nullptr);
      return v == nullptr ? -1 : Truth(v);
    }
    if (p->call == nullptr) return -1;
    auto* id = static_cast<const IdentifierNode*>(p->call->args[0]);
    Args rest = p->call->args.subspan(1);
    if (id->builtin == Builtin::Not && rest.size() == 1) {
      const Value* v = FastOperand(dot, rest[0], nullptr);
      return v == nullptr ? -1 : !Truth(v);
    }
    if (id->builtin == Builtin::Gt && rest.size() == 2) {
      const Value* x = FastOperand(dot, rest[0], nullptr);
      const Value* y = x == nullptr ? nullptr : FastOperand(dot, rest[1], nullptr);
      if (y == nullptr) return -1;
      std::string err;
      const Value r = Gt(x, y, err);
      return err.empty() ? r.AsBool() : -1;
    }
    return -1;
  }

  // An operand without arguments. With a scratch, a record method without
  // arguments may end the chain; without, nothing is called.
  const Value* FastOperand(const Value* dot, const Node* n, Value* scratch) {
    switch (n->type) {
      case NodeType::Field: {
        auto idents = static_cast<const FieldNode*>(n)->idents;
        if (idents.size() == 1) return FastStep(dot, idents[0], true, n, scratch);
        return FastChain(dot, idents, n, scratch);
      }
      case NodeType::Variable: {
        auto* v = static_cast<const VariableNode*>(n);
        const Value* value = VarValue(v->slot);
        if (v->idents.size() == 1) return value;
        if (v->idents.size() == 2) return FastStep(value, v->idents[1], true, n, scratch);
        return FastChain(value, v->idents.subspan(1), n, scratch);
      }
      case NodeType::Dot:
        return dot;
      case NodeType::Bool:
      case NodeType::String:
        return static_cast<const LiteralNode*>(n)->value;
      case NodeType::Number: {
        auto* lit = static_cast<const LiteralNode*>(n);
        return lit->error.empty() ? lit->value : nullptr;
      }
      default:
        return nullptr;
    }
  }

  const Value* FastChain(const Value* recv, std::span<const Ident> idents, const Node* node, Value* scratch) {
    const size_t n = idents.size();
    for (size_t i = 0; i < n && recv != nullptr; i++) recv = FastStep(recv, idents[i], i + 1 == n, node, scratch);
    return recv;
  }

  // One step of a chain: the member id names in recv.
  [[gnu::always_inline]] const Value* FastStep(const Value* recv, const Ident& id, bool last, const Node* node,
                                               Value* scratch) {
    if (recv == &kMissing) return recv;
    switch (recv->kind()) {
      case Value::Kind::Record: {
        const Record::Member m = Find(*recv, id);
        if (m.field) return m.field;
        if (m.answer) return m.answer;
        if (m.method && scratch && last && (m.arity == Record::kAnyArity || m.arity == 0)) {
          return CallMethod(*m.method, id, node, *scratch);
        }
        return nullptr;
      }
      case Value::Kind::Map: {
        return FindKey(*recv, id);
      }
      default:
        return nullptr;
    }
  }

  [[gnu::noinline]] const Value* CallMethod(const Func& method, const Ident& id, const Node* node, Value& scratch) {
    base::Result<Value> r = method(std::span<const Value>());
    if (!r.ok()) {
      at_ = node;
      Errorf("error calling " + std::string(id.name) + ": " + r.error().message);
    }
    scratch = std::move(r.value());
    return &scratch;
  }

  // A function or built-in over operands that call nothing.
  const Value* FastCall(const Value* dot, const CommandNode* c, Value& scratch) {
    auto* id = static_cast<const IdentifierNode*>(c->args[0]);
    Args rest = c->args.subspan(1);
    if (id->builtin != Builtin::None) {
      if (rest.size() != (id->builtin == Builtin::Gt ? 2u : 1u)) return nullptr;
      const Value* a[2] = {nullptr, nullptr};
      for (size_t i = 0; i < rest.size(); i++) {
        a[i] = FastOperand(dot, rest[i], nullptr);
        if (a[i] == nullptr) return nullptr;
      }
      std::string err;
      Value result = CallBuiltin(id->builtin, a, err);
      if (!err.empty()) return nullptr;
      scratch = std::move(result);
      return &scratch;
    }
    if (rest.size() > kFastArgs || (id->arity != Record::kAnyArity && id->arity != rest.size())) return nullptr;
    const Value* a[kFastArgs];
    for (size_t i = 0; i < rest.size(); i++) {
      a[i] = FastOperand(dot, rest[i], nullptr);
      if (a[i] == nullptr) return nullptr;
    }
    ArgValues values(std::span<const Value* const>(a, rest.size()));
    base::Result<Value> r = (*id->func)(values.span());
    if (!r.ok()) {
      at_ = c;
      Errorf("error calling " + std::string(id->name) + ": " + r.error().message);
    }
    scratch = std::move(r.value());
    return &scratch;
  }

  const Value* EvalPipeline(const Value* dot, const PipeNode* p, Value& scratch) {
    at_ = p;
    const Value* v = nullptr;
    if (p->cmds.size() == 1) {
      v = EvalCommand(dot, p->cmds[0], nullptr, scratch);
      // A nil interface value becomes the invalid value, as Go unpacks it.
      if (v->kind() == Value::Kind::Nil) v = &kMissing;
    } else {
      for (const CommandNode* c : p->cmds) {
        Value tmp;
        const Value* r = EvalCommand(dot, c, v, tmp);
        // Keep a function result alive where the caller can see it; values
        // that point into it stay valid because its content is shared.
        if (r == &tmp) {
          scratch = std::move(tmp);
          r = &scratch;
        } else if (tmp.kind() != Value::Kind::Nil) {
          scratch = std::move(tmp);
        }
        if (r->kind() == Value::Kind::Nil) r = &kMissing;
        v = r;
      }
    }
    for (const VarDecl& d : p->decls) {
      if (d.undefined) Errorf("undefined variable: " + std::string(d.name));
      SetVar(d.slot, v);
    }
    return v;
  }

  void NotAFunction(Args args, const Value* final) {
    if (args.size() > 1 || final != nullptr) {
      std::string s;
      WriteNode(s, args[0]);
      Errorf("can't give argument to non-function " + s);
    }
  }

  const Value* IdealConstant(const LiteralNode* n) {
    if (!n->error.empty()) Errorf(std::string(n->error));
    return n->value;
  }

  const Value* EvalCommand(const Value* dot, const CommandNode* c, const Value* final, Value& scratch) {
    const Node* first = c->args[0];
    Args args(c->args);
    switch (first->type) {
      case NodeType::Field:
        return EvalFieldNode(dot, static_cast<const FieldNode*>(first), args, final, scratch);
      case NodeType::Chain:
        return EvalChainNode(dot, static_cast<const ChainNode*>(first), args, final, scratch);
      case NodeType::Identifier:
        return EvalFunction(dot, static_cast<const IdentifierNode*>(first), c, args, final, scratch);
      case NodeType::Pipe:
        NotAFunction(args, final);
        return EvalPipeline(dot, static_cast<const PipeNode*>(first), scratch);
      case NodeType::Variable:
        return EvalVariableNode(dot, static_cast<const VariableNode*>(first), args, final, scratch);
      default:
        break;
    }
    at_ = first;
    NotAFunction(args, final);
    switch (first->type) {
      case NodeType::Bool:
      case NodeType::String:
        return static_cast<const LiteralNode*>(first)->value;
      case NodeType::Number:
        return IdealConstant(static_cast<const LiteralNode*>(first));
      case NodeType::Dot:
        return dot;
      case NodeType::Nil:
        Errorf("nil is not a command");
      default:
        Errorf("can't evaluate command");
    }
  }

  const Value* EvalFieldNode(const Value* dot, const FieldNode* f, Args args, const Value* final,
                             Value& scratch) {
    at_ = f;
    return EvalFieldChain(dot, dot, dotBoxed_, f, f->idents, args, final, scratch);
  }

  const Value* EvalChainNode(const Value* dot, const ChainNode* c, Args args, const Value* final,
                             Value& scratch) {
    at_ = c;
    if (c->node->type == NodeType::Nil) {
      std::string s;
      WriteNode(s, c);
      Errorf("indirection through explicit nil in " + s);
    }
    const Value* recv = EvalArg(dot, c->node, scratch);
    return EvalFieldChain(dot, recv, false, c, c->fields, args, final, scratch);
  }

  const Value* EvalVariableNode(const Value* dot, const VariableNode* v, Args args, const Value* final,
                                Value& scratch) {
    at_ = v;
    const Value* value = VarValue(v->slot);
    if (v->idents.size() == 1) {
      NotAFunction(args, final);
      return value;
    }
    bool boxed = vars_[static_cast<size_t>(v->slot)].boxed;
    return EvalFieldChain(dot, value, boxed, v, v->idents.subspan(1), args, final, scratch);
  }

  const Value* EvalFieldChain(const Value* dot, const Value* recv, bool boxed, const Node* node,
                              std::span<const Ident> idents, Args args, const Value* final, Value& scratch) {
    size_t n = idents.size();
    for (size_t i = 0; i + 1 < n; i++) recv = EvalField(dot, idents[i], node, {}, nullptr, recv, scratch, boxed);
    return EvalField(dot, idents[n - 1], node, args, final, recv, scratch, boxed);
  }

  const Value* EvalField(const Value* dot, const Ident& id, const Node* node, Args args, const Value* final,
                         const Value* recv, Value& scratch, bool& boxed) {
    if (recv == &kMissing) return &kMissing;
    bool hasArgs = args.size() > 1 || final != nullptr;
    switch (recv->kind()) {
      case Value::Kind::Record: {
        const Record::Member m = Find(*recv, id);
        if (m.method) {
          boxed = false;
          if (m.answer && !hasArgs) return m.answer;
          // Arguments that assign variables could drop the last hold on
          // the receiver before the call.
          const Value keep = HasPipeline(args) ? *recv : Value();
          return EvalCall(dot, m.method, m.arity, Builtin::None, node, id.name, args, final, scratch);
        }
        if (m.field) {
          if (hasArgs) Errorf(std::string(id.name) + " has arguments but cannot be invoked as function");
          boxed = false;
          return m.field;
        }
        break;
      }
      case Value::Kind::Map: {
        if (hasArgs) Errorf(std::string(id.name) + " is not a method but has arguments");
        boxed = true;
        return FindKey(*recv, id);
      }
      case Value::Kind::Nil:
        Errorf("nil pointer evaluating interface {}." + std::string(id.name));
      default:
        break;
    }
    Errorf("can't evaluate field " + std::string(id.name) + " in type " + TypeName(recv, boxed));
  }

  // Copies of a few arguments, as a function receives them, without an
  // allocation.
  static constexpr size_t kFastArgs = 4;
  class ArgValues {
   public:
    explicit ArgValues(std::span<const Value* const> args) : n_(args.size()) {
      for (size_t i = 0; i < n_; i++) ::new (&slots_[i]) Value(args[i] == &kMissing ? Value() : *args[i]);
    }
    ~ArgValues() {
      for (size_t i = 0; i < n_; i++) std::launder(reinterpret_cast<Value*>(&slots_[i]))->~Value();
    }
    ArgValues(const ArgValues&) = delete;
    ArgValues& operator=(const ArgValues&) = delete;
    std::span<const Value> span() const { return {std::launder(reinterpret_cast<const Value*>(&slots_[0])), n_}; }

   private:
    struct alignas(Value) Slot {
      unsigned char bytes[sizeof(Value)];
    };
    Slot slots_[kFastArgs];
    size_t n_;
  };

  // What the last lookups at one site found. The object last looked into is
  // held, so that no other can take its address while it is remembered; a
  // site that meets new objects again and again (a range over records)
  // stops remembering and relies on the records' own hints.
  struct Site {
    Record::LookupHint hint;
    const void* object = nullptr;
    Record::Member member;
    Value held;
    uint32_t misses = 0;
  };
  static constexpr uint32_t kSiteMisses = 4;

  // The member id names in the record holder holds, by way of id's site:
  // the object it remembers, else the hint of a record of this library,
  // else a lookup by name, whose object the site then remembers.
  [[gnu::always_inline]] Record::Member Find(const Value& holder, const Ident& id) {
    const Record& rec = holder.AsRecord();
    Site& site = sites_[id.site];
    if (site.object == &rec) return site.member;
    Record::Member m;
    const std::type_info& type = typeid(rec);
    if (&type == &typeid(SimpleRecord)) {
      if (detail::HintedLookup(static_cast<const SimpleRecord&>(rec), id.name, site.hint, m)) return m;
    } else if (&type == &typeid(fields_detail::TableRecord)) {
      if (fields_detail::HintedLookup(static_cast<const fields_detail::TableRecord&>(rec), site.hint, m)) return m;
    }
    return FindByName(holder, id, site);
  }

  // The value under id's name in the map holder holds (kMissing when there
  // is none), by way of id's site like a record's member.
  [[gnu::always_inline]] const Value* FindKey(const Value& holder, const Ident& id) {
    const Map& m = holder.AsMap();
    Site& site = sites_[id.site];
    if (site.object == &m) return site.member.field;
    auto it = m.find(id.name);
    const Value* found = it == m.end() ? &kMissing : &it->second;
    if (site.misses < kSiteMisses) Remember(site, &m, holder, Record::Member{found});
    return found;
  }

  [[gnu::noinline]] Record::Member FindByName(const Value& holder, const Ident& id, Site& site) {
    const Record& rec = holder.AsRecord();
    const Record::Member m = rec.Lookup(id.name, site.hint);
    if (site.misses < kSiteMisses) Remember(site, &rec, holder, m);
    return m;
  }

  static void Remember(Site& site, const void* object, const Value& holder, const Record::Member& m) {
    site.misses++;
    site.object = object;
    site.held = holder;
    site.member = m;
  }

  static bool HasPipeline(Args args) {
    for (size_t i = 1; i < args.size(); i++) {
      if (args[i]->type == NodeType::Pipe) return true;
    }
    return false;
  }

  const Value* EvalFunction(const Value* dot, const IdentifierNode* id, const Node* cmd, Args args,
                            const Value* final, Value& scratch) {
    at_ = id;
    return EvalCall(dot, id->func, id->arity, id->builtin, cmd, id->name, args, final, scratch);
  }

  const Value* EvalArg(const Value* dot, const Node* n, Value& scratch) {
    at_ = n;
    switch (n->type) {
      case NodeType::Dot:
        return dot;
      case NodeType::Nil:
        return &kMissing;
      case NodeType::Field: {
        Node* const one[] = {const_cast<Node*>(n)};
        return EvalFieldNode(dot, static_cast<const FieldNode*>(n), Args(one), nullptr, scratch);
      }
      case NodeType::Variable:
        return EvalVariableNode(dot, static_cast<const VariableNode*>(n), {}, nullptr, scratch);
      case NodeType::Pipe:
        return EvalPipeline(dot, static_cast<const PipeNode*>(n), scratch);
      case NodeType::Identifier:
        return EvalFunction(dot, static_cast<const IdentifierNode*>(n), n, {}, nullptr, scratch);
      case NodeType::Chain:
        return EvalChainNode(dot, static_cast<const ChainNode*>(n), {}, nullptr, scratch);
      case NodeType::Bool:
      case NodeType::String:
        return static_cast<const LiteralNode*>(n)->value;
      case NodeType::Number:
        return IdealConstant(static_cast<const LiteralNode*>(n));
      default:
        Errorf("can't handle argument");
    }
  }

  const Value* EvalCall(const Value* dot, const Func* fn, size_t arity, Builtin builtin, const Node* node,
                        std::string_view name, Args args, const Value* final, Value& scratch) {
    Args rest = args.empty() ? args : args.subspan(1);
    size_t numIn = rest.size() + (final ? 1 : 0);
    // Arguments that assign variables could change or drop what an earlier
    // argument, or the piped value, points at: those are copied first.
    const bool assigning = HasPipeline(args);
    Value piped;
    if (assigning && final && final != &kMissing) {
      piped = *final;
      final = &piped;
    }
    if (builtin != Builtin::None) {
      size_t want = builtin == Builtin::Gt ? 2 : 1;
      if (numIn != want) {
        Errorf("wrong number of args for " + std::string(name) + ": want " + std::to_string(want) + " got " +
               std::to_string(numIn));
      }
      const Value* a[2] = {nullptr, nullptr};
      Value sc[2];
      size_t i = 0;
      for (; i < rest.size(); i++) {
        a[i] = EvalArg(dot, rest[i], sc[i]);
        if (assigning && a[i] != &sc[i] && a[i] != &kMissing) {
          sc[i] = *a[i];
          a[i] = &sc[i];
        }
      }
      if (final) a[i] = final;
      std::string err;
      Value result = CallBuiltin(builtin, a, err);
      if (!err.empty()) {
        at_ = node;
        Errorf("error calling " + std::string(name) + ": " + err);
      }
      scratch = std::move(result);
      return &scratch;
    }
    if (arity != Record::kAnyArity && arity != numIn) {
      Errorf("wrong number of args for " + std::string(name) + ": want " + std::to_string(arity) + " got " +
             std::to_string(numIn));
    }
    size_t base = argStack_.size();
    for (const Node* arg : rest) {
      Value sc;
      const Value* v = EvalArg(dot, arg, sc);
      if (v == &sc) {
        argStack_.push_back(std::move(sc));
      } else {
        argStack_.push_back(v == &kMissing ? Value() : *v);
      }
    }
    if (final) argStack_.push_back(final == &kMissing ? Value() : *final);
    base::Result<Value> r = (*fn)(std::span<const Value>(argStack_.data() + base, numIn));
    argStack_.resize(base);
    if (!r.ok()) {
      at_ = node;
      Errorf("error calling " + std::string(name) + ": " + r.error().message);
    }
    scratch = std::move(r.value());
    return &scratch;
  }

  static Value CallBuiltin(Builtin b, const Value* const* a, std::string& err) {
    switch (b) {
      case Builtin::Not:
        return Value(!Truth(a[0]));
      case Builtin::Len: {
        const Value* v = a[0];
        if (v == &kMissing) {
          err = "reflect: call of reflect.Value.Type on zero Value";
          return Value();
        }
        switch (v->kind()) {
          case Value::Kind::Nil:
            err = "len of nil pointer";
            return Value();
          case Value::Kind::String:
            return Value(static_cast<int64_t>(v->AsString().size()));
          case Value::Kind::List:
            return Value(static_cast<int64_t>(v->AsList().size()));
          case Value::Kind::Map:
            return Value(static_cast<int64_t>(v->AsMap().size()));
          default:
            err = "len of type " + TypeName(v, false);
            return Value();
        }
      }
      case Builtin::Gt:
        return Gt(a[0], a[1], err);
      case Builtin::None:
        break;
    }
    return Value();
  }

  // Go's basic kinds of comparison; 0 for none.
  enum { kNoKind, kBool, kInt, kFloat, kString };
  static int BasicKind(const Value* v) {
    if (v == &kMissing) return kNoKind;
    switch (v->kind()) {
      case Value::Kind::Bool:
        return kBool;
      case Value::Kind::Int:
        return kInt;
      case Value::Kind::Float:
        return kFloat;
      case Value::Kind::String:
        return kString;
      default:
        return kNoKind;
    }
  }

  static Value Gt(const Value* x, const Value* y, std::string& err) {
    int k1 = BasicKind(x);
    int k2 = k1 == kNoKind ? kNoKind : BasicKind(y);
    if (k1 == kNoKind || k2 == kNoKind) {
      err = "invalid type for comparison";
      return Value();
    }
    if (k1 != k2) {
      err = "incompatible types for comparison";
      return Value();
    }
    switch (k1) {
      case kInt:
        return Value(x->AsInt() > y->AsInt());
      case kFloat:
        return Value(x->AsFloat() > y->AsFloat());
      case kString:
        return Value(x->AsString() > y->AsString());
      default:
        err = "invalid type for comparison";
        return Value();
    }
  }

  const Tree& tree_;
  Output out_;
  // Room for printing a value that is no string.
  std::string text_;
  const Node* at_ = nullptr;
  bool dotBoxed_ = false;
  std::vector<Var> vars_;
  std::vector<Site> sites_;
  std::vector<Value> argStack_;
};

}  // namespace

struct Template::Impl {
  Tree tree;
};

base::Result<Template> Template::Parse(std::string name, std::string_view text, FuncMap funcs) {
  auto impl = std::make_shared<Impl>();
  impl->tree.name = std::move(name);
  impl->tree.text = std::string(text);
  impl->tree.funcs = std::move(funcs);
  base::Status st = ParseTree(impl->tree);
  if (!st.ok()) return st.error();
  Template t;
  t.impl_ = std::move(impl);
  return t;
}

base::Status Template::Execute(const Value& data, std::string& out) const {
  if (!impl_) throw base::InternalError("executing a template that was never parsed");
  try {
    State(impl_->tree, out).Run(data);
  } catch (const ExecError& e) {
    return base::Error{e.message};
  }
  return base::Ok();
}

const std::string& Template::Name() const { return impl_->tree.name; }

}  // namespace quorvel::platform::tmpl
