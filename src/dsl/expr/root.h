// The design root: the whole design model of the package being read, its
// lookups by name, its reset and its walk over the model in a fixed order of
// sets. One process-wide root, reached through Root().
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dsl/engine/engine.h"
#include "dsl/expr/arena.h"
#include "dsl/expr/attribute.h"
#include "dsl/expr/schema.h"
#include "dsl/expr/service.h"

namespace re2 {
class RE2;
}

namespace quorvel::dsl::expr {

class RootExpr : public engine::Root, public engine::Finalizer, public engine::PassFailures {
 public:
  RootExpr() = default;
  RootExpr(const RootExpr&) = delete;
  RootExpr& operator=(const RootExpr&) = delete;

  APIExpr* API = nullptr;
  ProjectExpr* Project = nullptr;
  std::vector<ServiceExpr*> Services;
  std::vector<ErrorExpr*> Errors;
  std::vector<CustomType*> Schemas;
  std::vector<CustomType*> ResultSchemas;
  MetaExpr Meta;

  // Every record of the current reading lives here (see arena.h).
  Arena arena;

  // First entry with exactly that name, or null. Schemas are found through
  // an index of their names that follows the list as it is appended to,
  // shortened or emptied, and as schemas are renamed.
  CustomType* Schema(std::string_view name) const;
  CustomType* ResultSchema(std::string_view name) const;
  ServiceExpr* Service(std::string_view name) const;
  ErrorExpr* Error(std::string_view name) const;

  // Conveniences for readers: a new record in the arena, appended.
  SchemaExpr* AddSchema(std::string name, AttributeExpr* att);
  ServiceExpr* AddService(std::string name);

  std::string ExprName() const override { return "core-root"; }
  // A missing Project becomes a new, empty one.
  void Finalize() override;
  // Hands the model over in sets: API; schema attributes; result schemas;
  // services; methods; (HTTP services sorted parents first) HTTP record;
  // HTTP services; endpoints. Walker results are ignored.
  void WalkSets(const engine::SetWalker& walk) override;
  // Drops the previous reading: frees the arena, makes a new API and
  // project, empties the lists and meta, and gives Empty its name back.
  void ResetRoot() override;

  // The first failure of a pass (an endpoint whose names cannot be formed);
  // RunDSL returns it after the passes. Cleared by ResetRoot.
  void RecordFailure(const std::string& message);
  platform::base::Status PassStatus() const override { return passFailure_; }

 private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // Brings the index up to date with Schemas: entries appended since are
  // added (a name keeps its first position); a list shortened or filled
  // anew, or a rename anywhere, makes it anew.
  void IndexSchemas() const;

  platform::base::Status passFailure_;
  mutable std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> schemaIndex_;
  mutable size_t schemasIndexed_ = 0;
  mutable const CustomType* indexedFirst_ = nullptr;
  mutable const CustomType* indexedLast_ = nullptr;
  mutable uint64_t indexedAtRename_ = 0;
};

// The one design root.
RootExpr& Root();

// Start-up of the design model: compiles the HTTP wildcard pattern and gives
// the root its first API record. Called once by the program entry (tests may
// call it again; later calls do nothing).
void InitDesignModel();

// "/{\*?([a-zA-Z0-9_]+)}", group 1 is the wildcard name. InternalError before
// InitDesignModel.
const re2::RE2& HTTPWildcardRegex();

}  // namespace quorvel::dsl::expr
