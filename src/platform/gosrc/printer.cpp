#include "platform/gosrc/printer.h"

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/gosrc/doc_comment.h"
#include "platform/gosrc/line_index.h"
#include "platform/gosrc/node_map.h"
#include "platform/gosrc/tabwriter.h"
#include "platform/gosrc/text_buffer.h"
#include "platform/gosrc/walk.h"

namespace quorvel::platform::gosrc {
namespace {

enum Ws : char {
  kIgnore = 0,
  kBlank = ' ',
  kVtab = '\v',
  kNewline = '\n',
  kFormfeed = '\f',
  kIndent = '>',
  kUnindent = '<',
};

constexpr int kMaxNewlines = 2;

int NLimit(int n) { return n > kMaxNewlines ? kMaxNewlines : n; }

// What the operators under a binary expression ask of its spacing: whether
// some have precedence 4 or 5, and the precedence below which two operators
// would run together into another token ("a - -b", "a / *p"), 0 for none.
struct BinaryFacts {
  bool has4 = false;
  bool has5 = false;
  int8_t maxProblem = 0;
};

// What a printer shares with the printers it measures with: the line table,
// and what is learnt of a node once: the sizes of nodes printed alone on one
// line (each node is measured once), and the facts of binary expressions,
// which every nested binary expression would otherwise gather again from
// all of its operands.
struct Memo {
  explicit Memo(const SourceFile& sf) : lines(sf.lines(), static_cast<Pos>(sf.src().size()) + 1) {}
  LineIndex lines;
  NodeMap<int> sizes;
  NodeMap<BinaryFacts> binaries;
};

class Printer {
 public:
  Printer(const SourceFile& sf, Memo* memo) : sf_(sf), comments_(sf.file()->comments), memo_(memo) {}

  std::string Run() {
    const File* f = sf_.file();
    // The printed text is about as long as the source, with two escapes
    // for each literal and comment.
    out_.Reserve(sf_.src().size() + sf_.src().size() / 16 + 64);
    PrintFileNode(f);
    // No more measuring: give the memory back.
    memo_->sizes.Release();
    memo_->binaries.Release();
    std::string out;
    AlignCells(out_.View(), out);
    return out;
  }

 private:
  // ---- positions ----
  int LineOf(Pos p) const { return memo_->lines.Line(p); }
  int ColOf(Pos p) const {
    if (p < 0) return 0;
    return static_cast<int>(p - memo_->lines.Start(LineOf(p))) + 1;
  }

  // ---- low-level output ----
  void WriteByte(char ch, int n) {
    if (n <= 0) return;
    if (n == 1 && !sizing_ && outCol_ > 1 && (ch == ' ' || ch == '\v' || ch == '\t')) {
      // A separator within a line, the most common case.
      out_.Push(ch);
      posOffset_++;
      outCol_++;
      return;
    }
    if (sizing_) {
      if (ch == '\n' || ch == '\f') failed_ = true;
      Count(n);
      posOffset_ += n;
      outCol_ += n;
      return;
    }
    if (ch == '\n' || ch == '\f') {
      DropTrailingBlanks();
    } else if (outCol_ == 1) {
      WriteIndent();
    }
    out_.Fill(ch, static_cast<size_t>(n));
    posOffset_ += n;
    if (ch == '\n' || ch == '\f') {
      posLine_ += n;
      outLine_ += n;
      outCol_ = 1;
    } else {
      outCol_ += n;
    }
  }

  // No line ends in blanks: those before a line end go as it is written.
  // Text in escapes keeps its own, and a literal's closing escape stops the
  // walk back. (Line ends reach the output only here and inside escapes:
  // tokens and names hold none.)
  void DropTrailingBlanks() {
    size_t k = out_.size();
    while (k > 0 && (out_[k - 1] == ' ' || out_[k - 1] == '\t' || out_[k - 1] == '\v')) k--;
    out_.Truncate(k);
  }

  void WriteIndent() {
    out_.Fill('\t', static_cast<size_t>(indent_ > 0 ? indent_ : 0));
    outCol_ += indent_ > 0 ? indent_ : 0;
  }

  // Writes s at pos (kNoPos: where the output stands); lit escapes it from
  // the aligner.
  void WriteString(Pos pos, std::string_view s, bool lit) { WriteText(pos, LineOf(pos), s, lit); }

  // Writes s, which stands at pos on line (pos kNoPos: where the output
  // stands); lit escapes it from the aligner. Only literals and comments,
  // always written as lit, may hold line ends: tokens and names hold none.
  [[gnu::always_inline]] void WriteText(Pos pos, int line, std::string_view s, bool lit) {
    const size_t firstNl = lit ? s.find('\n') : std::string_view::npos;
    if (sizing_) {
      if (firstNl != std::string_view::npos) failed_ = true;
      Count(static_cast<int>(s.size()));
      posOffset_ = (pos != kNoPos ? pos : posOffset_) + static_cast<Pos>(s.size());
      if (pos != kNoPos) posLine_ = line;
      outCol_ += static_cast<int>(s.size());
      lastLine_ = posLine_;
      return;
    }
    if (outCol_ == 1) WriteIndent();
    if (pos != kNoPos) {
      posOffset_ = pos;
      posLine_ = line;
    }
    if (lit) out_.Push(kEscape);
    out_.Append(s);
    if (lit) out_.Push(kEscape);
    posOffset_ += static_cast<Pos>(s.size());
    if (firstNl != std::string_view::npos) {
      int nl = 0;
      size_t li = 0;
      for (size_t i = firstNl; i < s.size(); i++)
        if (s[i] == '\n') {
          nl++;
          li = i;
        }
      posLine_ += nl;
      outLine_ += nl;
      outCol_ = static_cast<int>(s.size() - li);
    } else {
      outCol_ += static_cast<int>(s.size());
    }
    lastLine_ = posLine_;
  }

  void WriteWhitespace(size_t n) {
    for (size_t i = 0; i < n; i++) {
      char ch = ws_[i];
      switch (ch) {
        case kIgnore: break;
        case kIndent: indent_++; break;
        case kUnindent:
          if (indent_ > 0) indent_--;
          break;
        case kNewline:
        case kFormfeed:
          if (i + 1 < n && ws_[i + 1] == kUnindent) {
            ws_[i] = kUnindent;
            ws_[i + 1] = kFormfeed;
            i--;
            continue;
          }
          WriteByte(ch, 1);
          break;
        default: WriteByte(ch, 1);
      }
    }
    if (n == ws_.size()) {
      ws_.clear();
    } else {
      ws_.erase(ws_.begin(), ws_.begin() + static_cast<long>(n));
    }
  }

  // ---- comments ----
  bool CommentBefore(Pos next) const {
    return cidx_ < comments_.size && comments_[cidx_]->list[0]->slash < next;
  }

  // The white space before a comment. Pending white space is written up to
  // the first entry that matters to the comment (none when no entry does);
  // blanks go, and the line break before a comment on a line of its own is
  // replaced by as many as the source has.
  void CommentPrefix(const Comment* c, Pos next, const Comment* prev, Tok tok) {
    int line = LineOf(c->slash);
    if (line == lastLine_ && (prev == nullptr || prev->text[1] != '/')) {
      // On the line of the last token: at least one separator.
      bool hasSep = false;
      if (prev == nullptr) {
        size_t j = 0;
        for (size_t i = 0; i < ws_.size(); i++) {
          char ch = ws_[i];
          if (ch == kBlank) {
            ws_[i] = kIgnore;
            continue;
          }
          if (ch == kVtab) {
            hasSep = true;  // an alignment tab stays, for commented fields
            continue;
          }
          if (ch == kIndent) continue;
          j = i;
          break;
        }
        WriteWhitespace(j);
      }
      if (!hasSep) {
        char sep = '\t';
        if (next != kNoPos && line == LineOf(next)) sep = ' ';
        WriteByte(sep, 1);
      }
      return;
    }
    // On a line of its own: at least one line break.
    bool dropped = false;
    size_t j = 0;
    for (size_t i = 0; i < ws_.size(); i++) {
      char ch = ws_[i];
      if (ch == kBlank || ch == kVtab) {
        ws_[i] = kIgnore;
        continue;
      }
      if (ch == kIndent) continue;
      if (ch == kUnindent) {
        // All but the last unindent close the construct before; the last
        // one goes before the comment when the comment stands where the
        // next token does, unless that token closes a block.
        if (i + 1 < ws_.size() && ws_[i + 1] == kUnindent) continue;
        if (tok != Tok::RBrace && next != kNoPos && ColOf(c->slash) == ColOf(next)) continue;
      } else if (ch == kNewline || ch == kFormfeed) {
        ws_[i] = kIgnore;
        dropped = prev == nullptr;
      }
      j = i;
      break;
    }
    WriteWhitespace(j);
    int n = 0;
    if (lastLine_ > 0) {
      n = line - lastLine_;
      if (n < 0) n = 0;
    }
    // Nothing on the lines before a top-level comment: its line break
    // was the one dropped.
    if (indent_ == 0 && dropped) n++;
    if (n == 0 && prev != nullptr && prev->text[1] == '/') n = 1;
    if (n > 0) WriteByte('\f', NLimit(n));
  }

