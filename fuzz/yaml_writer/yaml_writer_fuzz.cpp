// Holds the YAML writer to libyaml's emitter driven with the same events
// (tests/platform/yaml/libyaml_writer.h): for the value the input spells
// out, and for whatever the reader makes of the input as a document, the
// writer must write what libyaml writes, byte for byte, or fail with the
// same message.
//
// The first byte chooses: even, the rest spells a value (see Spell); odd,
// the rest is read as a YAML document. Spelled values include records that
// hand their fields to the writer (RecordMarshaler), which must be written
// as libyaml writes the record they give as a value.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/yaml/emit.h"
#include "platform/yaml/libyaml_writer.h"
#include "platform/yaml/parse.h"

namespace yaml = quorvel::platform::yaml;

namespace {

using Handed = yaml::testing::Handed;

// Reads a value off the bytes: one byte of kind, then what the kind needs.
// Texts take their bytes as they are (any byte, broken UTF-8 included) or
// are made of pieces the writer's analysis tells apart.
class Spell {
 public:
  Spell(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  yaml::Value Make(int depth) {
    if (depth > 40) return yaml::Value(Text());
    switch (Byte() % 13) {
      case 12: return Record(depth);
      case 0: return yaml::Value();
      case 1: return yaml::Value(Byte() % 2 == 1);
      case 2: return yaml::Value(static_cast<long long>(static_cast<int16_t>(Byte() << 8 | Byte())));
      case 3: return yaml::Value(static_cast<double>(static_cast<int16_t>(Byte() << 8 | Byte())) / (1 + Byte()));
      case 4: return yaml::Value(Raw());
      case 5:
      case 6: return yaml::Value(Text());
      case 7:
      case 8: {
        yaml::List l;
        for (unsigned n = Byte() % 5; n > 0 && !Done(); --n) l.push_back(Make(depth + 1));
        return yaml::Value(std::move(l));
      }
      default: {
        const uint8_t b = Byte();
        yaml::Map m(b % 2 == 0 ? yaml::Map::Order::Natural : yaml::Map::Order::Insertion);
        for (unsigned n = b / 2 % 6; n > 0 && !Done(); --n) {
          yaml::Value key = Byte() % 5 == 0 ? Make(depth + 1) : yaml::Value(Text());
          m.Set(std::move(key), Make(depth + 1));
        }
        return yaml::Value(std::move(m));
      }
    }
  }

 private:
  yaml::Value Record(int depth) {
    const uint8_t b = Byte();
    std::vector<Handed::Item> items;
    for (unsigned n = b / 2 % 6; n > 0 && !Done(); --n) {
      Handed::Item p{Text(), static_cast<Handed::How>(Byte() % 4), yaml::Value(), {}};
      switch (p.how) {
        case Handed::How::Field: p.value = Make(depth + 1); break;
        case Handed::How::Text: p.value = yaml::Value(Byte() % 2 == 0 ? Text() : Raw()); break;
        case Handed::How::Texts:
          for (unsigned k = Byte() % 4; k > 0; --k) p.texts.push_back(Text());
          break;
        case Handed::How::Values: {
          yaml::List l;
          for (unsigned k = Byte() % 4; k > 0 && !Done(); --k) l.push_back(Make(depth + 1));
          p.value = yaml::Value(std::move(l));
          break;
        }
      }
      items.push_back(std::move(p));
    }
    return yaml::Value(std::make_shared<Handed>(std::move(items), b % 7 == 0));
  }

  bool Done() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

  std::string Raw() {
    std::string s;
    for (unsigned n = Byte(); n > 0 && !Done(); --n) s += static_cast<char>(Byte());
    return s;
  }

  std::string Text() {
    static const char* kPieces[] = {
        "a", "word", " ", "  ", "\n", "\n\n", ":", ": ", "#", " #", "-", "- ", "?", "'", "\"", "\\", "\t", "é",
        "中文", "😀", "\xe2\x80\xa8", "\xe2\x80\xa9", "\xc2\x85", "\xc2\xa0", "\xef\xbb\xbf", "\xef\xbf\xbe",
        "\x01", "\r", "\x7f", "yes", "1", "0x", ".", "~", "---", "...", "[", "{", ",", "!", "&", "*", "|", ">",
        "%", "@", "`", "<<", "lorem ipsum dolor sit amet consectetur adipiscing", "\xff",
    };
    constexpr size_t kCount = sizeof kPieces / sizeof kPieces[0];
    std::string s;
    for (unsigned n = Byte() % 48; n > 0 && !Done(); --n) s += kPieces[Byte() % kCount];
    return s;
  }

  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

void Compare(const yaml::Value& v) {
  const auto want = yaml::testing::LibyamlMarshal(v);
  const auto got = yaml::Marshal(v);
  if (want.ok() != got.ok() || (want.ok() ? *want != *got : want.error().message != got.error().message)) {
    fprintf(stderr, "value: %s\nlibyaml:\n%s\nwriter:\n%s\n", yaml::Dump(v).c_str(),
            want.ok() ? want->c_str() : want.error().message.c_str(),
            got.ok() ? got->c_str() : got.error().message.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 0) {
    Spell spell(data + 1, size - 1);
    Compare(spell.Make(0));
  } else {
    const auto v = yaml::Parse(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    if (v.ok()) Compare(*v);
  }
  return 0;
}
