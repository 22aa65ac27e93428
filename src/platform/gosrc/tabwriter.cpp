#include "platform/gosrc/tabwriter.h"

#include <cstdint>
#include <vector>

namespace quorvel::platform::gosrc {
namespace {

struct Cell {
  uint32_t begin = 0, end = 0;  // bytes of the cell's text in the cleaned buffer
  int width = 0;                // in runes
  bool htab = false;            // ended by '\t'
};

// Cells of all pending lines sit in one array, the lines as offsets into
// it, so that a line costs no allocation of its own.
class Aligner {
 public:
  explicit Aligner(std::string& out) : out_(out) {}

  void Run(std::string_view text) {
    buf_.reserve(256);
    lineStart_.push_back(0);
    bool escaped = false;
    size_t cellStart = 0;
    int width = 0;
    auto endCell = [&](bool htab) {
      cells_.push_back(Cell{static_cast<uint32_t>(cellStart), static_cast<uint32_t>(buf_.size()), width, htab});
      cellStart = buf_.size();
      width = 0;
    };
    for (size_t i = 0; i < text.size(); i++) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (escaped) {
        if (c == static_cast<unsigned char>(kEscape)) {
          escaped = false;
          continue;
        }
        buf_.push_back(static_cast<char>(c));
        if ((c & 0xC0) != 0x80) width++;
        continue;
      }
      switch (c) {
        case static_cast<unsigned char>(kEscape):
          escaped = true;
          break;
        case '\t':
        case '\v':
          endCell(c == '\t');
          break;
        case '\n':
        case '\f': {
          endCell(false);
          bool single = cells_.size() - lineStart_.back() == 1;
          if (single && lineStart_.size() == 1) {
            // A lone line of one cell: nothing to align it with.
            out_.append(buf_, cells_[0].begin, cells_[0].end - cells_[0].begin);
            out_.push_back('\n');
            cells_.clear();
            buf_.clear();
            cellStart = 0;
            break;
          }
          lineStart_.push_back(static_cast<uint32_t>(cells_.size()));
          if (c == '\f' || single) {
            Flush();
            cellStart = buf_.size();
          }
          break;
        }
        default:
          buf_.push_back(static_cast<char>(c));
          if ((c & 0xC0) != 0x80) width++;
      }
    }
    endCell(false);
    Flush();
    // Text after the last line end stays unaligned.
    for (const Cell& c : cells_) out_.append(buf_, c.begin, c.end - c.begin);
  }

 private:
  // The pending lines, the last one still open (its cells run to the end
  // of cells_).
  int Lines() const { return static_cast<int>(lineStart_.size()); }
  size_t LineSize(int i) const {
    size_t b = lineStart_[static_cast<size_t>(i)];
    size_t e = static_cast<size_t>(i) + 1 < lineStart_.size() ? lineStart_[static_cast<size_t>(i) + 1] : cells_.size();
    return e - b;
  }
  const Cell& At(int line, size_t j) const { return cells_[lineStart_[static_cast<size_t>(line)] + j]; }

  // Writes every complete line; the open one moves to the front.
  void Flush() {
    int open = Lines() - 1;
    Format(0, open + 1);
    widths_.clear();
    size_t first = lineStart_[static_cast<size_t>(open)];
    if (first < cells_.size()) {
      uint32_t base = cells_[first].begin;
      for (size_t k = first; k < cells_.size(); k++) {
        cells_[k].begin -= base;
        cells_[k].end -= base;
      }
      buf_.erase(0, base);
      cells_.erase(cells_.begin(), cells_.begin() + static_cast<long>(first));
    } else {
      buf_.clear();
      cells_.clear();
    }
    lineStart_.assign(1, 0);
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
      for (size_t j = 0; j < n; j++) {
        const Cell& c = At(i, j);
        if (c.end == c.begin) {
          if (j < widths_.size()) Pad(c.width, widths_[j], useTabs);
        } else {
          useTabs = false;
          out_.append(buf_, c.begin, c.end - c.begin);
          if (j < widths_.size()) Pad(c.width, widths_[j], false);
        }
      }
      out_.push_back('\n');
    }
  }

  void Pad(int textw, int cellw, bool useTabs) {
    if (useTabs) {
      cellw = (cellw + 7) / 8 * 8;
      int n = cellw - textw;
      out_.append(static_cast<size_t>((n + 7) / 8), '\t');
      return;
    }
    if (cellw > textw) out_.append(static_cast<size_t>(cellw - textw), ' ');
  }

  std::string& out_;
  std::string buf_;
  std::vector<Cell> cells_;
  std::vector<uint32_t> lineStart_;
  std::vector<int> widths_;
};

}  // namespace

void AlignCells(std::string_view text, std::string& out) {
  Aligner a(out);
  a.Run(text);
}

}  // namespace quorvel::platform::gosrc