  void WriteComment(const Comment* c) {
    std::string_view text = c->text;
    if (text.size() > 1 && text[1] == '/') {
      WriteString(c->slash, TrimCommentLineEnd(text), true);
      return;
    }
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
      size_t nl = text.find('\n', start);
      if (nl == std::string_view::npos) {
        lines.emplace_back(text.substr(start));
        break;
      }
      lines.emplace_back(text.substr(start, nl - start));
      start = nl + 1;
    }
    if (lines.size() > 1) {
      if (ColOf(c->slash) == 1 && indent_ > 0)
        for (size_t i = 1; i < lines.size(); i++) lines[i] = "   " + lines[i];
      StripCommonPrefix(lines);
    }
    Pos pos = c->slash;
    for (size_t i = 0; i < lines.size(); i++) {
      if (i > 0) {
        WriteByte('\f', 1);
        pos = kNoPos;
      }
      if (!lines[i].empty()) WriteString(pos, TrimCommentLineEnd(lines[i]), true);
    }
  }

  // Blank for the shared indentation of a block comment: nothing but blanks
  // and control characters once the white space at its end is gone.
  static bool IsBlankText(std::string_view s) {
    for (char c : TrimCommentLineEnd(s))
      if (static_cast<unsigned char>(c) > ' ') return false;
    return true;
  }

  // The leading run of blanks, tabs and stars that a and b share.
  static std::string SharedLead(std::string_view a, std::string_view b) {
    size_t i = 0;
    // As bytes: a char of a UTF-8 sequence is negative, never a blank.
    auto lead = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '*'; };
    while (i < a.size() && i < b.size() && a[i] == b[i] && lead(a[i])) i++;
    return std::string(a.substr(0, i));
  }

  // Re-indents the continuation lines of a block comment: the indentation
  // they share goes, keeping text indented relative to the opening "/*",
  // a column of stars aligned, and a lone closing "*/" under the opening.
  static void StripCommonPrefix(std::vector<std::string>& lines) {
    size_t n = lines.size();
    std::string prefix;
    bool set = false;
    for (size_t i = 1; i + 1 < n; i++) {
      if (IsBlankText(lines[i])) {
        lines[i].clear();
        continue;
      }
      prefix = set ? SharedLead(prefix, lines[i]) : SharedLead(lines[i], lines[i]);
      set = true;
    }
    if (!set) prefix = SharedLead(lines[n - 1], lines[n - 1]);
    bool stars = false;
    if (size_t k = prefix.find('*'); k != std::string::npos) {
      prefix.resize(k);
      if (!prefix.empty() && prefix.back() == ' ') prefix.pop_back();
      stars = true;
    } else {
      const std::string& first = lines[0];
      if (IsBlankText(std::string_view(first).substr(2))) {
        size_t i = prefix.size();
        for (int k = 0; k < 3 && i > 0 && prefix[i - 1] == ' '; k++) i--;
        if (i == prefix.size() && i > 0 && prefix[i - 1] == '\t') i--;
        prefix.resize(i);
      } else {
        size_t k = 2;
        while (k < first.size() && static_cast<unsigned char>(first[k]) <= ' ') k++;
        std::string suffix;
        if (k > 2 && first[2] == '\t') {
          suffix = first.substr(2, k - 2);
        } else {
          suffix = "  " + first.substr(2, k - 2);
        }
        if (prefix.size() >= suffix.size() &&
            prefix.compare(prefix.size() - suffix.size(), suffix.size(), suffix) == 0)
          prefix.resize(prefix.size() - suffix.size());
      }
    }
    std::string& last = lines[n - 1];
    size_t close = last.find("*/");
    if (close != std::string::npos && IsBlankText(std::string_view(last).substr(0, close))) {
      last = prefix + (stars ? " */" : "*/");
    } else {
      prefix = SharedLead(prefix, last);
    }
    for (size_t i = 1; i < n; i++)
      if (!lines[i].empty()) lines[i].erase(0, std::min(prefix.size(), lines[i].size()));
  }

  // Prints every comment before next; returns (wrote newline, dropped ff).
  std::pair<bool, bool> IntersperseComments(Pos next, Tok tok) {
    const Comment* last = nullptr;
    while (CommentBefore(next)) {
      const CommentGroup* g = comments_[cidx_];
      if (PrintDocComment(g, next, last, tok)) {
        cidx_++;
        continue;
      }
      for (const Comment* c : g->list) {
        CommentPrefix(c, next, last, tok);
        WriteComment(c);
        last = c;
      }
      cidx_++;
    }
    if (last != nullptr) {
      bool needsLinebreak = false;
      if (!noExtraBlank_ && last->text[1] == '*' && LineOf(last->slash) == LineOf(next) && tok != Tok::Comma &&
          (tok != Tok::RParen || prevOpen_ == Tok::LParen) && (tok != Tok::RBrack || prevOpen_ == Tok::LBrack)) {
        bool containsLB = false;
        for (char ch : ws_)
          if (ch == kNewline || ch == kFormfeed) containsLB = true;
        if (containsLB && !noExtraLinebreak_ && level_ == 0)
          needsLinebreak = true;
        else
          WriteByte(' ', 1);
      }
      if (last->text[1] == '/' || tok == Tok::Eof || (tok == Tok::RBrace && !noExtraLinebreak_))
        needsLinebreak = true;
      return CommentSuffix(needsLinebreak);
    }
    // Every comment was a dropped doc comment: the line breaks before it
    // now lead to next.
    WriteWhitespace(ws_.size());
    posLine_ = LineOf(next);
    return {false, false};
  }

  // A doc comment re-laid: a group that starts a line at its first column
  // and ends right before the token next, which begins the following line,
  // as the comments of top-level declarations do; not before an import,
  // whose comments may be cgo preambles. The new comments follow one
  // another line by line from where the group began, and printing goes on as
  // if the group had ended where it did in the source. False when g keeps
  // its own layout.
  bool PrintDocComment(const CommentGroup* g, Pos next, const Comment*& last, Tok tok) {
    const Comment* first = g->list[0];
    const Comment* end = g->list.back();
    if (tok == Tok::Import || ColOf(first->slash) != 1 ||
        next != end->slash + static_cast<Pos>(end->text.size()) + 1)
      return false;
    auto texts = FormatDocComment(*g);
    if (!texts) return false;
    // A dropped group inside a block keeps only the line breaks before it;
    // at the top level those of the declaration that follows already count.
    if (texts->empty()) {
      if (indent_ > 0) {
        CommentPrefix(first, next, last, tok);
        // The breaks up to the comment's line are written; the next token
        // takes the comment's place, so the pending ones would add lines.
        for (auto& ch : ws_)
          if (ch == kNewline || ch == kFormfeed) ch = kIgnore;
        // Already on a line of its own: a line comment before needs no
        // further break.
        last = nullptr;
      }
      return true;
    }
    CommentPrefix(first, next, last, tok);
    for (size_t i = 0; i < texts->size(); i++) {
      std::string_view text = (*texts)[i];
      // A re-laid block comment is written as any block comment is: inside
      // a block indented as one that began at the left edge, and with its
      // lines of nothing but blanks and control characters emptied.
      if (text.substr(0, 2) == "/*") {
        if (i > 0) WriteByte('\f', 1);
        Comment relaid = *first;
        relaid.text = text;
        WriteComment(&relaid);
        continue;
      }
      for (size_t start = 0;;) {
        size_t nl = text.find('\n', start);
        bool head = start == 0 && i == 0;
        if (!head) WriteByte('\f', 1);
        // An empty line gets no indentation: it would stay as trailing blanks.
        std::string_view line = text.substr(start, nl == std::string_view::npos ? nl : nl - start);
        if (head || !line.empty()) WriteString(head ? first->slash : kNoPos, line, true);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
      }
    }
    last = end;
    posOffset_ = end->slash + static_cast<Pos>(end->text.size());
    posLine_ = LineOf(posOffset_);
    lastLine_ = posLine_;
    return true;
  }

