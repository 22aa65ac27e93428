#include "platform/gosrc/doc_comment.h"

#include <utf8proc.h>

#include <cctype>
#include <cstring>
#include <string_view>

namespace quorvel::platform::gosrc {
namespace {

using Lines = std::vector<std::string>;

enum class Kind { Paragraph, Heading, Code, List };

struct Item {
  std::string number;  // empty in a bullet list
  std::vector<Lines> paragraphs;
};

struct Block {
  Kind kind = Kind::Paragraph;
  bool blankBefore = false;  // the source had a blank line before it
  Lines lines;               // paragraph, heading or code lines
  std::vector<Item> items;   // list items
  bool bullets = false;
  bool loose = false;  // a blank line somewhere inside the list
  bool unindented = false;  // its items were written without indentation
  bool textFirst = false;   // its first source line was not indented
};

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  return s;
}

bool IsIndented(std::string_view s) { return !s.empty() && IsSpace(s[0]); }

// Lines handed to tools rather than readers: "//go:generate x", "//line f:1",
// "//export F", "//extern f", "//lint:ignore ...".
bool IsDirective(std::string_view c) {
  if (c.substr(0, 2) != "//") return false;
  c.remove_prefix(2);
  for (std::string_view p : {"line ", "extern ", "export "})
    if (c.substr(0, p.size()) == p) return true;
  auto word = [](char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'); };
  size_t i = 0;
  while (i < c.size() && word(c[i])) i++;
  return i > 0 && i + 1 < c.size() && c[i] == ':' && word(c[i + 1]);
}

// A list marker at the start of s (already trimmed on the left): a bullet
// ("-", "*", "+", "•") or a number followed by "." or ")", then a blank.
struct Marker {
  bool ok = false;
  bool bullet = false;
  std::string number;
  std::string_view rest;
};

Marker ParseMarker(std::string_view s) {
  Marker m;
  size_t n = 0;
  if (!s.empty() && (s[0] == '-' || s[0] == '*' || s[0] == '+')) {
    n = 1;
    m.bullet = true;
  } else if (s.substr(0, 3) == "\xE2\x80\xA2") {
    n = 3;
    m.bullet = true;
  } else {
    while (n < s.size() && s[n] >= '0' && s[n] <= '9') n++;
    if (n == 0 || n >= s.size() || (s[n] != '.' && s[n] != ')')) return m;
    m.number = std::string(s.substr(0, n));
    n++;
  }
  if (n >= s.size() || !IsSpace(s[n])) return m;
  m.ok = true;
  m.rest = TrimLeft(s.substr(n));
  return m;
}

// The leading blanks and tabs that every non-blank line shares, removed.
void Dedent(Lines& lines, size_t from, size_t to) {
  std::string_view prefix;
  bool set = false;
  for (size_t i = from; i < to; i++) {
    std::string_view l = lines[i];
    if (l.empty()) continue;
    size_t k = 0;
    while (k < l.size() && IsSpace(l[k])) k++;
    if (!set) {
      prefix = l.substr(0, k);
      set = true;
      continue;
    }
    size_t j = 0;
    while (j < prefix.size() && j < k && prefix[j] == l[j]) j++;
    prefix = prefix.substr(0, j);
  }
  size_t n = prefix.size();
  if (n == 0) return;
  for (size_t i = from; i < to; i++)
    if (!lines[i].empty()) lines[i].erase(0, n);
}

std::u32string Runes(std::string_view s) {
  std::u32string out;
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
  utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(s.size());
  while (left > 0) {
    utf8proc_int32_t r;
    utf8proc_ssize_t n = utf8proc_iterate(p, left, &r);
    if (n <= 0) {
      r = 0xFFFD;
      n = 1;
    }
    out.push_back(static_cast<char32_t>(r));
    p += n;
    left -= n;
  }
  return out;
}

bool IsLetterOrDigit(char32_t r) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(r))) {
    case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO: case UTF8PROC_CATEGORY_ND:
      return true;
    default: return false;
  }
}

// An unmarked heading: one capitalised line ending in a letter or digit,
// free of sentence punctuation; an apostrophe only as in "'s".
bool IsImplicitHeading(std::string_view line) {
  std::u32string r = Runes(line);
  if (r.empty() || utf8proc_category(static_cast<utf8proc_int32_t>(r[0])) != UTF8PROC_CATEGORY_LU) return false;
  if (!IsLetterOrDigit(r.back())) return false;
  static const std::u32string kBanned = U";:!?+*/=[]{}_^°&§~%#@<\">\\";
  for (size_t i = 0; i < r.size(); i++) {
    if (kBanned.find(r[i]) != std::u32string::npos) return false;
    if (r[i] == U'\'' && !(i + 1 < r.size() && r[i + 1] == U's' && (i + 2 == r.size() || r[i + 2] == U' ')))
      return false;
  }
  return true;
}

