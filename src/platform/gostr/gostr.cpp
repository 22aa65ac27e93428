/*
 * Formats values in the manner of Go's fmt and strconv packages. Sprintf parses each directive
 * into a Spec and passes it with the next argument to FormatOne, which chooses the text by value
 * type and verb and mostly leaves the width to Pad; lists come back to FormatOne for each element.
 * A verb that does not suit the value goes to BadVerb, which prints the value with the default
 * 'v', a verb that each type accepts, so that recursion ends. Mistakes in a format string show up
 * as %!... text within the result.
 */
#include "platform/gostr/gostr.h"

#include <utf8proc.h>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace quorvel::platform::gostr {

Arg::Arg(const std::vector<std::string>& l) {
  // Each string is wrapped in its own Arg, so a string vector takes the same path as a mixed list;
  // TypeName later tells the two apart by looking at the elements.
  List items;
  items.reserve(l.size());
  for (const auto& s : l) items.emplace_back(s);
  v_ = std::move(items);
}

namespace {

// Decodes one UTF-8 sequence at s[i]; returns the rune and its length, or
// -1 and length 1 for an invalid byte.
std::pair<int32_t, size_t> DecodeRune(std::string_view s, size_t i) {
  utf8proc_int32_t cp = -1;
  auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                            static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
  // The length is 1 even on failure, so loops that add it to their index always move on. The -1
  // keeps a bad byte distinct from a U+FFFD that is really in the text. Callers keep i below
  // s.size().
  if (n <= 0) return {-1, 1};
  return {cp, static_cast<size_t>(n)};
}

// unicode.IsPrint: letters, marks, numbers, punctuation, symbols and the
// ASCII space.
bool IsPrint(int32_t r) {
  // ASCII is settled without a table lookup. U+0020 is the one space accepted: others, such as
  // U+00A0, have a separator category and end in the default case.
  if (r < 0x80) return r >= 0x20 && r < 0x7f;
  switch (utf8proc_category(r)) {
    case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO: case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC: case UTF8PROC_CATEGORY_ME: case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL: case UTF8PROC_CATEGORY_NO: case UTF8PROC_CATEGORY_PC:
    case UTF8PROC_CATEGORY_PD: case UTF8PROC_CATEGORY_PS: case UTF8PROC_CATEGORY_PE:
    case UTF8PROC_CATEGORY_PI: case UTF8PROC_CATEGORY_PF: case UTF8PROC_CATEGORY_PO:
    case UTF8PROC_CATEGORY_SM: case UTF8PROC_CATEGORY_SC: case UTF8PROC_CATEGORY_SK:
    case UTF8PROC_CATEGORY_SO:
      return true;
    default:
      return false;
  }
}

void AppendHex(std::string& out, uint32_t v, int digits) {
  static const char* hex = "0123456789abcdef";
  // Highest digit first, with leading zeros: 0x0a in 2 digits gives 0a.
  for (int i = digits - 1; i >= 0; --i) out.push_back(hex[(v >> (4 * i)) & 0xf]);
}

void AppendEscapedRune(std::string& out, int32_t r, char quote, bool asciiOnly) {
  // Must come before the printable test, which would let both characters through unescaped. Only
  // the quote in use is escaped, so an apostrophe inside double quotes stays as it is.
  if (r == quote || r == '\\') {
    out.push_back('\\');
    out.push_back(static_cast<char>(r));
    return;
  }
  if (asciiOnly ? (r < 0x80 && IsPrint(r)) : IsPrint(r)) {
    char buf[4];
    auto n = utf8proc_encode_char(r, reinterpret_cast<utf8proc_uint8_t*>(buf));
    out.append(buf, static_cast<size_t>(n));
    return;
  }
  switch (r) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\v': out += "\\v"; return;
  }
  if (r < ' ' || r == 0x7f) {
    out += "\\x";
    AppendHex(out, static_cast<uint32_t>(r), 2);
  } else if (r < 0x10000) {
    out += "\\u";
    AppendHex(out, static_cast<uint32_t>(r), 4);
  } else {
    out += "\\U";
    AppendHex(out, static_cast<uint32_t>(r), 8);
  }
}

std::string QuoteWith(std::string_view s, bool asciiOnly) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('"');
  for (size_t i = 0; i < s.size();) {
    auto [r, n] = DecodeRune(s, i);
    if (r < 0) {
      out += "\\x";
      AppendHex(out, static_cast<unsigned char>(s[i]), 2);
    } else {
      AppendEscapedRune(out, r, '"', asciiOnly);
    }
    i += n;
  }
  out.push_back('"');
  return out;
}

