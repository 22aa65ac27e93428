// Elastic tabstops for the printer's output: cells end at '\t' (a cell that
// always counts) or '\v' (a cell that vanishes when its whole column is
// empty); '\n' ends a line, '\f' ends a line and closes every column. Text
// between two kEscape bytes is taken as it is. Leading empty cells become
// tab characters, the others are padded with blanks to the column's width
// plus one.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::platform::gosrc {

inline constexpr char kEscape = '\xff';

// Lays out text (cells as above) into out.
void AlignCells(std::string_view text, std::string& out);

}  // namespace quorvel::platform::gosrc
