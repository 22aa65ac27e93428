#include "dsl/expr/arena.h"

namespace quorvel::dsl::expr {

namespace {

constexpr size_t kBlockSize = 64 * 1024;

constexpr size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

}  // namespace

void* Arena::Reserve(size_t size) {
  const size_t need = sizeof(Header) + RoundUp(size, alignof(Header));
  if (need > kBlockSize / 4) {
    // A large record gets a block of its own; the current block goes on.
    blocks_.push_back(std::unique_ptr<std::byte[]>(new std::byte[need]));
    return blocks_.back().get();
  }
  if (next_ == nullptr || static_cast<size_t>(end_ - next_) < need) {
    blocks_.push_back(std::unique_ptr<std::byte[]>(new std::byte[kBlockSize]));
    next_ = blocks_.back().get();
    end_ = next_ + kBlockSize;
  }
  std::byte* at = next_;
  next_ += need;
  return at;
}

void Arena::Link(Header* h, void (*destroy)(void*)) {
  h->previous = newest_;
  h->destroy = destroy;
  newest_ = h;
  ++size_;
}

void Arena::Clear() {
  while (newest_ != nullptr) {
    Header* h = newest_;
    newest_ = h->previous;
    h->destroy(h + 1);
  }
  blocks_.clear();
  next_ = end_ = nullptr;
  size_ = 0;
}

}  // namespace quorvel::dsl::expr
