#include "platform/gosrc/tabwriter.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gosrc/text_buffer.h"

namespace quorvel::platform::gosrc {
namespace {

// The bytes that end a cell, and the escape; everything else is text.
constexpr std::array<bool, 256> MakeSpecial() {
  std::array<bool, 256> s{};
  for (unsigned char c : {'\t', '\v', '\n', '\f'}) s[c] = true;
  s[static_cast<unsigned char>(kEscape)] = true;
  return s;
}
constexpr std::array<bool, 256> kSpecial = MakeSpecial();

// A cell is a range of the input, escapes included: most text is copied
// once, straight to the output. Only a cell that ends at a tab belongs to a
// column; the last cell of a line never does, so its width is never needed
// and never counted.
struct Cell {
  uint32_t begin = 0, end = 0;  // in the input, escape bytes included
  int width = 0;                // in runes; for cells ended by a tab
  bool empty = true;            // no text once escapes are gone; idem
  bool htab = false;            // ended by '\t'
  bool escaped = false;         // holds escape bytes
};

// The empty cells ended by '\t' that begin a line, its indentation, are
// counted rather than stored: most lines are indentation and one cell of
// text.
constexpr Cell kLeadCell{0, 0, 0, true, true, false};

// Cells of all pending lines sit in one array, the lines as offsets into
// it, so that a line costs no allocation of its own.
class Aligner {
 public:
  // The output is about as long as the text: padding takes about the room
  // that escapes leave.
  explicit Aligner(std::string_view text) : text_(text) { out_.Reserve(text.size()); }

  void MoveTo(std::string& out) { out_.MoveTo(out); }

  void Run() {
    const char* s = text_.data();
    const size_t n = text_.size();
    lineStart_.push_back(0);
    lineLead_.push_back(0);
    size_t cellStart = 0;
    bool escaped = false;
    size_t i = 0;
    for (;;) {
      while (i < n && !kSpecial[static_cast<unsigned char>(s[i])]) i++;
      if (i == n) break;
      const char c = s[i];
      if (c == kEscape) {
        const void* close = std::memchr(s + i + 1, kEscape, n - i - 1);
        i = close != nullptr ? static_cast<size_t>(static_cast<const char*>(close) - s) + 1 : n;
        escaped = true;
        continue;
      }
      Cell cell{static_cast<uint32_t>(cellStart), static_cast<uint32_t>(i)};
      cell.escaped = escaped;
      escaped = false;
      cellStart = ++i;
      if (c == '\t' || c == '\v') {
        if (c == '\t' && cell.begin == cell.end && cells_.size() == lineStart_.back()) {
          lineLead_.back()++;
          continue;
        }
        cell.htab = c == '\t';
        Measure(cell);
        cells_.push_back(cell);
        columns_ = true;
        continue;
      }
      // '\n' or '\f': the line ends.
      cells_.push_back(cell);
      bool single = LineSize(Lines() - 1) == 1;
      if (single && lineStart_.size() == 1) {
        // A lone line of one cell: nothing to align it with.
        AppendText(cells_[0]);
        out_.Push('\n');
        cells_.clear();
        continue;
      }
      lineStart_.push_back(static_cast<uint32_t>(cells_.size()));
      lineLead_.push_back(0);
      if (c == '\f' || single) Flush();
    }
    Cell last{static_cast<uint32_t>(cellStart), static_cast<uint32_t>(n)};
    last.escaped = escaped;
    cells_.push_back(last);
    Flush();
    // Text after the last line end stays unaligned.
    for (const Cell& c : cells_) AppendText(c);
  }

 private:
  // The width in runes of a cell's text, and whether it has any.
  void Measure(Cell& c) const {
    if (!c.escaped) {
      c.empty = c.begin == c.end;
      c.width = c.empty ? 0 : Runes(c.begin, c.end);
      return;
    }
    int width = 0;
    bool empty = true;
    for (uint32_t k = c.begin; k < c.end; k++) {
      auto b = static_cast<unsigned char>(text_[k]);
      if (b == static_cast<unsigned char>(kEscape)) continue;
      empty = false;
      if ((b & 0xC0) != 0x80) width++;
    }
    c.width = width;
    c.empty = empty;
  }

  int Runes(uint32_t b, uint32_t e) const {
    int width = 0;
    for (uint32_t k = b; k < e; k++) width += (static_cast<unsigned char>(text_[k]) & 0xC0) != 0x80;
    return width;
  }