  std::pair<bool, bool> CommentSuffix(bool needsLinebreak) {
    bool wrote = false, droppedFF = false;
    for (auto& ch : ws_) {
      switch (ch) {
        case kBlank:
        case kVtab: ch = kIgnore; break;
        case kNewline:
        case kFormfeed:
          if (needsLinebreak) {
            needsLinebreak = false;
            wrote = true;
          } else {
            if (ch == kFormfeed) droppedFF = true;
            ch = kIgnore;
          }
          break;
        default: break;
      }
    }
    WriteWhitespace(ws_.size());
    if (needsLinebreak) {
      WriteByte('\n', 1);
      wrote = true;
    }
    return {wrote, droppedFF};
  }

  // ---- print items ----
  void W(Ws w) {
    if (w == kIgnore) return;
    ws_.push_back(static_cast<char>(w));
    if (w == kNewline || w == kFormfeed) impliedSemi_ = false;
    lastTok_ = Tok::Illegal;
  }

  // Prints a token or literal at pos (kNoPos: where the output stands).
  void T(Pos pos, std::string_view text, Tok tok, bool lit = false) {
    if (failed_) return;
    // The opening token this one directly follows, if any.
    if (lastTok_ == Tok::LParen || lastTok_ == Tok::LBrack)
      prevOpen_ = lastTok_;
    else if (lastTok_ != Tok::Illegal)
      prevOpen_ = Tok::Illegal;
    if (!lit && !text.empty() && MayCombine(lastTok_, text[0]) && ws_.empty()) ws_.push_back(' ');
    bool implied = EndsStatement(tok);
    lastTok_ = tok;
    Pos next = pos != kNoPos ? pos : posOffset_;
    int nextLine = pos != kNoPos ? LineOf(pos) : posLine_;
    if (pos != kNoPos) {
      posOffset_ = pos;
      posLine_ = nextLine;
    }
    std::pair<bool, bool> r{false, false};
    if (CommentBefore(next)) {
      r = IntersperseComments(next, tok);
    } else if (!ws_.empty()) {
      WriteWhitespace(ws_.size());
    }
    if (!impliedSemi_) {
      int n = NLimit(nextLine - posLine_);
      if (r.first && n == kMaxNewlines) n = kMaxNewlines - 1;
      if (n > 0) {
        WriteByte(r.second ? '\f' : '\n', n);
        implied = false;
      }
    }
    if (linePtr_ != nullptr) {
      *linePtr_ = outLine_;
      linePtr_ = nullptr;
    }
    WriteText(pos, nextLine, text, lit);
    impliedSemi_ = implied;
  }

  static bool MayCombine(Tok prev, char next) {
    switch (prev) {
      case Tok::Int: return next == '.';
      case Tok::Add: return next == '+';
      case Tok::Sub: return next == '-';
      case Tok::Quo: return next == '*';
      case Tok::Lss: return next == '-' || next == '<';
      case Tok::And: return next == '&' || next == '^';
      default: return false;
    }
  }

  void Tk(Pos pos, Tok t) { T(pos, TokString(t), t); }

  // linebreak: at least min line ends, up to the source's (at most one blank line).
  int Linebreak(int line, int min, Ws ws, bool newSection) {
    int n = NLimit(line - posLine_);
    if (n < min) n = min;
    int nb = 0;
    if (n > 0) {
      W(ws);
      if (newSection) {
        W(kFormfeed);
        n--;
        nb = 2;
      }
      nb += n;
      for (; n > 0; n--) W(kNewline);
    }
    return nb;
  }

  void RecordLine(int* p) { linePtr_ = p; }
  void SetPos(Pos p) {
    if (p == kNoPos) return;
    posOffset_ = p;
    posLine_ = LineOf(p);
  }
  int LinesFrom(int line) const { return outLine_ - line; }

  // ---- file and declarations ----
  void PrintFileNode(const File* f) {
    // Nothing goes before the first comment or the package clause.
    Pos first = f->packagePos;
    if (!comments_.empty() && comments_[0]->list[0]->slash < first) first = comments_[0]->list[0]->slash;
    posLine_ = LineOf(first);
    Tk(f->packagePos, Tok::Package);
    W(kBlank);
    Ident(f->name);
    Tok prev = Tok::Illegal;
    for (const Decl* d : f->decls) {
      Tok tok = Tok::Illegal;
      const CommentGroup* doc = nullptr;
      if (auto* g = As<GenDecl>(d)) {
        tok = g->tok;
        doc = g->doc;
      } else if (auto* fd = As<FuncDecl>(d)) {
        tok = Tok::Func;
        doc = fd->doc;
      }
      int min = 1;
      if (prev != tok || doc != nullptr) min = 2;
      Linebreak(LineOf(NodePos(d)), min, kIgnore, tok == Tok::Func && NumLines(d) > 1);
      Declaration(d);
      prev = tok;
    }
    // The final line end, with the comments that follow the last declaration.
    W(kNewline);
    Pos end = PosOffsetEnd();
    if (CommentBefore(end))
      IntersperseComments(end, Tok::Eof);
    else
      WriteWhitespace(ws_.size());
  }

  Pos PosOffsetEnd() const { return static_cast<Pos>(sf_.src().size()) + 1; }

  int NumLines(const Node* n) const {
    Pos from = NodePos(n), to = NodeEnd(n);
    if (from == kNoPos || to == kNoPos) return kInfinity;
    return LineOf(to) - LineOf(from) + 1;
  }

  void Declaration(const Decl* d) {
    if (auto* g = As<GenDecl>(d)) return GenDeclNode(g);
    if (auto* f = As<FuncDecl>(d)) return FuncDeclNode(f);
    auto* b = As<BadDecl>(d);
    T(b->from, sf_.src().substr(b->from, b->to - b->from), Tok::Illegal, true);
  }

  void GenDeclNode(const GenDecl* d) {
    Tk(d->tokPos, d->tok);
    W(kBlank);
    if (d->lparen != kNoPos || d->specs.size > 1) {
      Tk(d->lparen, Tok::LParen);
      uint32_t n = d->specs.size;
      if (n > 0) {
        W(kIndent);
        W(kFormfeed);
        int line = 0;
        if (n > 1 && (d->tok == Tok::Const || d->tok == Tok::Var)) {
          std::vector<bool> keep = KeepTypeColumn(d->specs);
          for (uint32_t i = 0; i < n; i++) {
            if (i > 0) Linebreak(LineOf(NodePos(d->specs[i])), 1, kIgnore, LinesFrom(line) > 0);
            RecordLine(&line);
            ValueSpecNode(static_cast<const ValueSpec*>(d->specs[i]), keep[i]);
          }
        } else {
          for (uint32_t i = 0; i < n; i++) {
            if (i > 0) Linebreak(LineOf(NodePos(d->specs[i])), 1, kIgnore, LinesFrom(line) > 0);
            RecordLine(&line);
            SpecNode(d->specs[i], n, false);
          }
        }
        W(kUnindent);
        W(kFormfeed);
      }
      Tk(d->rparen, Tok::RParen);
    } else if (n1(d)) {
      SpecNode(d->specs[0], 1, true);
    }
  }
  static bool n1(const GenDecl* d) { return d->specs.size > 0; }

  static std::vector<bool> KeepTypeColumn(const List<Spec*>& specs) {
    std::vector<bool> keep(specs.size, false);
    auto populate = [&](uint32_t i, uint32_t j, bool keepType) {
      if (keepType)
        for (; i < j; i++) keep[i] = true;
    };
    int i0 = -1;
    bool keepType = false;
    for (uint32_t i = 0; i < specs.size; i++) {
      auto* t = static_cast<const ValueSpec*>(specs[i]);
      if (!t->values.empty()) {
        if (i0 < 0) {
          i0 = static_cast<int>(i);
          keepType = false;
        }
      } else {
        if (i0 >= 0) {
          populate(static_cast<uint32_t>(i0), i, keepType);
          i0 = -1;
        }
      }
      if (t->type != nullptr) keepType = true;
    }
    if (i0 >= 0) populate(static_cast<uint32_t>(i0), specs.size, keepType);
    return keep;
  }

