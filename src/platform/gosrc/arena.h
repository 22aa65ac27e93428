// A bump allocator for syntax tree nodes: one parse, one arena, freed at once.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorvel::platform::gosrc {

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  void* Allocate(size_t size, size_t align) {
    size_t p = (used_ + align - 1) & ~(align - 1);
    if (cur_ == nullptr || p + size > cap_) return AllocateInNewBlock(size, align);
    used_ = p + size;
    return cur_ + p;
  }

  // Nodes live until the arena dies and are never destroyed one by one.
  template <typename T, typename... Args>
  T* New(Args&&... args) {
    static_assert(std::is_trivially_destructible_v<T>);
    return new (Allocate(sizeof(T), alignof(T))) T{std::forward<Args>(args)...};
  }

  template <typename T>
  T* CopyArray(const T* src, size_t n) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (n == 0) return nullptr;
    auto* dst = static_cast<T*>(Allocate(sizeof(T) * n, alignof(T)));
    std::memcpy(dst, src, sizeof(T) * n);
    return dst;
  }

 private:
  // Out of line, so that the common case above stays small enough to be
  // inlined into every node the parser makes.
  [[gnu::noinline]] void* AllocateInNewBlock(size_t size, size_t align) {
    size_t cap = size > kBlock / 4 ? size + align : kBlock;
    // Not value-initialized: nodes initialize what they use.
    blocks_.push_back(std::unique_ptr<std::byte[]>(new std::byte[cap]));
    cur_ = blocks_.back().get();
    cap_ = cap;
    auto base = reinterpret_cast<uintptr_t>(cur_);
    size_t p = ((base + align - 1) & ~(align - 1)) - base;
    used_ = p + size;
    return cur_ + p;
  }

  static constexpr size_t kBlock = 64 * 1024;
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* cur_ = nullptr;
  size_t cap_ = 0;
  size_t used_ = 0;
};

}  // namespace quorvel::platform::gosrc
