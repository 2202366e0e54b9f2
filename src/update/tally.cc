/*
 * Turns classified lines into merges and additions on the poster index. The current caller's
 * record number is kept between lines, so later actions skip the merge by name.
 */
#include "update/tally.h"

#include "update/line_classifier.h"

namespace tolvane {

void Tally::Continue(std::string_view name) {
  name_.assign(name);
  name_seen_ = true;
  // With -1, the next action merges NAME instead of adding to the previous caller's record.
  record_ = -1;
}

void Tally::Take(std::string_view line) { Take(ClassifyLine(line), line); }

void Tally::Take(LineKind kind, std::string_view line) {
  switch (kind) {
    case LineKind::kPostingAction:
      if (record_ >= 0) {
        posters_.Add(record_, 1);
      } else if (name_seen_) {
        record_ = posters_.Merge(name_, 1);
      }
      break;
    case LineKind::kReadingAction:
      // Merging 0 writes a known caller's record back unchanged.
      if (record_ < 0 && name_seen_) record_ = posters_.Merge(name_, 0);
      break;
    case LineKind::kNameLine:
      name_.assign(line);
      name_seen_ = true;
      record_ = posters_.Merge(name_, 0);
      break;
  }
}

}  // namespace tolvane