// strconv.FormatFloat(d, verb, prec, 64); prec -1 is the shortest form.
std::string FormatFloat(double d, char verb, int prec) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "+Inf" : "-Inf";
  char buf[64];
  if (verb == 'f') {
    // Without a precision argument, std::to_chars writes the fewest digits that read back as the
    // same double.
    auto r = prec < 0 ? std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed)
                      : std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, prec);
    return std::string(buf, r.ptr);
  }
  if (verb == 'e') {
    auto r = prec < 0 ? std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific)
                      : std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, prec);
    return std::string(buf, r.ptr);
  }
  // 'g' / 'v': shortest digits, then choose %e or %f form like Go.
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string sci(buf, r.ptr);
  auto epos = sci.find('e');
  int exp = std::stoi(sci.substr(epos + 1));
  std::string mant = sci.substr(0, epos);
  if (prec >= 0) {
    auto rp = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, prec == 0 ? 1 : prec);
    return std::string(buf, rp.ptr);
  }
  // Shortest form: Go switches to the exponent form from 1e+06 on.
  const int eprec = 6;
  // 123456 has exponent 5 and stays in plain form, while 1000000 becomes 1e+06. At the small end
  // 0.0001 stays plain and 0.00001 becomes 1e-05.
  if (exp < -4 || exp >= eprec) {
    // Go writes at least two exponent digits: 1e+06, 1e-07.
    std::string e = sci.substr(epos + 1);
    char sign = e[0] == '-' ? '-' : '+';
    std::string num = (e[0] == '-' || e[0] == '+') ? e.substr(1) : e;
    if (num.size() < 2) num = "0" + num;
    return mant + "e" + sign + num;
  }
  auto rf = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
  return std::string(buf, rf.ptr);
}

std::string TypeName(const Arg& a) {
  struct V {
    std::string operator()(std::nullptr_t) const { return "<nil>"; }
    std::string operator()(const std::string&) const { return "string"; }
    std::string operator()(int64_t) const { return "int"; }
    std::string operator()(uint64_t) const { return "uint"; }
    std::string operator()(double) const { return "float64"; }
    std::string operator()(bool) const { return "bool"; }
    std::string operator()(const Arg::List& l) const {
      // A single element that is not a string makes the whole list []interface {}. An empty list
      // passes the loop and counts as []string.
      for (const auto& x : l)
        if (!std::holds_alternative<std::string>(x.get())) return "[]interface {}";
      return "[]string";
    }
  };
  return std::visit(V{}, a.get());
}

// One parsed directive. A width or prec of -1 means not given, which differs from 0: %.0f asks for
// no decimals, while %f gets six. The defaults amount to a plain %v, and FormatValue relies on
// that.
struct Spec {
  bool minus = false, plus = false, sharp = false, space = false, zero = false;
  int width = -1;
  int prec = -1;
  char verb = 'v';
};

std::string Pad(std::string s, const Spec& sp) {
  if (sp.width < 0) return s;
  // Width counts runes, not bytes: é takes two bytes but one column, so width 3 adds two spaces.
  // An invalid byte counts as one.
  size_t len = 0;
  for (size_t i = 0; i < s.size();) {
    i += DecodeRune(s, i).second;
    ++len;
  }
  if (len >= static_cast<size_t>(sp.width)) return s;
  size_t pad = static_cast<size_t>(sp.width) - len;
  if (sp.minus) return s + std::string(pad, ' ');
  // Zeros go between the sign and the digits: -5 at width 4 gives -005, not 00-5.
  if (sp.zero && !s.empty() && (s[0] == '-' || s[0] == '+'))
    return s.substr(0, 1) + std::string(pad, '0') + s.substr(1);
  return std::string(pad, sp.zero ? '0' : ' ') + s;
}

std::string BadVerb(const Arg& a, char verb) {
  // nil has no type and value to show, so %d gives %!d(<nil>), where the string hi gives
  // %!d(string=hi).
  if (std::holds_alternative<std::nullptr_t>(a.get())) return std::string("%!") + verb + "(<nil>)";
  return std::string("%!") + verb + "(" + TypeName(a) + "=" + FormatValue(a) + ")";
}

// Declared ahead because FormatList and FormatOne call each other for nested lists.
std::string FormatOne(const Arg& a, const Spec& sp);

