// What a harvested log line stands for in the tally. The words are
// looked for anywhere in the line, case included, so a caller called
// Maddie Roe reads as a posting action and Alfred Treadwell as a
// reading action: the title door's log gives no better way to tell.
#pragma once

#include <cstdint>
#include <string_view>

namespace tolvane {

enum class LineKind : uint8_t {
  kPostingAction,  // holds "posting", "reply" or "add"
  kReadingAction,  // holds "read" and none of the above
  kNameLine,       // anything else: the caller's name
};

LineKind ClassifyLine(std::string_view line);

}  // namespace tolvane
