// Storage of the design model. Every record of one design reading lives in an
// arena owned by the design root and is freed by the root's reset; records
// refer to each other by plain non-owning pointers (recursive schemas make
// cycles, so no ownership between records). The shared Empty schema and the
// primitive types live outside the arena.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorvel::dsl::expr {

// Records are placed one after another in large blocks, each behind a small
// header that links it to the record made before it and knows how to
// destroy it: a reading makes hundreds of thousands of small records (every
// attribute copy of every HTTP body), and a block costs one allocation where
// a record of its own would cost one, with its bookkeeping, each.
class Arena {
 public:
  Arena() = default;
  ~Arena() { Clear(); }
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  template <typename T, typename... Args>
  T* Make(Args&&... args) {
    static_assert(alignof(T) <= alignof(Header), "records are aligned as their headers");
    void* at = Reserve(sizeof(T));
    T* record = new (static_cast<Header*>(at) + 1) T(std::forward<Args>(args)...);
    Link(static_cast<Header*>(at), [](void* p) { static_cast<T*>(p)->~T(); });
    return record;
  }

  // Destroys every record, newest first, and gives the memory back (a first
  // block is kept for the next reading).
  void Clear();

  size_t Size() const { return size_; }

 private:
  struct alignas(std::max_align_t) Header {
    Header* previous;
    void (*destroy)(void*);
  };

  // Room for a header and a record of size bytes after it.
  void* Reserve(size_t size);
  void Link(Header* h, void (*destroy)(void*));

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* next_ = nullptr;
  std::byte* end_ = nullptr;
  Header* newest_ = nullptr;
  size_t size_ = 0;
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
