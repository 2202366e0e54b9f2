// The posters an update run's display files show, kept as the pass over
// TOLVANE.DAT hands over the list (poster_index.h): the ranking of these
// alone is the ranking of the whole list, so the display chain needs no
// copy of every name. A poster is shown when it is ranked and fewer than
// kEntriesShown ranked posters come before it (a higher count, or the
// same count earlier in the list).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/poster_ranking.h"
#include "display/template_fill.h"
#include "store/poster_record.h"

namespace tolvane {

class ShownPosters {
 public:
  explicit ShownPosters(std::array<std::string, 5> excluded_names);

  // The next poster of the list.
  void Take(std::string_view name, int16_t count) {
    const size_t here = place_++;
    if (count < 1) return;
    // A later poster beats the weakest only with a higher count.
    if (best_.size() == kEntriesShown && count <= best_.front().count) return;
    Keep(name, count, here);
  }

  // The posters shown, in list order.
  std::vector<ListedPoster> List() const;

 private:
  struct Candidate {
    int16_t count;
    size_t place;
    std::string name;
  };
  void Keep(std::string_view name, int16_t count, size_t place);

  PosterRanking ranking_;
  size_t place_ = 0;
  // A heap with the weakest candidate on top: the lowest count, and of
  // equal counts the latest in the list.
  std::vector<Candidate> best_;
};

}  // namespace tolvane
