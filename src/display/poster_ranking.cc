#include "display/poster_ranking.h"

#include <algorithm>
#include <string>

#include "platform/text_file.h"

namespace tolvane {

PosterRanking::PosterRanking(const std::array<std::string, 5>& excluded_names)
    : excluded_names_(excluded_names) {}

bool PosterRanking::Excludes(std::string_view name) const {
  return std::any_of(
      excluded_names_.begin(), excluded_names_.end(),
      [&](const std::string& excluded) { return !excluded.empty() && name.starts_with(excluded); });
}

void PosterRanking::Add(std::string_view name, int16_t count) {
  const uint32_t added = added_++;
  if (count < 1 || Excludes(name)) return;
  const size_t offset = text_.size();
  text_.append(name);
  // The name goes into a file that every caller's terminal shows: a
  // control byte in it (ESC above all, which starts an ANSI sequence)
  // could redraw the caller's screen, so it is written as a blank.
  std::replace_if(
      text_.begin() + static_cast<std::ptrdiff_t>(offset), text_.end(),
      [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }, ' ');
  text_.append("... ").append(std::to_string(count));
  if (text_.size() - offset > kMaxLineLength) text_.resize(offset + kMaxLineLength);
  ranked_.push_back({offset, static_cast<uint16_t>(text_.size() - offset), count, added});
  sorted_ = false;
}

void PosterRanking::Sort() {
  if (sorted_) return;
  std::stable_sort(ranked_.begin(), ranked_.end(),
                   [](const Ranked& a, const Ranked& b) { return a.count > b.count; });
  sorted_ = true;
}

std::vector<std::string_view> PosterRanking::Lines() {
  Sort();
  std::vector<std::string_view> lines;
  lines.reserve(ranked_.size());
  for (const Ranked& ranked : ranked_) {
    lines.emplace_back(text_.data() + ranked.offset, ranked.length);
  }
  return lines;
}

std::vector<size_t> PosterRanking::Order() {
  Sort();
  std::vector<size_t> order;
  order.reserve(ranked_.size());
  for (const Ranked& ranked : ranked_) order.push_back(ranked.added);
  return order;
}

}  // namespace tolvane
