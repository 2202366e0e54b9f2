// The count of posting actions per caller over the harvested lines.
//
// A name line makes its caller the current one and merges it with 0, so
// every caller met gets a record. Every posting action line after it adds
// 1 to the current caller at once; a reading action merges 0 (it changes
// nothing). Action lines in front of the first name line count for
// nobody. A harvest without any name line counts nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "update/poster_index.h"

namespace tolvane {

class Tally {
 public:
  explicit Tally(PosterIndex& posters) : posters_(posters) {}

  // One harvested line with its dates stripped; never empty.
  void Take(std::string_view line);

 private:
  PosterIndex& posters_;
  int64_t record_ = -1;  // the current caller's record; -1 before the first name line
};

}  // namespace tolvane