  void ValueSpecNode(const ValueSpec* s, bool keepType) {
    IdentList(s->names, false);
    int extraTabs = 3;
    if (s->type != nullptr || keepType) {
      W(kVtab);
      extraTabs--;
    }
    if (s->type != nullptr) Expr0(s->type);
    if (!s->values.empty()) {
      W(kVtab);
      Tk(kNoPos, Tok::Assign);
      W(kBlank);
      ExprList(kNoPos, s->values, 1, 0, kNoPos);
      extraTabs--;
    }
    if (s->comment != nullptr)
      for (; extraTabs > 0; extraTabs--) W(kVtab);
  }

  void SpecNode(const Spec* spec, uint32_t n, bool doIndent) {
    if (auto* s = As<ImportSpec>(spec)) {
      if (s->name != nullptr) {
        Ident(s->name);
        W(kBlank);
      }
      T(s->path->valuePos, s->path->value, Tok::String, true);
      return;
    }
    if (auto* s = As<ValueSpec>(spec)) {
      IdentList(s->names, doIndent);
      if (s->type != nullptr) {
        W(kBlank);
        Expr0(s->type);
      }
      if (!s->values.empty()) {
        W(kBlank);
        Tk(kNoPos, Tok::Assign);
        W(kBlank);
        ExprList(kNoPos, s->values, 1, 0, kNoPos);
      }
      return;
    }
    auto* s = As<TypeSpec>(spec);
    Ident(s->name);
    if (s->typeParams != nullptr) Parameters(s->typeParams, true);
    if (n == 1)
      W(kBlank);
    else
      W(kVtab);
    if (s->assign != kNoPos) {
      Tk(s->assign, Tok::Assign);
      W(kBlank);
    }
    Expr0(s->type);
  }

  void FuncDeclNode(const FuncDecl* d) {
    Tk(d->type->funcPos, Tok::Func);
    int startCol = outCol_ - 4;
    W(kBlank);
    Pos start = d->type->funcPos;
    if (d->recv != nullptr) {
      Parameters(d->recv, false);
      W(kBlank);
    }
    Ident(d->name);
    Signature(d->type);
    FuncBody(DistanceFrom(start, startCol), kVtab, d->body);
  }

  // Output columns since the function header began, when still on its line.
  int DistanceFrom(Pos startPos, int startCol) const {
    if (startPos != kNoPos && LineOf(startPos) == posLine_) return outCol_ - startCol;
    return kInfinity;
  }

  void Signature(const FuncType* t) {
    if (t->typeParams != nullptr) Parameters(t->typeParams, true);
    if (t->params != nullptr) Parameters(t->params, false);
    else {
      Tk(kNoPos, Tok::LParen);
      Tk(kNoPos, Tok::RParen);
    }
    const FieldList* r = t->results;
    if (r != nullptr && !r->list.empty()) {
      W(kBlank);
      if (r->list.size == 1 && r->list[0]->names.empty() && r->opening == kNoPos) {
        Expr0(r->list[0]->type);
        return;
      }
      if (r->list.size == 1 && r->list[0]->names.empty()) {
        // (T) keeps no parentheses.
        Expr0(r->list[0]->type);
        return;
      }
      Parameters(r, false);
    }
  }

  void Parameters(const FieldList* fields, bool typeParams) {
    Tok open = typeParams ? Tok::LBrack : Tok::LParen;
    Tok close = typeParams ? Tok::RBrack : Tok::RParen;
    Tk(fields->opening, open);
    if (!fields->list.empty()) {
      int prevLine = LineOf(fields->opening);
      Ws ws = kIndent;
      for (uint32_t i = 0; i < fields->list.size; i++) {
        const Field* par = fields->list[i];
        int parLineBeg = LineOf(NodePos(par));
        int parLineEnd = LineOf(NodeEnd(par));
        bool needsLinebreak = 0 < prevLine && prevLine < parLineBeg;
        if (i > 0) {
          if (!needsLinebreak) SetPos(NodePos(par));
          Tk(kNoPos, Tok::Comma);
          if (needsLinebreak && Linebreak(parLineBeg, 0, ws, true) > 0) {
            ws = kIgnore;
          } else if (i > 0) {
            W(kBlank);
          }
        } else if (needsLinebreak && Linebreak(parLineBeg, 0, ws, true) > 0) {
          ws = kIgnore;
        }
        if (!par->names.empty()) {
          IdentList(par->names, ws == kIndent);
          W(kBlank);
        }
        Expr0(StripParensAlways(par->type));
        prevLine = parLineEnd;
      }
      int closing = LineOf(fields->closing);
      if (0 < prevLine && prevLine < closing) {
        Tk(kNoPos, Tok::Comma);
        Linebreak(closing, 0, kIgnore, true);
      } else if (typeParams && fields->list.size == 1 && fields->list[0]->names.empty()) {
      }
      if (ws == kIgnore) W(kUnindent);
    }
    Tk(fields->closing, close);
  }

  static const Expr* StripParensAlways(const Expr* x) { return x; }

  void FuncBody(int headerSize, Ws sep, const BlockStmt* b) {
    if (b == nullptr) return;
    int savedLevel = level_;
    level_ = 0;
    constexpr int maxSize = 100;
    if (headerSize + BodySize(b, maxSize) <= maxSize) {
      W(sep);
      Tk(b->lbrace, Tok::LBrace);
      if (!b->list.empty()) {
        W(kBlank);
        for (uint32_t i = 0; i < b->list.size; i++) {
          if (i > 0) {
            Tk(kNoPos, Tok::Semicolon);
            W(kBlank);
          }
          Statement(b->list[i], i == b->list.size - 1, 1);
        }
        W(kBlank);
      }
      // A comment before the closing brace keeps the body on its line.
      noExtraLinebreak_ = true;
      Tk(b->rbrace, Tok::RBrace);
      noExtraLinebreak_ = false;
      level_ = savedLevel;
      return;
    }
    if (sep != kIgnore) W(kBlank);
    Block(b, 1);
    level_ = savedLevel;
  }

  int BodySize(const BlockStmt* b, int maxSize) {
    int bodyLine = LineOf(b->lbrace), endLine = LineOf(b->rbrace);
    if (bodyLine < endLine) return maxSize + 1;
    if (b->list.size > 5) return maxSize + 1;
    // Comments still to come before the closing brace count with the
    // length of their text.
    int size = 0;
    for (uint32_t k = cidx_; k < comments_.size && size <= maxSize; k++) {
      const CommentGroup* g = comments_[k];
      if (g->list[0]->slash >= b->rbrace) break;
      for (const Comment* c : g->list) size += static_cast<int>(c->text.size());
    }
    for (uint32_t i = 0; i < b->list.size; i++) {
      if (size > maxSize) break;
      if (i > 0) size += 2;
      size += NodeSize(b->list[i], maxSize);
    }
    return size;
  }

  static constexpr int kInfinity = 1 << 20;

  // Printed width of n on one line, or more than maxSize.
  int NodeSize(const Node* n, int maxSize);

  // ---- statements ----
  void Block(const BlockStmt* b, int nindent) {
    Tk(b->lbrace, Tok::LBrace);
    StmtList(b->list, nindent, true);
    Linebreak(LineOf(b->rbrace), 1, kIgnore, true);
    Tk(b->rbrace, Tok::RBrace);
  }

  void StmtList(const List<Stmt*>& list, int nindent, bool nextIsRBrace) {
    if (failed_) return;
    if (nindent > 0) W(kIndent);
    int line = 0;
    int i = 0;
    for (uint32_t k = 0; k < list.size; k++) {
      const Stmt* s = list[k];
      if (s->kind == Kind::EmptyStmt) continue;
      if (outLine_ > 0 || true) {
        Linebreak(LineOf(NodePos(s)), 1, kIgnore, i == 0 || nindent == 0 || LinesFrom(line) > 0);
      }
      RecordLine(&line);
      Statement(s, nextIsRBrace && k == list.size - 1, 1);
      i++;
    }
    if (nindent > 0) W(kUnindent);
  }

