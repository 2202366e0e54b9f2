// The three kinds of display file the chain writes, with the template
// each is filled from, the columns of its two entries and the code that
// ends it. Columns count bytes of the line as stored, so in an ANSI or
// @-code template every byte of a colour code counts.
#pragma once

#include <cstddef>
#include <string_view>

#include "display/display_chain.h"
#include "store/board_files.h"

namespace tolvane {

struct DisplayFormat {
  std::string_view template_name;
  size_t first_column;            // entries 1 to 5
  size_t second_column;           // entries 6 to 10
  std::string_view closing_code;  // last line of the file; empty for none
};

inline constexpr DisplayFormat kWildcatFormat{kWildcatTemplateName, 17, 50, "@PAUSE@"};
inline constexpr DisplayFormat kRenegadeFormat{kRenegadeTemplateName, 24, 57, "%PA"};
inline constexpr DisplayFormat kAsciiFormat{kAsciiTemplateName, 9, 45, ""};

inline const DisplayFormat& FormatFor(DisplayType type) {
  return type == DisplayType::kWildcat ? kWildcatFormat : kRenegadeFormat;
}

}  // namespace tolvane
