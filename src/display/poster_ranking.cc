#include "display/poster_ranking.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/cp437.h"
#include "platform/text_file.h"

namespace tolvane {

PosterRanking::PosterRanking(std::array<std::string, 5> excluded_names)
    : excluded_names_(std::move(excluded_names)) {}

bool PosterRanking::Excludes(std::string_view name) const {
  return std::any_of(
      excluded_names_.begin(), excluded_names_.end(),
      [&](const std::string& excluded) { return !excluded.empty() && name.starts_with(excluded); });
}

void PosterRanking::Add(std::string_view name, int16_t count) {
  if (count < 1 || Excludes(name)) return;
  const size_t offset = text_.size();
  text_.append(name);
  // The name goes into a file that every caller's terminal shows: a
  // control byte in it (ESC above all, which starts an ANSI sequence)
  // could redraw the caller's screen, so it is written as a blank.
  std::replace_if(
      text_.begin() + static_cast<std::ptrdiff_t>(offset), text_.end(),
      [](char c) { return IsControlByte(static_cast<unsigned char>(c)); }, ' ');
  text_.append("... ").append(std::to_string(count));
  if (text_.size() - offset > kMaxLineLength) text_.resize(offset + kMaxLineLength);
  ranked_.push_back({offset, static_cast<uint16_t>(text_.size() - offset), count});
}

std::vector<std::string_view> PosterRanking::Lines() {
  std::stable_sort(ranked_.begin(), ranked_.end(),
                   [](const Ranked& a, const Ranked& b) { return a.count > b.count; });
  std::vector<std::string_view> lines;
  lines.reserve(ranked_.size());
  for (const Ranked& ranked : ranked_) {
    lines.emplace_back(text_.data() + ranked.offset, ranked.length);
  }
  return lines;
}

std::vector<size_t> RankedPlaces(const std::vector<ListedPoster>& totals,
                                 const PosterRanking& ranking, size_t most) {
  std::vector<size_t> places;
  for (size_t place = 0; place < totals.size(); ++place) {
    const ListedPoster& poster = totals[place];
    if (poster.count >= 1 && !ranking.Excludes(poster.name)) places.push_back(place);
  }
  const auto end = places.begin() + static_cast<std::ptrdiff_t>(std::min(places.size(), most));
  std::partial_sort(places.begin(), end, places.end(), [&](size_t a, size_t b) {
    return totals[a].count != totals[b].count ? totals[a].count > totals[b].count : a < b;
  });
  places.erase(end, places.end());
  return places;
}

}  // namespace tolvane
