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

class Aligner {
 public:
  explicit Aligner(std::string& out) : out_(out) {}

  void Run(std::string_view text) {
    lines_.emplace_back();
    bool escaped = false;
    size_t cellStart = 0;
    int width = 0;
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
        case '\v': {
          lines_.back().push_back(Cell{static_cast<uint32_t>(cellStart), static_cast<uint32_t>(buf_.size()),
                                       width, c == '\t'});
          cellStart = buf_.size();
          width = 0;
          break;
        }
        case '\n':
        case '\f': {
          lines_.back().push_back(
              Cell{static_cast<uint32_t>(cellStart), static_cast<uint32_t>(buf_.size()), width, false});
          cellStart = buf_.size();
          width = 0;
          bool single = lines_.back().size() == 1;
          lines_.emplace_back();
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
    lines_.back().push_back(
        Cell{static_cast<uint32_t>(cellStart), static_cast<uint32_t>(buf_.size()), width, false});
    Flush();
    // Text after the last line end stays unaligned.
    for (auto& c : lines_.back()) out_.append(buf_, c.begin, c.end - c.begin);
  }

 private:
  void Flush() {
    Format(0, static_cast<int>(lines_.size()));
    // Keep the open last line.
    auto last = std::move(lines_.back());
    lines_.clear();
    widths_.clear();
    if (!last.empty()) {
      // Rebase the open line's cells to a fresh buffer.
      std::string rest;
      std::vector<Cell> cells;
      for (auto& c : last) {
        Cell n = c;
        n.begin = static_cast<uint32_t>(rest.size());
        rest.append(buf_, c.begin, c.end - c.begin);
        n.end = static_cast<uint32_t>(rest.size());
        cells.push_back(n);
      }
      buf_ = std::move(rest);
      lines_.push_back(std::move(cells));
    } else {
      buf_.clear();
      lines_.emplace_back();
    }
  }

  // Lines [line0, line1) with the columns before widths_.size() fixed.
  void Format(int line0, int line1) {
    size_t column = widths_.size();
    for (int th = line0; th < line1; th++) {
      if (column + 1 >= lines_[th].size()) continue;
      WriteLines(line0, th);
      line0 = th;
      int width = 0;
      bool discardable = true;
      for (; th < line1; th++) {
        auto& line = lines_[th];
        if (column + 1 >= line.size()) break;
        const Cell& c = line[column];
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
    int n = static_cast<int>(lines_.size());
    for (int i = line0; i < line1; i++) {
      if (i == n - 1) return;  // the open line is written later
      auto& line = lines_[i];
      bool useTabs = true;
      for (size_t j = 0; j < line.size(); j++) {
        const Cell& c = line[j];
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
  std::vector<std::vector<Cell>> lines_;
  std::vector<int> widths_;
};

}  // namespace

void AlignCells(std::string_view text, std::string& out) {
  Aligner a(out);
  a.Run(text);
}

}  // namespace quorvel::platform::gosrc
