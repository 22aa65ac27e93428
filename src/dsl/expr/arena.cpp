#include "dsl/expr/arena.h"

#include "platform/base/result.h"

namespace quorvel::dsl::expr {

namespace {

constexpr size_t kBlockSize = 64 * 1024;

}  // namespace

uint16_t Arena::TypeOf(Destroyer destroy, size_t slot) {
  // Two types whose destruction is the same code may share a destroyer;
  // they share a pool only when their records are of one size too.
  size_t type = 0;
  while (type < pools_.size() && (pools_[type].destroy != destroy || pools_[type].slot != slot)) ++type;
  if (type == pools_.size()) {
    if (type >= kEmpty) {
      throw platform::base::InternalError("design arena: too many record types");
    }
    pools_.push_back(Pool{destroy, slot, {}});
  }
  cache_[CacheSlot(destroy)] = CacheEntry{destroy, slot, static_cast<uint16_t>(type)};
  return static_cast<uint16_t>(type);
}

void* Arena::Reserve(uint16_t type) {
  Pool& pool = pools_[type];
  if (pool.blocks.empty() || pool.blocks.back().capacity - pool.blocks.back().used < pool.slot) {
    // A large record gets a block of its own.
    const size_t capacity = pool.slot > kBlockSize / 4 ? pool.slot : kBlockSize;
    pool.blocks.push_back(Block{std::unique_ptr<std::byte[]>(new std::byte[capacity]), 0, capacity});
  }
  order_.push_back(type);
  Block& block = pool.blocks.back();
  void* at = block.data.get() + block.used;
  block.used += pool.slot;
  return at;
}

void Arena::Release(size_t mark) {
  // Records of one type are placed in the order they are made, so the
  // newest of each type is the last in its pool.
  for (size_t i = order_.size(); i-- > mark;) {
    Pool& pool = pools_[order_[i] & ~kEmpty];
    Block& block = pool.blocks.back();
    block.used -= pool.slot;
    if ((order_[i] & kEmpty) == 0) pool.destroy(block.data.get() + block.used);
    if (block.used == 0) pool.blocks.pop_back();
  }
  if (mark < order_.size()) order_.resize(mark);
}

void Arena::Clear() {
  Release(0);
  order_.shrink_to_fit();
  pools_.clear();
  for (CacheEntry& e : cache_) e = CacheEntry{};
}

}  // namespace quorvel::dsl::expr