std::string FormatList(const Arg::List& l, const Spec& sp) {
  // The Go-syntax form: the sharp flag travels on to the elements, so strings come out quoted, as
  // in []string{"a", "b"}.
  if (sp.verb == 'v' && sp.sharp) {
    std::string out = TypeName(Arg(l)) + "{";
    for (size_t i = 0; i < l.size(); ++i) {
      if (i) out += ", ";
      out += FormatOne(l[i], sp);
    }
    return out + "}";
  }
  std::string out = "[";
  Spec inner = sp;
  inner.width = -1;
  for (size_t i = 0; i < l.size(); ++i) {
    if (i) out.push_back(' ');
    out += FormatOne(l[i], inner);
  }
  out.push_back(']');
  return Pad(out, sp);
}

std::string FormatOne(const Arg& a, const Spec& sp) {
  const auto& v = a.get();
  // Lists are taken out first because the verb applies to their elements: %q on a, b gives ["a"
  // "b"].
  if (auto* l = std::get_if<Arg::List>(&v)) return FormatList(*l, sp);
  const char verb = sp.verb;
  if (auto* s = std::get_if<std::string>(&v)) {
    switch (verb) {
      case 'v':
        return sp.sharp ? Quote(*s) : Pad(*s, sp);
      case 's': {
        std::string t = *s;
        if (sp.prec >= 0) {
          size_t i = 0;
          // Precision counts runes, so the cut falls between sequences and not inside one: héllo
          // at precision 2 keeps hé, three bytes.
          for (int k = 0; k < sp.prec && i < t.size(); ++k) i += DecodeRune(t, i).second;
          t.resize(i);
        }
        return Pad(t, sp);
      }
      case 'q':
        return Pad(sp.plus ? QuoteToAscii(*s) : Quote(*s), sp);
      case 'x': case 'X': {
        std::string out;
        // Works on bytes, not runes: hi gives 6869. The unsigned type keeps bytes from 0x80 up
        // from turning negative when passed to snprintf.
        for (unsigned char c : *s) {
          char buf[3];
          std::snprintf(buf, sizeof buf, verb == 'x' ? "%02x" : "%02X", c);
          out += buf;
        }
        return Pad(out, sp);
      }
      default:
        return BadVerb(a, verb);
    }
  }
  if (auto* b = std::get_if<bool>(&v)) {
    if (verb == 'v' || verb == 't') return Pad(*b ? "true" : "false", sp);
    return BadVerb(a, verb);
  }
  if (std::holds_alternative<int64_t>(v) || std::holds_alternative<uint64_t>(v)) {
    const bool neg = std::holds_alternative<int64_t>(v) && std::get<int64_t>(v) < 0;
    // The sign is split off and the magnitude kept unsigned. Subtracting from 0 in uint64_t is
    // well defined even for the lowest int64_t, whose magnitude, 2^63, does not fit in an int64_t.
    uint64_t mag = std::holds_alternative<int64_t>(v)
                       ? (neg ? 0 - static_cast<uint64_t>(std::get<int64_t>(v))
                              : static_cast<uint64_t>(std::get<int64_t>(v)))
                       : std::get<uint64_t>(v);
    // mag has at most 64 digits, in base 2, so the buffer is large enough. std::to_chars writes
    // lower-case letters, hence the extra pass for X.
    auto digits = [&](int base, bool upper) {
      char buf[80];
      auto r = std::to_chars(buf, buf + sizeof buf, mag, base);
      std::string s(buf, r.ptr);
      if (upper)
        for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return s;
    };
    std::string body;
    switch (verb) {
      case 'v': case 'd': body = digits(10, false); break;
      case 'x': body = digits(16, false); break;
      case 'X': body = digits(16, true); break;
      case 'o': body = digits(8, false); break;
      case 'b': body = digits(2, false); break;
      case 'c': case 'q': {
        std::string out;
        if (verb == 'q') out.push_back('\'');
        // The range test comes before the cast, which could otherwise wrap a large value into some
        // other rune. Anything above the last code point becomes U+FFFD.
        int32_t r = mag > 0x10FFFF ? 0xFFFD : static_cast<int32_t>(mag);
        if (verb == 'q') {
          AppendEscapedRune(out, r, '\'', false);
          out.push_back('\'');
        } else {
          char buf[4];
          auto n = utf8proc_encode_char(r, reinterpret_cast<utf8proc_uint8_t*>(buf));
          out.append(buf, static_cast<size_t>(n));
        }
        return Pad(out, sp);
      }
      default:
        return BadVerb(a, verb);
    }
    // A minus wins over the plus flag, and plus over space. The sign is joined before padding so
    // that Pad can see it: 42 with %+05d gives +0042.
    std::string sign = neg ? "-" : (sp.plus ? "+" : (sp.space ? " " : ""));
    return Pad(sign + body, sp);
  }
  if (auto* d = std::get_if<double>(&v)) {
    std::string s;
    switch (verb) {
      case 'v': s = FormatFloat(*d, 'v', -1); break;
      case 'g': s = FormatFloat(*d, 'g', sp.prec); break;
      // Without a precision, f and e use six decimals but g the shortest form: 1.5 prints as
      // 1.500000 with %f and as 1.5 with %g.
      case 'f': case 'F': s = FormatFloat(*d, 'f', sp.prec < 0 ? 6 : sp.prec); break;
      case 'e': s = FormatFloat(*d, 'e', sp.prec < 0 ? 6 : sp.prec); break;
      default: return BadVerb(a, verb);
    }
    // Infinity already carries its sign, so +Inf does not get a second one.
    if (sp.plus && !s.empty() && s[0] != '-' && s[0] != '+') s = "+" + s;
    return Pad(s, sp);
  }
  // nil
  if (verb == 'v') return Pad("<nil>", sp);
  return BadVerb(a, verb);
}

}  // namespace

