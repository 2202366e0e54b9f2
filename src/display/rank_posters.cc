#include "display/rank_posters.h"

#include <cstddef>

#include "display/poster_ranking.h"
#include "display/ranking_indicator.h"
#include "display/template_fill.h"

namespace tolvane {

std::vector<std::string> RankPosters(const std::vector<ListedPoster>& totals,
                                     const std::array<std::string, 5>& excluded_names,
                                     KitOutput& kit, RandomSource& random) {
  // The indicator turned once per pass of the ranking over the list: the
  // first turn comes before the ranking is made.
  DrawRankingIndicator(kit, random, RankingIndicatorStep(1));
  PosterRanking ranking(excluded_names);
  for (const size_t place : RankedPlaces(totals, ranking, kEntriesShown)) {
    ranking.Add(totals[place].name, totals[place].count);
  }
  for (int drawing = 2; drawing <= kRankingIndicatorDrawings; ++drawing) {
    DrawRankingIndicator(kit, random, RankingIndicatorStep(drawing));
  }
  const std::vector<std::string_view> lines = ranking.Lines();
  return {lines.begin(), lines.end()};
}

}  // namespace tolvane
