#include "update/tally.h"

#include "update/line_classifier.h"

namespace tolvane {

void Tally::Take(std::string_view line) {
  switch (ClassifyLine(line)) {
    case LineKind::kPostingAction:
      if (record_ >= 0) posters_.Add(record_, 1);
      break;
    case LineKind::kReadingAction:
      // Merging 0 writes the caller's record back unchanged.
      break;
    case LineKind::kNameLine:
      record_ = posters_.Merge(line, 0);
      break;
  }
}

}  // namespace tolvane
