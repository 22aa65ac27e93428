// Storage of the design model. Every record of one design reading lives in an
// arena owned by the design root and is freed by the root's reset; records
// refer to each other by plain non-owning pointers (recursive schemas make
// cycles, so no ownership between records). The shared Empty schema and the
// primitive types live outside the arena.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace quorvel::dsl::expr {

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  template <typename T, typename... Args>
  T* Make(Args&&... args) {
    auto p = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = p.get();
    items_.push_back(std::move(p));
    return raw;
  }

  // Frees every record, newest first.
  void Clear() {
    while (!items_.empty()) items_.pop_back();
  }

  size_t Size() const { return items_.size(); }

 private:
  std::vector<std::shared_ptr<void>> items_;
};

// The arena of the design root (see root.h).
Arena& DesignArena();

// Allocates a model record in the design root's arena; valid until the next
// reset of the root.
template <typename T, typename... Args>
T* New(Args&&... args) {
  return DesignArena().Make<T>(std::forward<Args>(args)...);
}

}  // namespace quorvel::dsl::expr
