// Execution of a parsed template. Evaluation hands values around by pointer:
// into the data (which is immutable and outlives the run), into literal
// nodes, into variable slots, or into a caller-provided scratch Value that
// holds a function result. Nothing is copied for field chains.
#include <cstring>

#include "platform/gostr/gostr.h"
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

class State {
 public:
  State(const Tree& tree, std::string& out) : tree_(tree), out_(out) {}

  void Run(const Value& data) {
    vars_.resize(static_cast<size_t>(tree_.maxVars));
    const Value* dot = data.kind() == Value::Kind::Nil ? &kMissing : &data;
    SetVar(0, dot);
    Walk(dot, tree_.root);
  }

 private:
  struct Var {
    Value v;
    bool missing = true;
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
      var.v = Value();
      var.missing = true;
    } else {
      var.v = *v;
      var.missing = false;
    }
  }
  const Value* VarValue(int slot) const {
    const Var& var = vars_[static_cast<size_t>(slot)];
    return var.missing ? &kMissing : &var.v;
  }

  void Print(const Value* v) {
    if (v == &kMissing) {
      out_ += "<no value>";
      return;
    }
    if (v->kind() == Value::Kind::String) {
      out_ += v->AsString();
      return;
    }
    AppendValue(out_, *v);
  }

  void Walk(const Value* dot, const Node* n) {
    switch (n->type) {
      case NodeType::Text:
        out_ += static_cast<const TextNode*>(n)->text;
        return;
      case NodeType::List:
        for (const Node* c : static_cast<const ListNode*>(n)->nodes) Walk(dot, c);
        return;
      case NodeType::Action: {
        at_ = n;
        auto* a = static_cast<const ActionNode*>(n);
        Value scratch;
        const Value* v = EvalPipeline(dot, a->pipe, scratch);
        if (a->pipe->decls.empty()) Print(v);
        return;
      }
      case NodeType::If: {
        at_ = n;
        auto* b = static_cast<const BranchNode*>(n);
        Value scratch;
        const Value* v = EvalPipeline(dot, b->pipe, scratch);
        if (Truth(v)) {
          Walk(dot, b->list);
        } else if (b->elseList) {
          Walk(dot, b->elseList);
        }
        return;
      }
      case NodeType::Range:
        WalkRange(dot, static_cast<const BranchNode*>(n));
        return;
      default:
        at_ = n;
        Errorf("unknown node");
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
            if (elemSlot >= 0) {
              Var& var = vars_[static_cast<size_t>(elemSlot)];
              var.v = list[i];
              var.missing = false;
              var.boxed = true;
            }
            if (indexSlot >= 0) {
              Var& var = vars_[static_cast<size_t>(indexSlot)];
              var.v = Value(static_cast<int64_t>(i));
              var.missing = false;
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
            if (elemSlot >= 0) {
              Var& var = vars_[static_cast<size_t>(elemSlot)];
              var.v = elem;
              var.missing = false;
              var.boxed = true;
            }
            if (indexSlot >= 0) {
              Var& var = vars_[static_cast<size_t>(indexSlot)];
              var.v = Value(key);
              var.missing = false;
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

  const Value* EvalPipeline(const Value* dot, const PipeNode* p, Value& scratch) {
    at_ = p;
    const Value* v = nullptr;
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
      // A nil interface value becomes the invalid value, as Go unpacks it.
      if (r->kind() == Value::Kind::Nil) r = &kMissing;
      v = r;
    }
    for (const VarDecl& d : p->decls) {
      if (d.undefined) Errorf("undefined variable: " + d.name);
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
    if (!n->error.empty()) Errorf(n->error);
    return &n->value;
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
        return &static_cast<const LiteralNode*>(first)->value;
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
    return EvalFieldChain(dot, value, boxed, v, std::span<const std::string>(v->idents).subspan(1), args, final, scratch);
  }

  const Value* EvalFieldChain(const Value* dot, const Value* recv, bool boxed, const Node* node,
                              std::span<const std::string> idents, Args args, const Value* final,
                              Value& scratch) {
    size_t n = idents.size();
    for (size_t i = 0; i + 1 < n; i++) recv = EvalField(dot, idents[i], node, {}, nullptr, recv, scratch, boxed);
    return EvalField(dot, idents[n - 1], node, args, final, recv, scratch, boxed);
  }

  const Value* EvalField(const Value* dot, const std::string& name, const Node* node, Args args,
                         const Value* final, const Value* recv, Value& scratch, bool& boxed) {
    if (recv == &kMissing) return &kMissing;
    bool hasArgs = args.size() > 1 || final != nullptr;
    switch (recv->kind()) {
      case Value::Kind::Record: {
        const Record& rec = recv->AsRecord();
        if (const Func* m = rec.Method(name)) {
          boxed = false;
          // Arguments that assign variables could drop the last hold on
          // the receiver before the call.
          const Value keep = HasPipeline(args) ? *recv : Value();
          return EvalCall(dot, m, Builtin::None, node, name, args, final, scratch);
        }
        if (const Value* f = rec.Field(name)) {
          if (hasArgs) Errorf(name + " has arguments but cannot be invoked as function");
          boxed = false;
          return f;
        }
        break;
      }
      case Value::Kind::Map: {
        if (hasArgs) Errorf(name + " is not a method but has arguments");
        const Map& m = recv->AsMap();
        auto it = m.find(name);
        boxed = true;
        return it == m.end() ? &kMissing : &it->second;
      }
      case Value::Kind::Nil:
        Errorf("nil pointer evaluating interface {}." + name);
      default:
        break;
    }
    Errorf("can't evaluate field " + name + " in type " + TypeName(recv, boxed));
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
    return EvalCall(dot, id->func, id->builtin, cmd, id->name, args, final, scratch);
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
        return &static_cast<const LiteralNode*>(n)->value;
      case NodeType::Number:
        return IdealConstant(static_cast<const LiteralNode*>(n));
      default:
        Errorf("can't handle argument");
    }
  }

  const Value* EvalCall(const Value* dot, const Func* fn, Builtin builtin, const Node* node,
                        const std::string& name, Args args, const Value* final, Value& scratch) {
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
        Errorf("wrong number of args for " + name + ": want " + std::to_string(want) + " got " +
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
        Errorf("error calling " + name + ": " + err);
      }
      scratch = std::move(result);
      return &scratch;
    }
    if (const auto* fixed = fn->target<detail::ArityFunc>(); fixed && fixed->arity != numIn) {
      Errorf("wrong number of args for " + name + ": want " + std::to_string(fixed->arity) + " got " +
             std::to_string(numIn));
    }
    size_t base = argStack_.size();
    for (const Node* arg : rest) {
      Value sc;
      const Value* v = EvalArg(dot, arg, sc);
      argStack_.push_back(v == &kMissing ? Value() : *v);
    }
    if (final) argStack_.push_back(final == &kMissing ? Value() : *final);
    base::Result<Value> r = (*fn)(std::span<const Value>(argStack_.data() + base, numIn));
    argStack_.resize(base);
    if (!r.ok()) {
      at_ = node;
      Errorf("error calling " + name + ": " + r.error().message);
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
  std::string& out_;
  const Node* at_ = nullptr;
  bool dotBoxed_ = false;
  std::vector<Var> vars_;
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
