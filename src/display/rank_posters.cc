#include "display/rank_posters.h"

#include <algorithm>

#include "display/poster_ranking.h"
#include "display/ranking_indicator.h"
#include "display/template_fill.h"

namespace tolvane {

std::vector<std::string> RankPosters(const std::vector<ListedPoster>& totals,
                                     const std::array<std::string, 5>& excluded_names,
                                     KitOutput& kit, RandomSource& random) {
  // The indicator turned once per pass of the ranking over the list: the
  // first turn comes before the list is read.
  DrawRankingIndicator(kit, random, RankingIndicatorStep(1));
  PosterRanking ranking(excluded_names);
  for (const ListedPoster& poster : totals) ranking.Add(poster.name, poster.count);
  for (int drawing = 2; drawing <= kRankingIndicatorDrawings; ++drawing) {
    DrawRankingIndicator(kit, random, RankingIndicatorStep(drawing));
  }
  const std::vector<std::string_view> lines = ranking.Lines();
  return {lines.begin(),
          lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), kEntriesShown))};
}

}  // namespace tolvane
