// A map from syntax tree nodes to small values, for what the printer
// learns about a node once and asks for again and again (its printed
// width, the operators under a binary expression). Open addressing in one
// array: an entry costs no allocation of its own, unlike a node-based map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gosrc/ast.h"

namespace quorvel::platform::gosrc {

template <typename V>
class NodeMap {
 public:
  // The value of n, or nullptr. The pointer holds until the next Insert.
  V* Find(const Node* n) {
    if (slots_.empty()) return nullptr;
    for (size_t i = Home(n);; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.key == n) return &s.value;
      if (s.key == nullptr) return nullptr;
    }
  }

  // Inserts n with value v unless n is there already; returns its value
  // (valid until the next Insert) and whether it was inserted.
  std::pair<V*, bool> Insert(const Node* n, V v) {
    if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
    for (size_t i = Home(n);; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.key == n) return {&s.value, false};
      if (s.key == nullptr) {
        s.key = n;
        s.value = std::move(v);
        used_++;
        return {&s.value, true};
      }
    }
  }

  // Gives the memory back.
  void Release() {
    std::vector<Slot>().swap(slots_);
    used_ = 0;
    mask_ = 0;
  }

 private:
  struct Slot {
    const Node* key = nullptr;
    V value{};
  };

  size_t Home(const Node* n) const {
    // Nodes are at least pointer-aligned: the low bits carry nothing.
    auto h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(n) >> 3) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & mask_;
  }

  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.resize(old.empty() ? 64 : old.size() * 2);
    mask_ = slots_.size() - 1;
    for (Slot& s : old) {
      if (s.key == nullptr) continue;
      size_t i = Home(s.key);
      while (slots_[i].key != nullptr) i = (i + 1) & mask_;
      slots_[i] = std::move(s);
    }
  }

  std::vector<Slot> slots_;
  size_t used_ = 0;
  size_t mask_ = 0;
};

}  // namespace quorvel::platform::gosrc
