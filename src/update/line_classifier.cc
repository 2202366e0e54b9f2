#include "update/line_classifier.h"

#include "update/byte_scan.h"

namespace tolvane {

LineKind ClassifyLine(std::string_view line) {
  // One pass over the letters the words begin with; a posting word
  // anywhere wins over "read".
  auto at = [line](size_t i, std::string_view word) { return line.substr(i, word.size()) == word; };
  LineKind kind = LineKind::kNameLine;
  ForEachFlaggedByte(
      line,
      [](uint64_t word) {
        return BytesEqual(word, 'p') | BytesEqual(word, 'r') | BytesEqual(word, 'a');
      },
      [&](size_t i) {
        if (at(i, "posting") || at(i, "reply") || at(i, "add")) {
          kind = LineKind::kPostingAction;
          return false;
        }
        if (at(i, "read")) kind = LineKind::kReadingAction;
        return true;
      });
  return kind;
}

}  // namespace tolvane
