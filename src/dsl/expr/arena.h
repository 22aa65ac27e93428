// Storage of the design model. Every record of one design reading lives in an
// arena owned by the design root and is freed by the root's reset; records
// refer to each other by plain non-owning pointers (recursive schemas make
// cycles, so no ownership between records). The shared Empty schema and the
// primitive types live outside the arena.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorvel::dsl::expr {

// Records are placed one after another in large blocks, one run of blocks
// per record type: a reading makes hundreds of thousands of small records
// (every attribute copy of every HTTP body), and a block costs one
// allocation where a record of its own would cost one, with its
// bookkeeping, each. Records of one type sit side by side with nothing
// between them; what the arena keeps of each record is the type's number in
// a list in the order they were made, which is the order they are destroyed
// in backwards.
class Arena {
 public:
  Arena() = default;
  ~Arena() { Clear(); }
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  template <typename T, typename... Args>
  T* Make(Args&&... args) {
    static_assert(alignof(T) <= kAlign, "records are aligned to the largest fundamental alignment");
    constexpr size_t slot = RoundUp(sizeof(T));
    const CacheEntry& hit = cache_[CacheSlot(&Destroy<T>)];
    const uint16_t type = hit.destroy == &Destroy<T> && hit.slot == slot ? hit.type : TypeOf(&Destroy<T>, slot);
    const size_t mark = order_.size();
    void* at = Reserve(type);
    try {
      return new (at) T(std::forward<Args>(args)...);
    } catch (...) {
      Abandon(mark);
      throw;
    }
  }

  // Destroys every record, newest first, and gives the memory back.
  void Clear();

  size_t Size() const { return order_.size(); }
  // Destroys the records made since Size() was mark, newest first, and
  // gives their room back.
  void Release(size_t mark);

 private:
  static constexpr size_t kAlign = alignof(std::max_align_t);
  static constexpr size_t RoundUp(size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }

  template <typename T>
  static void Destroy(void* p) {
    static_cast<T*>(p)->~T();
  }
  using Destroyer = void (*)(void*);

  struct Block {
    std::unique_ptr<std::byte[]> data;
    size_t used = 0;
    size_t capacity = 0;
  };
  // The records of one type.
  struct Pool {
    Destroyer destroy;
    size_t slot;  // the record's size, rounded up to the alignment
    std::vector<Block> blocks;
  };
  // The pools met last, by the destroyer's address, so that finding a
  // record type's pool is one look most of the time. A pool is known by its
  // destroyer and its slot together.
  struct CacheEntry {
    Destroyer destroy = nullptr;
    size_t slot = 0;
    uint16_t type = 0;
  };
  static constexpr size_t kCacheSize = 64;
  static size_t CacheSlot(Destroyer destroy) { return (reinterpret_cast<uintptr_t>(destroy) >> 4) % kCacheSize; }

  // The number of the type of records destroyed by destroy, slot bytes
  // each, looked up among the pools; a new type gets a pool.
  uint16_t TypeOf(Destroyer destroy, size_t slot);
  // Room for one more record of the type, counted in the order of records.
  void* Reserve(uint16_t type);
  // The record counted at order mark was never made: its room stays
  // empty and is not destroyed.
  void Abandon(size_t mark) { order_[mark] |= kEmpty; }

  // Marks an order entry whose room holds no record.
  static constexpr uint16_t kEmpty = 0x8000;

  std::vector<Pool> pools_;
  std::vector<uint16_t> order_;
  CacheEntry cache_[kCacheSize];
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
