#include "display/poster_ranking.h"

#include <algorithm>

#include "platform/text_file.h"

namespace tolvane {

PosterRanking::PosterRanking(const std::array<std::string, 5>& excluded_names)
    : excluded_names_(excluded_names) {}

int16_t PosterRanking::ParseCount(std::string_view count_line) {
  if (count_line.empty() || count_line.size() > 5 || count_line[0] < '1' || count_line[0] > '9') {
    return 0;
  }
  int value = 0;
  for (char c : count_line) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value > INT16_MAX ? 0 : static_cast<int16_t>(value);
}

bool PosterRanking::IsExcluded(std::string_view name_line) const {
  return std::any_of(excluded_names_.begin(), excluded_names_.end(), [&](const std::string& name) {
    return !name.empty() && name_line.starts_with(name);
  });
}

void PosterRanking::Add(std::string_view name_line, std::string_view count_line) {
  int16_t count = ParseCount(count_line);
  if (count == 0 || IsExcluded(name_line)) return;
  std::string line;
  line.reserve(name_line.size() + 4 + count_line.size());
  line.append(name_line).append("... ").append(count_line);
  if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
  ranked_.push_back({count, std::move(line)});
}

std::vector<std::string> PosterRanking::TakeLines() {
  std::stable_sort(ranked_.begin(), ranked_.end(),
                   [](const Ranked& a, const Ranked& b) { return a.count > b.count; });
  std::vector<std::string> lines;
  lines.reserve(ranked_.size());
  for (Ranked& ranked : ranked_) lines.push_back(std::move(ranked.line));
  ranked_.clear();
  return lines;
}

}  // namespace tolvane
