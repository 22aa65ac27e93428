// Text written a few bytes at a time, as the printer writes tokens and the
// aligner cells and padding: the storage grows ahead, so that an append is
// a bounds check and a copy, with none of a string's bookkeeping per call.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quorvel::platform::gosrc {

class TextBuffer {
 public:
  TextBuffer() = default;
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  // Makes room for n bytes more, so that they come without growing.
  void Reserve(size_t n) {
    if (Room() < n) Grow(n);
  }

  void Append(const char* p, size_t n) {
    if (Room() < n) Grow(n);
    Copy(store_.data() + len_, p, n);
    len_ += n;
  }
  void Append(std::string_view s) { Append(s.data(), s.size()); }
  void Push(char c) {
    if (Room() < 1) Grow(1);
    store_[len_++] = c;
  }
  void Fill(char c, size_t n) {
    // Runs of padding are short: one store of eight covers them.
    if (Room() < std::max<size_t>(n, 8)) Grow(std::max<size_t>(n, 8));
    char* d = store_.data() + len_;
    if (n <= 8) {
      const uint64_t v = 0x0101010101010101ull * static_cast<unsigned char>(c);
      std::memcpy(d, &v, 8);
    } else {
      std::memset(d, c, n);
    }
    len_ += n;
  }

  size_t size() const { return len_; }
  char operator[](size_t i) const { return store_[i]; }
  // Drops the text from n on.
  void Truncate(size_t n) { len_ = std::min(n, len_); }
  std::string_view View() const { return {store_.data(), len_}; }

  // Appends the text to out, moving it there when out is empty; the
  // buffer is empty afterwards.
  void MoveTo(std::string& out) {
    store_.resize(len_);
    if (out.empty()) {
      out.swap(store_);
    } else {
      out += store_;
    }
    store_.clear();
    len_ = 0;
  }

 private:
  size_t Room() const { return store_.size() - len_; }

  // Out of line: growing is rare, and the appends above stay small enough
  // to be inlined where they are used.
  // By half again: all of the room is written to (zero) as it is made, so
  // room far beyond the text would count in the memory used.
  [[gnu::noinline]] void Grow(size_t n) { store_.resize(std::max(store_.size() + store_.size() / 2, len_ + n + 4096)); }

  // Most copies are of a few bytes: fixed-size moves that overlap cover
  // them without a call.
  static void Copy(char* d, const char* s, size_t n) {
    if (n >= 8) {
      if (n > 16) {
        std::memcpy(d, s, n);
        return;
      }
      std::memcpy(d, s, 8);
      std::memcpy(d + n - 8, s + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(d, s, 4);
      std::memcpy(d + n - 4, s + n - 4, 4);
    } else if (n > 0) {
      d[0] = s[0];
      d[n / 2] = s[n / 2];
      d[n - 1] = s[n - 1];
    }
  }

  // Its size is the room; the text is its first len_ bytes. A string, so
  // that the text can be handed over without a copy.
  std::string store_;
  size_t len_ = 0;
};

}  // namespace quorvel::platform::gosrc
