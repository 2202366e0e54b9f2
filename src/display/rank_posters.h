// The ranking step of the display chain: the ranking list of the totals
// (poster_ranking.h), while the indicator turns at the cursor its 500
// times through the kit. No file is read or written.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "display/display_chain.h"
#include "platform/random_source.h"
#include "store/poster_record.h"

namespace tolvane {

// The ranking list of TOTALS, with EXCLUDED_NAMES kept off: its lines
// "NAME... COUNT", as many as a display file shows (kEntriesShown). The
// indicator's colours are drawn from RANDOM.
std::vector<std::string> RankPosters(const std::vector<ListedPoster>& totals,
                                     const std::array<std::string, 5>& excluded_names,
                                     KitOutput& kit, RandomSource& random);

}  // namespace tolvane