  void ControlClause(bool isForStmt, const Stmt* init, const Expr* expr, const Stmt* post) {
    W(kBlank);
    bool needsBlank = false;
    if (init == nullptr && post == nullptr) {
      if (expr != nullptr) {
        Expr0(StripParens(expr));
        needsBlank = true;
      }
    } else {
      if (init != nullptr) Statement(init, false, 1);
      Tk(kNoPos, Tok::Semicolon);
      W(kBlank);
      if (expr != nullptr) {
        Expr0(StripParens(expr));
        needsBlank = true;
      }
      if (isForStmt) {
        Tk(kNoPos, Tok::Semicolon);
        W(kBlank);
        needsBlank = false;
        if (post != nullptr) {
          Statement(post, false, 1);
          needsBlank = true;
        }
      }
    }
    if (needsBlank) W(kBlank);
  }

  // Parentheses around a control clause's expression go, unless they
  // protect a composite literal of a named type, which would otherwise read
  // as the block.
  static const Expr* StripParens(const Expr* x) {
    while (auto* p = As<ParenExpr>(x)) {
      if (HasBareNamedLiteral(p->x)) break;
      x = p->x;
    }
    return x;
  }
  // Whether n holds a composite literal of a named type that no inner
  // parentheses enclose.
  static bool HasBareNamedLiteral(const Node* n) {
    if (n->kind == Kind::ParenExpr) return false;
    if (auto* c = As<CompositeLit>(n)) return c->type != nullptr && IsTypeName(c->type);
    bool found = false;
    ForEachChild(const_cast<Node*>(n), [&](Node* c) { found = found || HasBareNamedLiteral(c); });
    return found;
  }
  static bool IsTypeName(const Expr* x) {
    while (auto* s = As<SelectorExpr>(x)) x = s->x;
    return x->kind == Kind::Ident;
  }

  void Statement(const Stmt* s, bool nextIsRBrace, int depth) {
    if (failed_) return;
    switch (s->kind) {
      case Kind::BadStmt: {
        auto* b = static_cast<const BadStmt*>(s);
        T(b->from, sf_.src().substr(b->from, b->to - b->from), Tok::Illegal, true);
        break;
      }
      case Kind::DeclStmt: Declaration(static_cast<const DeclStmt*>(s)->decl); break;
      case Kind::EmptyStmt: break;
      case Kind::LabeledStmt: {
        auto* x = static_cast<const LabeledStmt*>(s);
        W(kUnindent);
        Ident(x->label);
        Tk(x->colon, Tok::Colon);
        W(kIndent);
        if (auto* e = As<EmptyStmt>(x->stmt); e != nullptr) {
          if (!nextIsRBrace) {
            W(kNewline);
            Tk(e->semicolon, Tok::Semicolon);
          }
          break;
        }
        Linebreak(LineOf(NodePos(x->stmt)), 1, kIgnore, true);
        Statement(x->stmt, nextIsRBrace, 1);
        break;
      }
      case Kind::ExprStmt: Expr0(static_cast<const ExprStmt*>(s)->x, depth); break;
      case Kind::SendStmt: {
        auto* x = static_cast<const SendStmt*>(s);
        Expr0(x->chan, depth);
        W(kBlank);
        Tk(x->arrow, Tok::Arrow);
        W(kBlank);
        Expr0(x->value, depth);
        break;
      }
      case Kind::IncDecStmt: {
        auto* x = static_cast<const IncDecStmt*>(s);
        Expr0(x->x, depth + 1);
        Tk(x->tokPos, x->tok);
        break;
      }
      case Kind::AssignStmt: {
        auto* x = static_cast<const AssignStmt*>(s);
        int d = depth;
        if (x->lhs.size > 1 && x->rhs.size > 1) d++;
        ExprList(NodePos(x), x->lhs, d, 0, x->tokPos);
        W(kBlank);
        Tk(x->tokPos, x->tok);
        W(kBlank);
        ExprList(x->tokPos, x->rhs, d, 0, kNoPos);
        break;
      }
      case Kind::GoStmt: {
        auto* x = static_cast<const GoStmt*>(s);
        Tk(x->goPos, Tok::Go);
        W(kBlank);
        Expr0(x->call, depth);
        break;
      }
      case Kind::DeferStmt: {
        auto* x = static_cast<const DeferStmt*>(s);
        Tk(x->deferPos, Tok::Defer);
        W(kBlank);
        Expr0(x->call, depth);
        break;
      }
      case Kind::ReturnStmt: {
        auto* x = static_cast<const ReturnStmt*>(s);
        Tk(x->returnPos, Tok::Return);
        if (!x->results.empty()) {
          W(kBlank);
          if (IndentList(x->results)) {
            W(kIndent);
            // No line break may come between return and the results.
            ExprList(kNoPos, x->results, 1, kNoIndent, kNoPos);
            W(kUnindent);
          } else {
            ExprList(kNoPos, x->results, 1, 0, kNoPos);
          }
        }
        break;
      }
      case Kind::BranchStmt: {
        auto* x = static_cast<const BranchStmt*>(s);
        Tk(x->tokPos, x->tok);
        if (x->label != nullptr) {
          W(kBlank);
          Ident(x->label);
        }
        break;
      }
      case Kind::BlockStmt: Block(static_cast<const BlockStmt*>(s), 1); break;
      case Kind::IfStmt: {
        auto* x = static_cast<const IfStmt*>(s);
        Tk(x->ifPos, Tok::If);
        ControlClause(false, x->init, x->cond, nullptr);
        Block(x->body, 1);
        if (x->elseStmt != nullptr) {
          W(kBlank);
          Tk(kNoPos, Tok::Else);
          W(kBlank);
          if (x->elseStmt->kind == Kind::BlockStmt || x->elseStmt->kind == Kind::IfStmt) {
            Statement(x->elseStmt, nextIsRBrace, 1);
          } else {
            Tk(kNoPos, Tok::LBrace);
            W(kIndent);
            W(kFormfeed);
            Statement(x->elseStmt, true, 1);
            W(kUnindent);
            W(kFormfeed);
            Tk(kNoPos, Tok::RBrace);
          }
        }
        break;
      }
      case Kind::CaseClause: {
        auto* x = static_cast<const CaseClause*>(s);
        if (!x->isDefault) {
          Tk(x->casePos, Tok::Case);
          W(kBlank);
          ExprList(x->casePos, x->list, 1, 0, x->colon);
        } else {
          Tk(x->casePos, Tok::Default);
        }
        Tk(x->colon, Tok::Colon);
        StmtList(x->body, 1, nextIsRBrace);
        break;
      }
      case Kind::SwitchStmt: {
        auto* x = static_cast<const SwitchStmt*>(s);
        Tk(x->switchPos, Tok::Switch);
        ControlClause(false, x->init, x->tag, nullptr);
        Block(x->body, 0);
        break;
      }
      case Kind::TypeSwitchStmt: {
        auto* x = static_cast<const TypeSwitchStmt*>(s);
        Tk(x->switchPos, Tok::Switch);
        if (x->init != nullptr) {
          W(kBlank);
          Statement(x->init, false, 1);
          Tk(kNoPos, Tok::Semicolon);
        }
        W(kBlank);
        Statement(x->assign, false, 1);
        W(kBlank);
        Block(x->body, 0);
        break;
      }
      case Kind::CommClause: {
        auto* x = static_cast<const CommClause*>(s);
        if (x->comm != nullptr) {
          Tk(x->casePos, Tok::Case);
          W(kBlank);
          Statement(x->comm, false, 1);
        } else {
          Tk(x->casePos, Tok::Default);
        }
        Tk(x->colon, Tok::Colon);
        StmtList(x->body, 1, nextIsRBrace);
        break;
      }
      case Kind::SelectStmt: {
        auto* x = static_cast<const SelectStmt*>(s);
        Tk(x->selectPos, Tok::Select);
        W(kBlank);
        const BlockStmt* body = x->body;
        if (body->list.empty() && !CommentsBetween(body->lbrace, body->rbrace)) {
          Tk(body->lbrace, Tok::LBrace);
          Tk(body->rbrace, Tok::RBrace);
        } else {
          Block(body, 0);
        }
        break;
      }
      case Kind::ForStmt: {
        auto* x = static_cast<const ForStmt*>(s);
        Tk(x->forPos, Tok::For);
        ControlClause(true, x->init, x->cond, x->post);
        Block(x->body, 1);
        break;
      }
      case Kind::RangeStmt: {
        auto* x = static_cast<const RangeStmt*>(s);
        Tk(x->forPos, Tok::For);
        W(kBlank);
        if (x->key != nullptr) {
          Expr0(x->key);
          if (x->value != nullptr) {
            Tk(kNoPos, Tok::Comma);
            W(kBlank);
            Expr0(x->value);
          }
          W(kBlank);
          Tk(x->tokPos, x->tok);
          W(kBlank);
        }
        Tk(x->rangePos, Tok::Range);
        W(kBlank);
        Expr0(StripParens(x->x));
        W(kBlank);
        Block(x->body, 1);
        break;
      }
      default: break;
    }
  }

