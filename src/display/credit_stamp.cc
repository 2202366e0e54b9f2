/*
 * Builds the finished line list in one pass from top to bottom: header lines copied, fill lines
 * overlaid with the second five entries, the rest copied, and the closing lines added.
 */
#include "display/credit_stamp.h"

#include "display/overlay_entry.h"
#include "display/template_fill.h"
#include "display/text_lines.h"

namespace tolvane {

std::vector<std::string> StampLines(const std::vector<std::string>& filled_lines,
                                    const std::vector<std::string>& entries, size_t second_column,
                                    std::string_view closing_code) {
  std::vector<std::string> stamped;
  stamped.reserve(filled_lines.size() + 3);
  for (size_t i = 0; i < kHeaderLines; ++i) stamped.push_back(LineAt(filled_lines, i));
  for (size_t i = 0; i < kFillLines; ++i) {
    // The first five entries are skipped: with i = 0, entry 6 (index 5) goes into the first fill
    // line.
    stamped.push_back(OverlayRankedEntry(LineAt(filled_lines, kHeaderLines + i),
                                         LineAt(entries, kFillLines + i), second_column));
  }
  for (size_t i = kHeaderLines + kFillLines; i < filled_lines.size(); ++i) {
    stamped.push_back(filled_lines[i]);
  }
  stamped.emplace_back(kCreditLine);
  stamped.emplace_back();
  if (!closing_code.empty()) stamped.emplace_back(closing_code);
  return stamped;
}

}  // namespace tolvane
