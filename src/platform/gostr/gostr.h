// Formatting and quoting of text the way Go's fmt and strconv packages do it.
// Messages of this program embed Go-formatted values, so the exact forms
// matter: %q of a string, a list printed as [a b], Go's escapes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvel::platform::gostr {

// One value for Sprintf. Lists print as Go prints a []string or []any.
class Arg {
 public:
  using List = std::vector<Arg>;
  Arg(std::string_view s) : v_(std::string(s)) {}
  Arg(const std::string& s) : v_(s) {}
  Arg(const char* s) : v_(std::string(s)) {}
  Arg(bool b) : v_(b) {}
  Arg(int i) : v_(static_cast<int64_t>(i)) {}
  Arg(long i) : v_(static_cast<int64_t>(i)) {}
  Arg(long long i) : v_(static_cast<int64_t>(i)) {}
  Arg(unsigned i) : v_(static_cast<uint64_t>(i)) {}
  Arg(unsigned long i) : v_(static_cast<uint64_t>(i)) {}
  Arg(unsigned long long i) : v_(static_cast<uint64_t>(i)) {}
  Arg(double d) : v_(d) {}
  Arg(std::nullptr_t) : v_(nullptr) {}
  Arg(const std::vector<std::string>& l);
  Arg(List l) : v_(std::move(l)) {}

  using Variant = std::variant<std::nullptr_t, std::string, int64_t, uint64_t, double, bool, List>;
  const Variant& get() const { return v_; }

 private:
  Variant v_;
};

// Go's fmt.Sprintf for the verbs %s %v %d %q %#v %x %t %f %g and %%, with
// Go's error forms for a missing, extra or mismatched argument
// ("%!s(MISSING)", "%!(EXTRA string=x)", "%!d(string=x)").
std::string Sprintf(std::string_view format, const std::vector<Arg>& args);

template <typename... Ts>
std::string Format(std::string_view format, const Ts&... args) {
  return Sprintf(format, std::vector<Arg>{Arg(args)...});
}

// strconv.Quote: a double-quoted Go string literal; printable Unicode is kept,
// everything else escaped. Invalid UTF-8 bytes become \x.. escapes.
std::string Quote(std::string_view s);

// strconv.QuoteToASCII: like Quote, non-ASCII escaped as \u / \U.
std::string QuoteToAscii(std::string_view s);

// fmt's %v of a value (Go's default format).
std::string FormatValue(const Arg& a);

}  // namespace quorvel::platform::gostr