  bool CommentsBetween(Pos a, Pos b) const {
    for (uint32_t k = cidx_; k < comments_.size; k++) {
      Pos cp = comments_[k]->list[0]->slash;
      if (cp >= b) break;
      if (cp > a) return true;
    }
    return false;
  }

  // A return list whose first expression starts on one line and ends on a
  // later one, with more than one value, is indented.
  bool IndentList(const List<Expr*>& list) {
    if (list.size <= 1) return false;
    int b = LineOf(NodePos(list[0]));
    int e = LineOf(NodeEnd(list.back()));
    if (b >= e) return false;
    int n = 0, line = b;
    for (const Expr* x : list) {
      int xb = LineOf(NodePos(x)), xe = LineOf(NodeEnd(x));
      if (line < xb) return true;
      if (xb < xe) n++;
      line = xe;
    }
    return n > 1;
  }

  // ---- expressions ----
  void Ident(const struct Ident* id) { T(id->namePos, id->name, Tok::Ident); }

  // Names break lines where the source does, as any expression list.
  void IdentList(const List<struct Ident*>& list, bool indent) {
    ExprList(kNoPos, list, 1, indent ? 0 : kNoIndent, kNoPos);
  }

  void Expr0(const Expr* x, int depth = 1) { Expr1(x, 0, depth); }

  static bool IsBinary(const Expr* x) { return x->kind == Kind::BinaryExpr; }

  BinaryFacts WalkBinary(const BinaryExpr* e) {
    if (const BinaryFacts* known = memo_->binaries.Find(e)) return *known;
    BinaryFacts f;
    int p = Precedence(e->op);
    if (p == 4) f.has4 = true;
    if (p == 5) f.has5 = true;
    auto merge = [&f](const BinaryFacts& g) {
      f.has4 = f.has4 || g.has4;
      f.has5 = f.has5 || g.has5;
      if (f.maxProblem < g.maxProblem) f.maxProblem = g.maxProblem;
    };
    if (auto* l = As<BinaryExpr>(e->x)) {
      if (Precedence(l->op) >= p) merge(WalkBinary(l));
    }
    if (auto* r = As<BinaryExpr>(e->y)) {
      if (Precedence(r->op) > p) merge(WalkBinary(r));
    } else if (e->y->kind == Kind::StarExpr) {
      if (e->op == Tok::Quo) f.maxProblem = 5;  // "/*"
    } else if (auto* u = As<UnaryExpr>(e->y)) {
      Tok a = e->op, b = u->op;
      if ((a == Tok::Quo && b == Tok::Mul) || (a == Tok::And && (b == Tok::And || b == Tok::Xor))) {
        f.maxProblem = 5;  // "/*", "&&", "&^"
      } else if ((a == Tok::Add && b == Tok::Add) || (a == Tok::Sub && b == Tok::Sub)) {
        if (f.maxProblem < 4) f.maxProblem = 4;  // "++", "--"
      }
    }
    memo_->binaries.Insert(e, f);
    return f;
  }

  int Cutoff(const BinaryExpr* e, int depth) {
    BinaryFacts f = WalkBinary(e);
    if (f.maxProblem > 0) return f.maxProblem + 1;
    if (f.has4 && f.has5) return depth == 1 ? 5 : 4;
    return depth == 1 ? 6 : 4;
  }

  static int DiffPrec(const Expr* x, int prec) {
    auto* b = As<BinaryExpr>(x);
    if (b == nullptr || prec != Precedence(b->op)) return 1;
    return 0;
  }

  static int ReduceDepth(int d) { return d > 1 ? d - 1 : 1; }

  void BinaryExprNode(const BinaryExpr* x, int prec1, int cutoff, int depth) {
    int prec = Precedence(x->op);
    (void)prec1;
    bool printBlank = prec < cutoff;
    Ws ws = kIndent;
    Expr1(x->x, prec, depth + DiffPrec(x->x, prec));
    if (printBlank) W(kBlank);
    int xline = posLine_;
    int yline = LineOf(NodePos(x->y));
    Tk(x->opPos, x->op);
    if (xline != yline && xline > 0 && yline > 0) {
      if (Linebreak(yline, 1, ws, true) > 0) {
        ws = kIgnore;
        printBlank = false;
      }
    }
    if (printBlank) W(kBlank);
    Expr1(x->y, prec + 1, depth + 1);
    if (ws == kIgnore) W(kUnindent);
  }

