// The evaluation engine: the registered roots (design models that a reading
// fills) and parsers (readers of design-package files), and RunDSL, which
// resets the roots, runs the parsers and then the prepare and finalize passes.
#pragma once

#include <memory>
#include <type_traits>
#include <string>
#include <vector>

#include "dsl/engine/data_type.h"
#include "platform/base/result.h"

namespace quorvel::dsl::engine {

// Every model element; ExprName is its display name.
class Expression {
 public:
  virtual ~Expression() = default;
  virtual std::string ExprName() const = 0;
};

// Elements that take part in the prepare or finalize pass offer these; the
// passes find them by a run-time test.
class Preparer {
 public:
  virtual ~Preparer() = default;
  virtual void Prepare() = 0;
};

class Finalizer {
 public:
  virtual ~Finalizer() = default;
  virtual void Finalize() = 0;
};

// The unit a walk hands over; members may be null.
using ExpressionSet = std::vector<Expression*>;

// What a walk hands each set to: any callable taking a set, borrowed for
// the length of the walk, neither copied nor kept.
class SetWalker {
 public:
  template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, SetWalker>>>
  SetWalker(F&& walk)
      : walk_(const_cast<void*>(static_cast<const void*>(std::addressof(walk)))),
        call_([](void* w, const ExpressionSet& set) { (*static_cast<std::remove_reference_t<F>*>(w))(set); }) {}

  void operator()(const ExpressionSet& set) const { call_(walk_, set); }

 private:
  void* walk_;
  void (*call_)(void*, const ExpressionSet&);
};

class Root : public virtual Expression {
 public:
  virtual void ResetRoot() = 0;
  virtual void WalkSets(const SetWalker& walk) = 0;
};

// A root whose passes can fail (the passes themselves return nothing) keeps
// the first failure; RunDSL returns it once both passes are done.
class PassFailures {
 public:
  virtual ~PassFailures() = default;
  virtual platform::base::Status PassStatus() const = 0;
};

class Parser {
 public:
  virtual ~Parser() = default;
  virtual platform::base::Status Parse() = 0;
};

// A parser that remembers what it has read for the length of one reading (a
// design file that several steps name is then read from disk once) offers
// this: RunDSL calls BeginReading on every such parser before the first
// parser runs and EndReading once the parsers are done, also when one fails
// or throws. Nothing read is kept from one reading to the next.
class ReadingScope {
 public:
  virtual ~ReadingScope() = default;
  virtual void BeginReading() = 0;
  virtual void EndReading() = 0;
};

// Embedded by every design-file parser; holds nothing.
struct BaseParser {};

// The evaluation context. Roots and parsers are not owned: the roots are
// process-wide records and parsers are registered once at start-up.
class DslContext {
 public:
  const std::vector<Root*>& Roots() const { return roots; }
  const std::vector<Parser*>& Parsers() const { return parsers; }

  std::vector<Root*> roots;
  std::vector<Parser*> parsers;
};

// The one process-wide context.
DslContext& Context();

// Replaces the context by a new, empty one. Called once at start-up.
void Reset();

// Appends the root unless one with the same ExprName is registered:
// "重复的DSL Root对象 %s".
platform::base::Status RegisterRoot(Root* root);

// Appends the parser; parsers run in registration order. The context keeps
// the parser alive for the rest of the process.
void RegisterParser(std::unique_ptr<Parser> parser);
void RegisterParser(Parser* parser);

// One design reading: reset every root, run every parser (the first error is
// returned unchanged and ends the reading), then the prepare pass over every
// root and the finalize pass over every root.
platform::base::Status RunDSL();

// Whether RunDSL gives the memory of the documents it read back to the
// system once the readers are done, before the passes grow the model into
// the room they leave (see platform/base/memory.h), and whether a
// generation gives back the model's once it has let the model go, before
// the files are rendered. For a process that reads one design and ends,
// whose peak it lowers; a service reading design after design generates
// faster without it. Off until set.
void SetReturnReadingMemory(bool on);
bool ReturnsReadingMemory();

}  // namespace quorvel::dsl::engine