  // Appends a cell's text without its escapes.
  void AppendText(const Cell& c) {
    const char* s = text_.data();
    if (!c.escaped) {
      out_.Append(s + c.begin, c.end - c.begin);
      return;
    }
    size_t b = c.begin;
    const size_t e = c.end;
    while (b < e) {
      const void* esc = std::memchr(s + b, kEscape, e - b);
      size_t stop = esc != nullptr ? static_cast<size_t>(static_cast<const char*>(esc) - s) : e;
      out_.Append(s + b, stop - b);
      b = stop + 1;
    }
  }

  // The pending lines, the last one still open (its cells run to the end
  // of cells_).
  int Lines() const { return static_cast<int>(lineStart_.size()); }
  size_t Stored(int i) const {
    size_t b = lineStart_[static_cast<size_t>(i)];
    size_t e = static_cast<size_t>(i) + 1 < lineStart_.size() ? lineStart_[static_cast<size_t>(i) + 1] : cells_.size();
    return e - b;
  }
  size_t LineSize(int i) const { return lineLead_[static_cast<size_t>(i)] + Stored(i); }
  const Cell& At(int line, size_t j) const {
    size_t lead = lineLead_[static_cast<size_t>(line)];
    return j < lead ? kLeadCell : cells_[lineStart_[static_cast<size_t>(line)] + j - lead];
  }

  // Writes every complete line; the open one moves to the front.
  void Flush() {
    int open = Lines() - 1;
    if (columns_) {
      Format(0, open + 1);
      widths_.clear();
    } else {
      // Indentation and one cell of text on every line: each column is of
      // empty cells only, one tab wide, so the lines come out as they are.
      for (int i = 0; i < open; i++) {
        out_.Fill('\t', lineLead_[static_cast<size_t>(i)]);
        AppendText(cells_[lineStart_[static_cast<size_t>(i)]]);
        out_.Push('\n');
      }
    }
    size_t first = lineStart_[static_cast<size_t>(open)];
    cells_.erase(cells_.begin(), cells_.begin() + static_cast<long>(first));
    lineStart_.assign(1, 0);
    uint32_t lead = lineLead_.back();
    lineLead_.assign(1, lead);
    columns_ = false;
  }

  // Lines [line0, line1) with the columns before widths_.size() fixed.
  void Format(int line0, int line1) {
    size_t column = widths_.size();
    for (int th = line0; th < line1; th++) {
      if (column + 1 >= LineSize(th)) continue;
      WriteLines(line0, th);
      line0 = th;
      int width = 0;
      bool discardable = true;
      for (; th < line1; th++) {
        if (column + 1 >= LineSize(th)) break;
        const Cell& c = At(th, column);
        if (c.width + 1 > width) width = c.width + 1;
        if (c.width > 0 || c.htab) discardable = false;
      }
      if (discardable) width = 0;
      widths_.push_back(width);
      Format(line0, th);
      widths_.pop_back();
      line0 = th;
    }
    WriteLines(line0, line1);
  }

  void WriteLines(int line0, int line1) {
    int open = Lines() - 1;
    for (int i = line0; i < line1; i++) {
      if (i == open) return;  // the open line is written later
      bool useTabs = true;
      size_t n = LineSize(i);
      // The last cell is in no column: it is written as it is.
      for (size_t j = 0; j + 1 < n; j++) {
        const Cell& c = At(i, j);
        if (c.empty) {
          if (j < widths_.size()) Pad(c.width, widths_[j], useTabs);
        } else {
          useTabs = false;
          AppendText(c);
          if (j < widths_.size()) Pad(c.width, widths_[j], false);
        }
      }
      if (n > 0) AppendText(At(i, n - 1));
      out_.Push('\n');
    }
  }

  void Pad(int textw, int cellw, bool useTabs) {
    if (useTabs) {
      cellw = (cellw + 7) / 8 * 8;
      int n = cellw - textw;
      out_.Fill('\t', static_cast<size_t>((n + 7) / 8));
      return;
    }
    if (cellw > textw) out_.Fill(' ', static_cast<size_t>(cellw - textw));
  }

  std::string_view text_;
  TextBuffer out_;
  std::vector<Cell> cells_;  // all but the indentation
  std::vector<uint32_t> lineStart_;
  std::vector<uint32_t> lineLead_;  // the indentation of each line
  std::vector<int> widths_;
  bool columns_ = false;  // some cell of the pending lines is neither indentation nor last
};

}  // namespace

void AlignCells(std::string_view text, std::string& out) {
  Aligner a(text);
  a.Run();
  a.MoveTo(out);
}

}  // namespace quorvel::platform::gosrc
