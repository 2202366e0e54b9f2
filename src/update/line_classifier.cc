#include "update/line_classifier.h"

namespace tolvane {

LineKind ClassifyLine(std::string_view line) {
  auto holds = [line](std::string_view word) { return line.find(word) != std::string_view::npos; };
  if (holds("posting") || holds("reply") || holds("add")) return LineKind::kPostingAction;
  if (holds("read")) return LineKind::kReadingAction;
  return LineKind::kNameLine;
}

}  // namespace tolvane