  void Expr1(const Expr* expr, int prec1, int depth) {
    if (failed_) return;
    switch (expr->kind) {
      case Kind::BadExpr: {
        auto* b = static_cast<const BadExpr*>(expr);
        T(b->from, "BadExpr", Tok::Illegal);
        break;
      }
      case Kind::Ident: Ident(static_cast<const struct Ident*>(expr)); break;
      case Kind::BinaryExpr: {
        auto* x = static_cast<const BinaryExpr*>(expr);
        if (depth < 1) depth = 1;
        BinaryExprNode(x, prec1, Cutoff(x, depth), depth);
        break;
      }
      case Kind::KeyValueExpr: {
        auto* x = static_cast<const KeyValueExpr*>(expr);
        Expr0(x->key);
        Tk(x->colon, Tok::Colon);
        W(kBlank);
        Expr0(x->value);
        break;
      }
      case Kind::StarExpr: {
        auto* x = static_cast<const StarExpr*>(expr);
        Tk(x->star, Tok::Mul);
        Expr0(x->x);
        break;
      }
      case Kind::UnaryExpr: {
        auto* x = static_cast<const UnaryExpr*>(expr);
        Tk(x->opPos, x->op);
        if (x->op == Tok::Range) W(kBlank);
        Expr1(x->x, 6, depth);
        break;
      }
      case Kind::BasicLit: {
        auto* x = static_cast<const BasicLit*>(expr);
        if (x->tok == Tok::Int || x->tok == Tok::Float || x->tok == Tok::Imag) {
          std::string buf;
          T(x->valuePos, NormalizeNumber(x->value, buf), x->tok, true);
        } else {
          T(x->valuePos, x->value, x->tok, true);
        }
        break;
      }
      case Kind::FuncLit: {
        auto* x = static_cast<const FuncLit*>(expr);
        Pos start = x->type->funcPos;
        Tk(x->type->funcPos, Tok::Func);
        int startCol = outCol_ - 4;
        Signature(x->type);
        FuncBody(DistanceFrom(start, startCol), kBlank, x->body);
        break;
      }
      case Kind::ParenExpr: {
        auto* x = static_cast<const ParenExpr*>(expr);
        if (x->x->kind == Kind::ParenExpr) {
          Expr1(x->x, prec1, depth);  // (( x )) becomes (x)
          break;
        }
        Tk(x->lparen, Tok::LParen);
        Expr0(x->x, ReduceDepth(depth));
        Tk(x->rparen, Tok::RParen);
        break;
      }
      case Kind::SelectorExpr: SelectorExprNode(static_cast<const SelectorExpr*>(expr), depth); break;
      case Kind::TypeAssertExpr: {
        auto* x = static_cast<const TypeAssertExpr*>(expr);
        Expr1(x->x, 7, depth);
        Tk(kNoPos, Tok::Period);
        Tk(x->lparen, Tok::LParen);
        if (x->type != nullptr)
          Expr0(x->type);
        else
          Tk(kNoPos, Tok::Type);
        Tk(x->rparen, Tok::RParen);
        break;
      }
      case Kind::IndexExpr: {
        auto* x = static_cast<const IndexExpr*>(expr);
        Expr1(x->x, 7, 1);
        Tk(x->lbrack, Tok::LBrack);
        Expr0(x->index, depth + 1);
        Tk(x->rbrack, Tok::RBrack);
        break;
      }
      case Kind::IndexListExpr: {
        auto* x = static_cast<const IndexListExpr*>(expr);
        Expr1(x->x, 7, 1);
        Tk(x->lbrack, Tok::LBrack);
        ExprList(x->lbrack, x->indices, depth + 1, kCommaTerm, x->rbrack);
        Tk(x->rbrack, Tok::RBrack);
        break;
      }
      case Kind::SliceExpr: {
        auto* x = static_cast<const SliceExpr*>(expr);
        Expr1(x->x, 7, 1);
        Tk(x->lbrack, Tok::LBrack);
        const Expr* idx[3] = {x->low, x->high, x->max};
        int n = x->slice3 ? 3 : 2;
        bool needsBlanks = false;
        if (depth <= 1) {
          int nidx = 0;
          bool hasBin = false;
          for (int i = 0; i < n; i++) {
            if (idx[i] != nullptr) {
              nidx++;
              if (IsBinary(idx[i])) hasBin = true;
            }
          }
          if (nidx > 1 && hasBin) needsBlanks = true;
        }
        for (int i = 0; i < n; i++) {
          if (i > 0) {
            if (idx[i - 1] != nullptr && needsBlanks) W(kBlank);
            Tk(kNoPos, Tok::Colon);
            if (idx[i] != nullptr && needsBlanks) W(kBlank);
          }
          if (idx[i] != nullptr) Expr0(idx[i], depth + 1);
        }
        Tk(x->rbrack, Tok::RBrack);
        break;
      }
      case Kind::CallExpr: {
        auto* x = static_cast<const CallExpr*>(expr);
        if (x->args.size > 1) depth++;
        if (x->fun->kind == Kind::FuncType) {
          Tk(kNoPos, Tok::LParen);
          Expr1(x->fun, 7, depth);
          Tk(kNoPos, Tok::RParen);
        } else {
          Expr1(x->fun, 7, depth);
        }
        Tk(x->lparen, Tok::LParen);
        if (x->ellipsis != kNoPos) {
          ExprList(x->lparen, x->args, depth, 0, x->ellipsis);
          Tk(x->ellipsis, Tok::Ellipsis);
          if (x->rparen != kNoPos && LineOf(x->ellipsis) < LineOf(x->rparen)) {
            Tk(kNoPos, Tok::Comma);
            W(kFormfeed);
          }
        } else {
          ExprList(x->lparen, x->args, depth, kCommaTerm, x->rparen);
        }
        Tk(x->rparen, Tok::RParen);
        break;
      }
      case Kind::CompositeLit: {
        auto* x = static_cast<const CompositeLit*>(expr);
        if (x->type != nullptr) Expr1(x->type, 7, depth);
        level_++;
        Tk(x->lbrace, Tok::LBrace);
        ExprList(x->lbrace, x->elts, 1, kCommaTerm, x->rbrace);
        // A block comment before the closing brace gets neither a line
        // break (it might need a comma) nor, in a non-empty literal, a blank.
        W(kIndent);
        W(kUnindent);
        noExtraLinebreak_ = true;
        noExtraBlank_ = !x->elts.empty();
        T(x->rbrace, "}", Tok::RBrace);
        noExtraLinebreak_ = false;
        noExtraBlank_ = false;
        level_--;
        break;
      }
      case Kind::Ellipsis: {
        auto* x = static_cast<const Ellipsis*>(expr);
        Tk(x->ellipsis, Tok::Ellipsis);
        if (x->elt != nullptr) Expr0(x->elt);
        break;
      }
      case Kind::ArrayType: {
        auto* x = static_cast<const ArrayType*>(expr);
        Tk(x->lbrack, Tok::LBrack);
        if (x->len != nullptr) Expr0(x->len);
        Tk(kNoPos, Tok::RBrack);
        Expr0(x->elt);
        break;
      }
      case Kind::StructType: {
        auto* x = static_cast<const StructType*>(expr);
        Tk(x->structPos, Tok::Struct);
        FieldListNode(x->fields, true);
        break;
      }
      case Kind::FuncType: {
        auto* x = static_cast<const FuncType*>(expr);
        Tk(x->funcPos, Tok::Func);
        Signature(x);
        break;
      }
      case Kind::InterfaceType: {
        auto* x = static_cast<const InterfaceType*>(expr);
        Tk(x->interfacePos, Tok::Interface);
        FieldListNode(x->methods, false);
        break;
      }
      case Kind::MapType: {
        auto* x = static_cast<const MapType*>(expr);
        Tk(x->mapPos, Tok::Map);
        Tk(kNoPos, Tok::LBrack);
        Expr0(x->key);
        Tk(kNoPos, Tok::RBrack);
        Expr0(x->value);
        break;
      }
      case Kind::ChanType: {
        auto* x = static_cast<const ChanType*>(expr);
        if (x->dir == kChanBoth) {
          Tk(x->begin, Tok::Chan);
        } else if (x->dir == kChanSend) {
          Tk(x->begin, Tok::Chan);
          Tk(x->arrow, Tok::Arrow);
        } else {
          Tk(x->begin, Tok::Arrow);
          Tk(kNoPos, Tok::Chan);
        }
        W(kBlank);
        Expr0(x->value);
        break;
      }
      default: break;
    }
  }

  void SelectorExprNode(const SelectorExpr* x, int depth) {
    Expr1(x->x, 7, depth);
    Tk(kNoPos, Tok::Period);
    int line = LineOf(x->sel->namePos);
    if (line > 0 && posLine_ > 0 && posLine_ < line) {
      W(kIndent);
      W(kNewline);
      Ident(x->sel);
      W(kUnindent);
      return;
    }
    Ident(x->sel);
  }

  // A number as printed: base prefixes and exponents in lower case, hex
  // digits as written. Most numbers are so already and are printed as they
  // are; others are rewritten into buf.
  static std::string_view NormalizeNumber(std::string_view v, std::string& buf) {
    if (v.size() < 2) return v;
    bool prefixed = v[0] == '0' && (v[1] == 'X' || v[1] == 'B' || v[1] == 'O' || v[1] == 'x' || v[1] == 'b' || v[1] == 'o');
    auto upper = [&](char c) {
      return v.substr(prefixed ? 2 : 0).find(c) != std::string_view::npos;
    };
    bool hex = prefixed && (v[1] | 0x20) == 'x';
    bool change = prefixed ? (v[1] != (v[1] | 0x20) || (hex && upper('P'))) : upper('E');
    if (!change) return v;
    buf.assign(v);
    if (prefixed) {
      buf[1] = static_cast<char>(buf[1] | 0x20);
      if (hex)
        for (size_t i = 2; i < buf.size(); i++)
          if (buf[i] == 'P') buf[i] = 'p';
    } else {
      for (char& c : buf)
        if (c == 'E') c = 'e';
    }
    return buf;
  }

  void FieldListNode(const FieldList* fields, bool isStruct) {
    Pos lbrace = fields->opening, rbrace = fields->closing;
    const auto& list = fields->list;
    bool hasComments = CommentsBetween(lbrace, rbrace);
    bool srcIsOneLine = lbrace != kNoPos && rbrace != kNoPos && LineOf(lbrace) == LineOf(rbrace);
    if (!hasComments && srcIsOneLine) {
      if (list.empty()) {
        Tk(lbrace, Tok::LBrace);
        Tk(rbrace, Tok::RBrace);
        return;
      }
      if (IsOneLineFieldList(list)) {
        Tk(lbrace, Tok::LBrace);
        W(kBlank);
        const Field* f = list[0];
        if (isStruct) {
          for (uint32_t i = 0; i < f->names.size; i++) {
            if (i > 0) {
              Tk(kNoPos, Tok::Comma);
              W(kBlank);
            }
            Ident(f->names[i]);
          }
          if (!f->names.empty()) W(kBlank);
          Expr0(f->type);
        } else {
          if (!f->names.empty()) {
            Ident(f->names[0]);
            Signature(static_cast<const FuncType*>(f->type));
          } else {
            Expr0(f->type);
          }
        }
        W(kBlank);
        Tk(rbrace, Tok::RBrace);
        return;
      }
    }
    W(kBlank);
    Tk(lbrace, Tok::LBrace);
    W(kIndent);
    if (hasComments || !list.empty()) W(kFormfeed);
    if (isStruct) {
      Ws sep = list.size == 1 ? kBlank : kVtab;
      int line = 0;
      for (uint32_t i = 0; i < list.size; i++) {
        const Field* f = list[i];
        if (i > 0) Linebreak(LineOf(NodePos(f)), 1, kIgnore, LinesFrom(line) > 0);
        int extraTabs = 0;
        RecordLine(&line);
        if (!f->names.empty()) {
          IdentList(f->names, false);
          W(sep);
          Expr0(f->type);
          extraTabs = 1;
        } else {
          Expr0(f->type);
          extraTabs = 2;
        }
        if (f->tag != nullptr) {
          if (!f->names.empty() && sep == kVtab) W(sep);
          W(sep);
          T(f->tag->valuePos, f->tag->value, Tok::String, true);
          extraTabs = 0;
        }
        if (f->comment != nullptr)
          for (; extraTabs > 0; extraTabs--) W(sep);
      }
    } else {
      int line = 0;
      for (uint32_t i = 0; i < list.size; i++) {
        const Field* f = list[i];
        if (i > 0) Linebreak(LineOf(NodePos(f)), 1, kIgnore, LinesFrom(line) > 0);
        RecordLine(&line);
        if (!f->names.empty()) {
          Ident(f->names[0]);
          Signature(static_cast<const FuncType*>(f->type));
        } else {
          Expr0(f->type);
        }
      }
    }
    W(kUnindent);
    W(kFormfeed);
    Tk(rbrace, Tok::RBrace);
  }

