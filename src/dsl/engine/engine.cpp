/*
 * Keeps one process-wide context of roots and parsers and runs a design reading over it. Reset
 * must come first, because every access to the context throws an internal error until it has
 * created one. RunDSL then empties the roots, lets the parsers fill them, and runs the prepare and
 * finalize passes, finding the elements that take part by dynamic_cast. A parser error ends the
 * run before the passes, while pass failures are collected from the roots at the end.
 */
#include "dsl/engine/engine.h"

#include <atomic>

#include "platform/base/memory.h"
#include "platform/gostr/gostr.h"

namespace quorvel::dsl::engine {

namespace base = ::quorvel::platform::base;

namespace {

// The context lists parsers by plain pointer; ownedParsers keeps alive those handed over by
// unique_ptr.
struct State {
  DslContext context;
  std::vector<std::unique_ptr<Parser>> ownedParsers;
};

// The slot starts out null and is filled only by Reset.
std::unique_ptr<State>& StateSlot() {
  static std::unique_ptr<State> state;
  return state;
}

State& GetState() {
  auto& s = StateSlot();
  if (!s) throw base::InternalError("evaluation context used before engine start-up");
  return *s;
}

template <typename Pass>
void WalkPass(const ExpressionSet& set) {
  for (Expression* e : set) {
    // Sets may hold null, and elements that do not implement the pass are passed over silently.
    if (e == nullptr) continue;
    if (auto* p = dynamic_cast<Pass*>(e)) {
      if constexpr (std::is_same_v<Pass, Preparer>) {
        p->Prepare();
      } else {
        p->Finalize();
      }
    }
  }
}

}  // namespace

DslContext& Context() { return GetState().context; }

void Reset() {
  auto& s = StateSlot();
  // Parsers handed over earlier stay alive: a caller may still refer to them.
  auto fresh = std::make_unique<State>();
  // This must precede the assignment below, which destroys the old State and any parsers still in
  // it. The new context lists none of them, so they no longer run. References from an earlier
  // Context() call end here too.
  if (s) fresh->ownedParsers = std::move(s->ownedParsers);
  s = std::move(fresh);
}

base::Status RegisterRoot(Root* root) {
  DslContext& ctx = Context();
  for (Root* r : ctx.roots) {
    if (r->ExprName() == root->ExprName()) {
      return base::Error{platform::gostr::Format("重复的DSL Root对象 %s", root->ExprName())};
    }
  }
  ctx.roots.push_back(root);
  return base::Ok();
}

void RegisterParser(std::unique_ptr<Parser> parser) {
  State& s = GetState();
  // The pointer is taken before the move, which leaves parser null.
  s.context.parsers.push_back(parser.get());
  s.ownedParsers.push_back(std::move(parser));
}

// Ownership stays with the caller, who must keep the parser alive as long as RunDSL may run it.
void RegisterParser(Parser* parser) { Context().parsers.push_back(parser); }

namespace {

// Opens the reading scope of every parser that offers one and closes them
// again on the way out, however the parsing ends.
class ReadingScopes {
 public:
  explicit ReadingScopes(const std::vector<Parser*>& parsers) {
    for (Parser* p : parsers) {
      if (auto* s = dynamic_cast<ReadingScope*>(p)) {
        s->BeginReading();
        open_.push_back(s);
      }
    }
  }
  ~ReadingScopes() {
    for (ReadingScope* s : open_) s->EndReading();
  }
  // A copy would call EndReading a second time on the same parsers.
  ReadingScopes(const ReadingScopes&) = delete;
  ReadingScopes& operator=(const ReadingScopes&) = delete;

 private:
  std::vector<ReadingScope*> open_;
};

std::atomic<bool> returnReadingMemory{false};

base::Status RunParsers(const std::vector<Parser*>& parsers) {
  // All scopes open before the first Parse, and the destructor closes them on an early return or
  // an exception as well.
  ReadingScopes scopes(parsers);
  for (Parser* p : parsers) {
    base::Status st = p->Parse();
    if (!st.ok()) return st;
  }
  return base::Ok();
}

}  // namespace

// Relaxed order is enough, as the flag guards no other data.
void SetReturnReadingMemory(bool on) { returnReadingMemory.store(on, std::memory_order_relaxed); }
bool ReturnsReadingMemory() { return returnReadingMemory.load(std::memory_order_relaxed); }

base::Status RunDSL() {
  DslContext& ctx = Context();
  for (Root* r : ctx.roots) r->ResetRoot();
  if (base::Status st = RunParsers(ctx.parsers); !st.ok()) return st;
  // The documents read are gone; the model grows from here, and would
  // otherwise grow past the room they leave between its own blocks.
  if (ReturnsReadingMemory()) base::ReturnFreedMemory();
  for (Root* r : ctx.roots) {
    if (auto* p = dynamic_cast<Preparer*>(r)) p->Prepare();
    r->WalkSets([](const ExpressionSet& set) { WalkPass<Preparer>(set); });
  }
  // A separate loop, so that every root is prepared before the first is finalized; within a root,
  // its own step runs before those of its sets.
  for (Root* r : ctx.roots) {
    if (auto* f = dynamic_cast<Finalizer*>(r)) f->Finalize();
    r->WalkSets([](const ExpressionSet& set) { WalkPass<Finalizer>(set); });
  }
  // One root's failure does not stop the passes of the others; the first failed status in
  // registration order is returned.
  for (Root* r : ctx.roots) {
    if (auto* f = dynamic_cast<PassFailures*>(r)) {
      base::Status st = f->PassStatus();
      if (!st.ok()) return st;
    }
  }
  return base::Ok();
}

}  // namespace quorvel::dsl::engine
