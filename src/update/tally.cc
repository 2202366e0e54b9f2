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

void Tally::TakeOther(LineKind kind, std::string_view line) {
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
      // The name is kept only while no record is known: a merge that
      // went through gives one, which the actions up to the next name
      // line use.
      record_ = posters_.Merge(line, 0);
      name_seen_ = true;
      break;
  }
}

}  // namespace tolvane
