#include "display/rank_posters.h"

#include <algorithm>
#include <cstdint>

#include "display/poster_ranking.h"
#include "display/ranking_indicator.h"
#include "display/template_fill.h"

namespace tolvane {

namespace {

// The places in TOTALS of the posters that reach the first SHOWN lines of
// the ranking, in list order. Only they need their lines made and ranked:
// a board of 100,000 callers would otherwise format and sort them all.
std::vector<uint32_t> ShownPosters(const std::vector<ListedPoster>& totals,
                                   const PosterRanking& ranking, size_t shown) {
  std::vector<uint32_t> places;
  for (size_t place = 0; place < totals.size(); ++place) {
    const ListedPoster& poster = totals[place];
    if (poster.count >= 1 && !ranking.Excludes(poster.name))
      places.push_back(static_cast<uint32_t>(place));
  }
  const auto end = places.begin() + static_cast<std::ptrdiff_t>(std::min(places.size(), shown));
  // Highest count first, equal counts in list order: the ranking's order.
  std::partial_sort(places.begin(), end, places.end(), [&](uint32_t a, uint32_t b) {
    return totals[a].count != totals[b].count ? totals[a].count > totals[b].count : a < b;
  });
  places.erase(end, places.end());
  std::sort(places.begin(), places.end());
  return places;
}

}  // namespace

std::vector<std::string> RankPosters(const std::vector<ListedPoster>& totals,
                                     const std::array<std::string, 5>& excluded_names,
                                     KitOutput& kit, RandomSource& random) {
  // The indicator turned once per pass of the ranking over the list: the
  // first turn comes before the list is read.
  DrawRankingIndicator(kit, random, RankingIndicatorStep(1));
  PosterRanking ranking(excluded_names);
  for (const uint32_t place : ShownPosters(totals, ranking, kEntriesShown)) {
    ranking.Add(totals[place].name, totals[place].count);
  }
  for (int drawing = 2; drawing <= kRankingIndicatorDrawings; ++drawing) {
    DrawRankingIndicator(kit, random, RankingIndicatorStep(drawing));
  }
  const std::vector<std::string_view> lines = ranking.Lines();
  return {lines.begin(),
          lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), kEntriesShown))};
}

}  // namespace tolvane
