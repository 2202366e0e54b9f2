// The count of posting actions per caller over the harvested lines.
//
// A name line makes its caller the current one and merges it with 0, so
// every caller met gets a record. Every posting action line after it adds
// 1 to the current caller at once; a reading action merges 0 (it changes
// nothing). Action lines in front of the first name line count for
// nobody, unless the tally goes on from the lines in front of the
// harvest (Continue): the title door may have written a caller's name
// line before the previous run and the caller's actions after it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "update/line_classifier.h"
#include "update/poster_index.h"

namespace tolvane {

class Tally {
 public:
  explicit Tally(PosterIndex& posters) : posters_(posters) {}

  // NAME, the last name line in front of the harvest, is the current
  // caller; it is merged at its first action line.
  void Continue(std::string_view name);
  // One harvested line with its dates stripped; never empty.
  void Take(std::string_view line);
  // The same for a line already classified as KIND; only a name line's
  // text is used. Inline: a first run takes millions of lines.
  void Take(LineKind kind, std::string_view line) {
    if (kind == LineKind::kPostingAction && record_ >= 0) {
      posters_.Add(record_, 1);
    } else {
      TakeOther(kind, line);
    }
  }

 private:
  void TakeOther(LineKind kind, std::string_view line);

  PosterIndex& posters_;
  bool name_seen_ = false;
  std::string name_;
  int64_t record_ = -1;  // the current caller as merged, for Add
};

}  // namespace tolvane
