#include "display/template_fill.h"

#include "display/overlay_entry.h"
#include "display/text_lines.h"

namespace tolvane {

std::vector<std::string> FillTemplateLines(const std::vector<std::string>& template_lines,
                                           const std::vector<std::string>& entries,
                                           size_t first_column) {
  std::vector<std::string> filled;
  filled.reserve(template_lines.size() + kHeaderLines + 2);
  for (size_t i = 0; i < kHeaderLines; ++i) filled.push_back(LineAt(template_lines, i));
  for (size_t i = 0; i < kFillLines; ++i) {
    filled.push_back(OverlayRankedEntry(LineAt(template_lines, kHeaderLines + 2 * i),
                                        LineAt(entries, i), first_column));
  }
  // Line 16 is read before the template's end is looked at, so it is
  // written even when the template is shorter.
  const size_t line_16 = kHeaderLines + 2 * kFillLines - 1;
  filled.push_back(LineAt(template_lines, line_16));
  for (size_t i = line_16 + 1; i < template_lines.size(); ++i) filled.push_back(template_lines[i]);
  return filled;
}

}  // namespace tolvane