  bool IsOneLineFieldList(const List<Field*>& list) {
    if (list.size != 1) return false;
    const Field* f = list[0];
    if (f->tag != nullptr || f->comment != nullptr) return false;
    constexpr int maxSize = 30;
    // Names count as the one blank before the type.
    int namesSize = f->names.empty() ? 0 : 1;
    int typeSize = NodeSize(f->type, maxSize);
    return namesSize + typeSize <= maxSize;
  }

  // ExprList modes: a closing token on a later line than the last element
  // gets a trailing comma and a line end; no indentation of its own.
  static constexpr int kCommaTerm = 1;
  static constexpr int kNoIndent = 2;

  // A list of expressions between the tokens at prev0 and next0 (either may
  // be missing), broken into lines where the source breaks it.
  template <typename E>
  void ExprList(Pos prev0, const List<E*>& list, int depth, int mode, Pos next0) {
    if (list.empty() || failed_) return;
    int prevLine = prev0 != kNoPos ? LineOf(prev0) : 0;
    int line = LineOf(NodePos(list[0]));
    int endLine = LineOf(NodeEnd(list.back()));
    if (prev0 != kNoPos && prevLine == line && line == endLine) {
      for (uint32_t i = 0; i < list.size; i++) {
        if (i > 0) {
          // The comma takes the next element's position, so that comments
          // between them go before the comma.
          SetPos(NodePos(list[i]));
          Tk(kNoPos, Tok::Comma);
          W(kBlank);
        }
        Expr0(list[i], depth);
      }
      return;
    }
    Ws ws = (mode & kNoIndent) != 0 ? kIgnore : kIndent;
    int prevBreak = -1;
    int size = 0;
    double lnsum = 0;
    int count = 0;
    for (uint32_t i = 0; i < list.size && !failed_; i++) {
      const Expr* x = list[i];
      line = LineOf(NodePos(x));
      // Elements of like size on consecutive lines align in columns;
      // a formfeed breaks the alignment.
      bool useFF = true;
      int prevSize = size;
      const auto* pair = As<KeyValueExpr>(x);
      // Only elements between two tokens are sized: elsewhere a size would
      // go unused, and no other measure of these nodes depends on it.
      size = 0;
      if (prev0 != kNoPos && next0 != kNoPos) {
        size = NodeSize(x, kInfinity);
        if (size > kInfinity) {
          size = 0;
        } else if (pair != nullptr) {
          size = NodeSize(pair->key, kInfinity);
        }
      }
      if (prevSize > 0 && size > 0) {
        constexpr int smallSize = 40;
        if (count == 0 || (prevSize <= smallSize && size <= smallSize)) {
          useFF = false;
        } else {
          constexpr double r = 2.5;
          double geomean = std::exp(lnsum / count);
          double ratio = size / geomean;
          useFF = r * ratio <= 1 || r <= ratio;
        }
      }
      bool needsLinebreak = 0 < prevLine && prevLine < line;
      if (i > 0) {
        if (!needsLinebreak) SetPos(NodePos(x));
        Tk(kNoPos, Tok::Comma);
        bool needsBlank = true;
        if (needsLinebreak) {
          int nbreaks = Linebreak(line, 0, ws, useFF || prevBreak + 1 < static_cast<int>(i));
          if (nbreaks > 0) {
            ws = kIgnore;
            prevBreak = static_cast<int>(i);
            needsBlank = false;
          }
          // A new section, or a blank line, ends the alignment group.
          if (nbreaks > 1) {
            lnsum = 0;
            count = 0;
          }
        }
        if (needsBlank) W(kBlank);
      } else if (needsLinebreak) {
        // The first line break never depends on what came before.
        if (Linebreak(line, 0, ws, true) > 0) {
          ws = kIgnore;
          prevBreak = 0;
        }
      }
      if (list.size > 1 && pair != nullptr && size > 0 && needsLinebreak) {
        Expr0(pair->key);
        Tk(pair->colon, Tok::Colon);
        W(kVtab);
        Expr0(pair->value);
      } else {
        Expr0(x, depth);
      }
      if (size > 0) {
        lnsum += std::log(static_cast<double>(size));
        count++;
      }
      prevLine = LineOf(NodeEnd(x));
    }
    bool indented = ws == kIgnore && (mode & kNoIndent) == 0;
    if ((mode & kCommaTerm) != 0 && next0 != kNoPos && posLine_ < LineOf(next0)) {
      Tk(kNoPos, Tok::Comma);
      if (indented) W(kUnindent);
      W(kFormfeed);
      return;
    }
    if (indented) W(kUnindent);
  }

  void Count(int n) {
    sizeCount_ += n;
    if (sizeCount_ > sizeLimit_) failed_ = true;
  }

  // Prints n alone, without comments, on one line of at most limit bytes;
  // returns its width, or limit + 1. Once the node cannot fit, the printing
  // functions return at once.
  int MeasureAlone(const Node* n, int limit) {
    cidx_ = comments_.size;
    sizing_ = true;
    sizeLimit_ = limit;
    posLine_ = LineOf(NodePos(n));
    posOffset_ = NodePos(n);
    if (n->kind >= Kind::BadStmt && n->kind <= Kind::RangeStmt)
      Statement(n, false, 1);
    else
      Expr0(n);
    // White space still pending counts only when it breaks the line.
    for (char c : ws_)
      if (c == kNewline || c == kFormfeed) failed_ = true;
    return failed_ ? limit + 1 : sizeCount_;
  }

  const SourceFile& sf_;
  const List<CommentGroup*>& comments_;
  Memo* memo_;
  uint32_t cidx_ = 0;
  TextBuffer out_;
  std::string ws_;
  int indent_ = 0;
  Pos posOffset_ = 0;
  int posLine_ = 1;
  int lastLine_ = 0;
  int outLine_ = 1;
  int outCol_ = 1;
  bool impliedSemi_ = false;
  Tok lastTok_ = Tok::Illegal;
  Tok prevOpen_ = Tok::Illegal;
  int level_ = 0;
  int* linePtr_ = nullptr;
  bool sizing_ = false;
  int sizeLimit_ = 0;
  int sizeCount_ = 0;
  bool failed_ = false;  // measuring: the node does not fit
  bool noExtraLinebreak_ = false;
  bool noExtraBlank_ = false;
};

// The first measurement of a node stands for all later ones; a node that
// does not fit is recorded as maxSize + 1.
int Printer::NodeSize(const Node* n, int maxSize) {
  if (failed_) return maxSize + 1;  // this printer's own node already failed
  auto [known, fresh] = memo_->sizes.Insert(n, maxSize + 1);
  if (!fresh) return *known;
  Printer p(sf_, memo_);
  int size = p.MeasureAlone(n, maxSize);
  *memo_->sizes.Find(n) = size;
  return size;
}

}  // namespace

std::string PrintFile(const SourceFile& sf) {
  Memo memo(sf);
  Printer p(sf, &memo);
  return p.Run();
}

}  // namespace quorvel::platform::gosrc
