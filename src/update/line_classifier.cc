#include "update/line_classifier.h"

namespace tolvane {

LineKind ClassifyLine(std::string_view line) {
  // One pass: every word begins with 'p', 'r' or 'a', and a posting word
  // anywhere wins over "read".
  auto at = [line](size_t i, std::string_view word) { return line.substr(i, word.size()) == word; };
  bool reads = false;
  for (size_t i = 0; i < line.size(); ++i) {
    switch (line[i]) {
      case 'p':
        if (at(i, "posting")) return LineKind::kPostingAction;
        break;
      case 'r':
        if (at(i, "reply")) return LineKind::kPostingAction;
        if (at(i, "read")) reads = true;
        break;
      case 'a':
        if (at(i, "add")) return LineKind::kPostingAction;
        break;
      default:
        break;
    }
  }
  return reads ? LineKind::kReadingAction : LineKind::kNameLine;
}

}  // namespace tolvane