std::string Quote(std::string_view s) { return QuoteWith(s, false); }
std::string QuoteToAscii(std::string_view s) { return QuoteWith(s, true); }

std::string FormatValue(const Arg& a) {
  Spec sp;
  return FormatOne(a, sp);
}

std::string Sprintf(std::string_view format, const std::vector<Arg>& args) {
  std::string out;
  out.reserve(format.size() + 16);
  size_t argi = 0;
  const size_t n = format.size();
  for (size_t i = 0; i < n;) {
    char c = format[i];
    if (c != '%') {
      // Text up to the next percent sign, or to the end, is copied in one piece.
      size_t j = format.find('%', i);
      if (j == std::string_view::npos) j = n;
      out.append(format.substr(i, j - i));
      i = j;
      continue;
    }
    ++i;
    Spec sp;
    // Flags may come in any order. Minus beats zero either way round: it clears an earlier 0 and
    // blocks a later one, so 42 gives 42 and three spaces with both %-05d and %0-5d.
    for (; i < n; ++i) {
      char f = format[i];
      if (f == '-') sp.minus = true, sp.zero = false;
      else if (f == '+') sp.plus = true;
      else if (f == '#') sp.sharp = true;
      else if (f == ' ') sp.space = true;
      else if (f == '0') sp.zero = !sp.minus;
      else break;
    }
    // Leading zeros were consumed as flags, so a width starts with 1 to 9: %05d is the zero flag
    // and width 5.
    if (i < n && format[i] >= '0' && format[i] <= '9') {
      sp.width = 0;
      while (i < n && format[i] >= '0' && format[i] <= '9') sp.width = sp.width * 10 + (format[i++] - '0');
    }
    if (i < n && format[i] == '.') {
      ++i;
      // A point without digits means precision 0, so %.s prints an empty string.
      sp.prec = 0;
      while (i < n && format[i] >= '0' && format[i] <= '9') sp.prec = sp.prec * 10 + (format[i++] - '0');
    }
    if (i >= n) {
      out += "%!(NOVERB)";
      break;
    }
    // Verbs are runes; all ours are ASCII, but keep a multi-byte verb whole.
    auto [vr, vn] = DecodeRune(format, i);
    std::string verbText(format.substr(i, vn));
    i += vn;
    // Tested before the argument check, because %% uses up no argument.
    if (vr == '%') {
      out.push_back('%');
      continue;
    }
    // Formatting goes on after a missing argument, so later text is kept: %d,%d with just 1 gives
    // 1,%!d(MISSING).
    if (argi >= args.size()) {
      out += "%!" + verbText + "(MISSING)";
      continue;
    }
    sp.verb = vn == 1 ? static_cast<char>(vr) : '?';
    // Spec::verb is a single char and can't hold a multi-byte verb, so the error text is built
    // here from verbText. The argument still counts as used.
    if (vn != 1) {
      out += "%!" + verbText + "(" + TypeName(args[argi]) + "=" + FormatValue(args[argi]) + ")";
      ++argi;
      continue;
    }
    out += FormatOne(args[argi++], sp);
  }
  // Leftover arguments are reported after the text: %d with 1 and a gives 1%!(EXTRA string=a).
  if (argi < args.size()) {
    out += "%!(EXTRA ";
    for (size_t k = argi; k < args.size(); ++k) {
      if (k > argi) out += ", ";
      if (std::holds_alternative<std::nullptr_t>(args[k].get())) out += "<nil>";
      else out += TypeName(args[k]) + "=" + FormatValue(args[k]);
    }
    out += ")";
  }
  return out;
}

}  // namespace quorvel::platform::gostr