// "[Text]: URL", optionally followed by a quoted or parenthesised title.
bool IsLinkDef(std::string_view l) {
  if (l.empty() || l[0] != '[') return false;
  size_t close = l.find(']');
  if (close == std::string_view::npos || close == 1 || close + 1 >= l.size() || l[close + 1] != ':') return false;
  std::string_view rest = l.substr(close + 2);
  if (rest.empty() || !IsSpace(rest[0])) return false;
  rest = TrimLeft(rest);
  size_t end = 0;
  while (end < rest.size() && !IsSpace(rest[end])) end++;
  // The target is a URL with a scheme.
  size_t scheme = 0;
  while (scheme < end && (std::isalnum(static_cast<unsigned char>(rest[scheme])) || rest[scheme] == '+' ||
                          rest[scheme] == '-' || rest[scheme] == '.'))
    scheme++;
  if (scheme == 0 || !std::isalpha(static_cast<unsigned char>(rest[0])) || rest.substr(scheme, 3) != "://")
    return false;
  rest = TrimLeft(rest.substr(end));
  if (rest.empty()) return true;
  char open = rest[0], want = open == '(' ? ')' : open;
  if (open != '"' && open != '\'' && open != '(') return false;
  return rest.size() >= 2 && rest.back() == want;
}

// Typewriter quotes `` and '' become “ and ”.
std::string Quotes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); i++) {
    // Only a pair: a longer run of backquotes is Markdown code, left alone.
    size_t run = 1;
    while (i + run < s.size() && s[i + run] == s[i]) run++;
    if (run != 2 && (s[i] == '`' || s[i] == '\'')) {
      out.append(s.substr(i, run));
      i += run - 1;
    } else if (run == 2 && (s[i] == '`' || s[i] == '\'')) {
      out += s[i] == '`' ? "\xE2\x80\x9C" : "\xE2\x80\x9D";
      i++;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// Adds the lines of an indented span to list b: a marker of the list's kind
// starts an item, other lines continue the item's last paragraph, and a
// blank line starts a new paragraph and makes the list loose. In a list of
// unindented items the span last added decides whether it is loose.
void AddListLines(Block& b, const Lines& lines, size_t from, size_t to) {
  bool pendingBlank = false;
  if (b.unindented) b.loose = false;
  for (size_t k = from; k < to; k++) {
    if (lines[k].empty()) {
      pendingBlank = b.loose = true;
      continue;
    }
    std::string_view t = TrimLeft(lines[k]);
    Marker m = ParseMarker(t);
    if (m.ok && m.bullet == b.bullets) {
      b.items.push_back(Item{m.number, {Lines{std::string(m.rest)}}});
    } else if (pendingBlank) {
      b.items.back().paragraphs.push_back(Lines{std::string(t)});
    } else {
      b.items.back().paragraphs.back().emplace_back(t);
    }
    pendingBlank = false;
  }
}

// The indented span from i (which is indented): j is where it stops and
// end one past its last non-blank line. A line beginning with "}" right
// after it closes it and belongs to it.
void Span(const Lines& lines, size_t i, size_t& j, size_t& end) {
  size_t n = lines.size();
  j = i;
  while (j < n && (lines[j].empty() || IsIndented(lines[j]))) j++;
  end = j;
  while (end > i && lines[end - 1].empty()) end--;
  if (end == j && j < n && lines[j][0] == '}') end = ++j;
}

std::vector<Block> Parse(Lines& lines) {
  std::vector<Block> blocks;
  size_t n = lines.size();
  bool blank = false;
  for (size_t i = 0; i < n;) {
    if (lines[i].empty()) {
      blank = true;
      i++;
      continue;
    }
    // A list of unindented items goes on with the marker lines and the
    // lines beginning with "}" that follow it directly, and with indented
    // lines, even after blank lines.
    if (!blocks.empty() && blocks.back().kind == Kind::List && blocks.back().unindented) {
      Block& list = blocks.back();
      if (IsIndented(lines[i]) && blank) {
        size_t j, end;
        Span(lines, i, j, end);
        AddListLines(list, lines, i - 1, end);
        blank = end < j;
        i = j;
        continue;
      }
      if (!blank && ParseMarker(lines[i]).ok) {
        AddListLines(list, lines, i, i + 1);
        i++;
        if (i < n && !lines[i].empty() && lines[i][0] == '}') {
          AddListLines(list, lines, i, i + 1);
          i++;
        } else if (i < n && IsIndented(lines[i])) {
          size_t j, end;
          Span(lines, i, j, end);
          AddListLines(list, lines, i, end);
          blank = end < j;
          i = j;
        }
        continue;
      }
    }
    Block b;
    b.blankBefore = blank;
    b.textFirst = !IsIndented(lines[i]);
    blank = false;
    std::string opener;
    Block unindented;  // list items written without indentation
    if (!IsIndented(lines[i])) {
      while (i < n && !lines[i].empty() && !IsIndented(lines[i])) b.lines.push_back(lines[i++]);
      if (i == n || !IsIndented(lines[i]) || ParseMarker(TrimLeft(lines[i])).ok) {
        blocks.push_back(std::move(b));
        continue;
      }
      if (b.lines.back().back() == '{' || b.lines.back().back() == '\\') {
        // A line ending in "{" or "\" right before indented lines opens the
        // code they form.
        opener = std::move(b.lines.back());
        b.lines.pop_back();
      } else {
        // Marker lines ending a paragraph right before indented lines are
        // list items that the indented lines continue.
        size_t k = b.lines.size();
        while (k > 0 && ParseMarker(b.lines[k - 1]).ok) k--;
        if (k < b.lines.size()) {
          unindented.kind = Kind::List;
          unindented.unindented = true;
          unindented.bullets = ParseMarker(b.lines[k]).bullet;
          AddListLines(unindented, b.lines, k, b.lines.size());
          b.lines.resize(k);
        }
      }
      bool direct = b.lines.empty() && !b.blankBefore;
      unindented.blankBefore = b.lines.empty() && b.blankBefore;
      if (!b.lines.empty()) blocks.push_back(std::move(b));
      b = Block{};
      b.blankBefore = unindented.blankBefore;
      b.textFirst = unindented.textFirst = true;
      if (unindented.kind == Kind::List) {
        // Items that follow a list directly extend it.
        Block* prev = blocks.empty() ? nullptr : &blocks.back();
        if (direct && prev != nullptr && prev->kind == Kind::List && prev->bullets == unindented.bullets) {
          b = std::move(*prev);
          blocks.pop_back();
          b.items.insert(b.items.end(), unindented.items.begin(), unindented.items.end());
          b.unindented = true;
        } else {
          b = std::move(unindented);
        }
      } else if (opener.empty()) {
        continue;
      }
    }
    size_t j, end;
    Span(lines, i, j, end);
    blank = end < j;
    Marker first = ParseMarker(TrimLeft(lines[i]));
    if (b.kind == Kind::List || (first.ok && opener.empty())) {
      if (b.kind != Kind::List) {
        b.kind = Kind::List;
        b.bullets = first.bullet;
      }
      AddListLines(b, lines, i, end);
    } else {
      b.kind = Kind::Code;
      if (!opener.empty()) b.lines.push_back(std::move(opener));
      b.lines.insert(b.lines.end(), lines.begin() + static_cast<long>(i), lines.begin() + static_cast<long>(end));
      Dedent(b.lines, 0, b.lines.size());
    }
    blocks.push_back(std::move(b));
    i = j;
  }
  return blocks;
}

// Marks headings: a one-line paragraph "# Text", or an unmarked heading
// line between blank lines that is not the first block and comes right
// before more unindented text.
void FindHeadings(std::vector<Block>& blocks) {
  for (size_t k = 0; k < blocks.size(); k++) {
    Block& b = blocks[k];
    if (b.kind != Kind::Paragraph || b.lines.size() != 1) continue;
    const std::string& l = b.lines[0];
    if (l.size() > 2 && l[0] == '#' && l[1] == ' ') {
      b.kind = Kind::Heading;
      b.lines[0] = l.substr(2);
    } else if (k > 0 && b.blankBefore && k + 1 < blocks.size() && blocks[k + 1].textFirst && blocks[k + 1].blankBefore &&
               IsImplicitHeading(l)) {
      b.kind = Kind::Heading;
    }
  }
}

// The text lines of the re-laid comment, without comment markers: code
// lines start with a tab, blank lines are empty.
Lines Layout(Lines lines) {
  // Lines of blanks take part in the shared indentation; they are cleared
  // only after it is gone.
  for (auto& l : lines)
    while (!l.empty() && l.back() == '\r') l.pop_back();
  Dedent(lines, 0, lines.size());
  for (auto& l : lines) l = std::string(TrimCommentLineEnd(l));
  std::vector<Block> blocks = Parse(lines);
  FindHeadings(blocks);
  Lines defs;
  Lines out;
  bool firstBlock = true;
  auto allDefs = [](const Lines& ls) {
    for (const auto& l : ls)
      if (!IsLinkDef(l)) return false;
    return true;
  };
  for (Block& b : blocks) {
    if (b.kind == Kind::Paragraph && allDefs(b.lines)) {
      defs.insert(defs.end(), b.lines.begin(), b.lines.end());
      continue;
    }
    // Link definitions written inside a list item go to the end as well.
    for (Item& it : b.items) {
      for (size_t p = 1; p < it.paragraphs.size();) {
        if (allDefs(it.paragraphs[p])) {
          defs.insert(defs.end(), it.paragraphs[p].begin(), it.paragraphs[p].end());
          it.paragraphs.erase(it.paragraphs.begin() + static_cast<long>(p));
        } else {
          p++;
        }
      }
    }
    if (!firstBlock && (b.kind != Kind::List || b.loose || b.blankBefore)) out.emplace_back();
    firstBlock = false;
    switch (b.kind) {
      case Kind::Paragraph:
        for (const auto& l : b.lines) out.push_back(Quotes(l));
        break;
      case Kind::Heading: out.push_back("# " + Quotes(b.lines[0])); break;
      case Kind::Code:
        for (const auto& l : b.lines) out.push_back(l.empty() ? l : "\t" + l);
        break;
      case Kind::List:
        for (size_t k = 0; k < b.items.size(); k++) {
          const Item& it = b.items[k];
          if (k > 0 && b.loose) out.emplace_back();
          for (size_t p = 0; p < it.paragraphs.size(); p++) {
            if (p > 0) out.emplace_back();
            for (size_t q = 0; q < it.paragraphs[p].size(); q++) {
              std::string lead = "    ";
              if (p == 0 && q == 0) lead = b.bullets ? "  - " : " " + it.number + ". ";
              out.push_back(lead + Quotes(it.paragraphs[p][q]));
            }
          }
        }
        break;
    }
    // A list is followed by a blank line whatever comes next.
  }
  if (!defs.empty()) {
    out.emplace_back();
    out.insert(out.end(), defs.begin(), defs.end());
  }
  return out;
}

bool AllBlank(const Lines& lines) {
  for (const auto& l : lines)
    if (!TrimLeft(TrimCommentLineEnd(l)).empty()) return false;
  return true;
}

std::vector<std::string> SplitLines(std::string_view s) {
  std::vector<std::string> out;
  for (;;) {
    size_t nl = s.find('\n');
    out.emplace_back(s.substr(0, nl));
    if (nl == std::string_view::npos) return out;
    s.remove_prefix(nl + 1);
  }
}

std::optional<std::vector<std::string>> FormatBlock(std::string_view text) {
  // Star-column comments, and those whose only other line is the closing
  // "*/", keep their own layout.
  bool stars = true;
  Lines whole = SplitLines(text);
  for (size_t i = 1; i < whole.size(); i++) stars = stars && TrimLeft(whole[i]).substr(0, 1) == "*";
  Lines lines = SplitLines(text.substr(2, text.size() - 4));
  if (stars) return std::nullopt;
  if (AllBlank(lines)) return std::vector<std::string>{"/*\n */"};
  Lines body = Layout(std::move(lines));
  std::string out = "/*\n";
  for (const auto& l : body) out += l + "\n";
  out += "*/";
  return std::vector<std::string>{out};
}

}  // namespace

std::optional<std::vector<std::string>> FormatDocComment(const CommentGroup& group) {
  if (group.list.empty()) return std::nullopt;
  for (const Comment* c : group.list) {
    if (c->text.size() > 1 && c->text[1] == '*') {
      if (group.list.size > 1) return std::nullopt;
      return FormatBlock(c->text);
    }
  }
  Lines lines, directives;
  for (const Comment* c : group.list) {
    std::string_view t = c->text;
    if (IsDirective(t)) {
      directives.emplace_back(TrimCommentLineEnd(t));
      continue;
    }
    t.remove_prefix(2);
    if (!t.empty() && t[0] == ' ') t.remove_prefix(1);
    lines.emplace_back(t);
  }
  std::vector<std::string> out;
  if (!lines.empty()) {
    for (const auto& l : Layout(std::move(lines))) {
      if (l.empty() || l[0] == '\t')
        out.push_back("//" + l);
      else
        out.push_back("// " + l);
    }
    if (!directives.empty()) out.emplace_back("//");
  }
  out.insert(out.end(), directives.begin(), directives.end());
  return out;
}

std::string_view TrimCommentLineEnd(std::string_view s) {
  for (;;) {
    if (!s.empty() && (s.back() == ' ' || (s.back() >= '\t' && s.back() <= '\r'))) {
      s.remove_suffix(1);
    } else if (s.size() > 1 && s[s.size() - 2] == '\xC2' && (s.back() == '\x85' || s.back() == '\xA0')) {
      s.remove_suffix(2);
    } else {
      return s;
    }
  }
}

}  // namespace quorvel::platform::gosrc
