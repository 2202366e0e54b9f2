/*
 * Keeps the finished lines in one text buffer and sorts small records that point into it. Add
 * filters by count and excluded names, breaks codes in the name and appends the line; Lines sorts
 * the records and hands out views. RankedPlaces applies the same filter and order to the raw
 * totals, so a caller can add just the leading posters.
 */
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
  // An empty exclusion has to be passed over, since every name starts with the empty string.
  return std::any_of(
      excluded_names_.begin(), excluded_names_.end(),
      [&](const std::string& excluded) { return !excluded.empty() && name.starts_with(excluded); });
}

namespace {

bool IsLetter(char c, char upper) { return c == upper || c == upper - 'A' + 'a'; }

}  // namespace

void BreakCodes(std::string& name) {
  const size_t n = name.size();
  for (size_t i = 0; i < n; ++i) {
    char& c = name[i];
    if (IsControlByte(static_cast<unsigned char>(c))) {
      c = ' ';
    } else if (c == '@') {
      c = kAtLookAlike;
    } else if (c == '%') {
      // The bytes ahead are still unchanged here: "50%PAT" becomes "50 PAT", while "50%PRO" keeps
      // its "%".
      const bool pause = i + 2 < n && IsLetter(name[i + 1], 'P') && IsLetter(name[i + 2], 'A');
      const bool at_end = i + 1 == n || (i + 2 == n && IsLetter(name[i + 1], 'P'));
      if (pause || at_end) c = ' ';
    }
  }
}

void PosterRanking::Add(std::string_view name, int16_t count) {
  if (count < 1 || Excludes(name)) return;
  const size_t offset = text_.size();
  // The name goes into a file that every caller's terminal shows and the
  // BBS reads codes from: a control byte (ESC above all, which starts an
  // ANSI sequence) could redraw the caller's screen, an @-code clear it or
  // a pause hold it.
  std::string shown(name);
  BreakCodes(shown);
  text_.append(shown);
  text_.append("... ").append(std::to_string(count));
  if (text_.size() - offset > kMaxLineLength) text_.resize(offset + kMaxLineLength);
  // The cut above keeps the length within 16 bits. An offset is stored instead of a pointer
  // because a later append may move the buffer.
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
  // Capped at the size because partial_sort needs an end inside the vector. That sort is not
  // stable, so equal counts are compared by place: counts 3, 7, 0, 7 with MOST 2 and nobody
  // excluded leave places 1 and 3.
  const auto end = places.begin() + static_cast<std::ptrdiff_t>(std::min(places.size(), most));
  std::partial_sort(places.begin(), end, places.end(), [&](size_t a, size_t b) {
    return totals[a].count != totals[b].count ? totals[a].count > totals[b].count : a < b;
  });
  places.erase(end, places.end());
  return places;
}

}  // namespace tolvane
