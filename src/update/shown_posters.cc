/*
 * Keeps the strongest posters in a bounded heap: Keep adds one and drops the weakest when there is
 * one too many, and List sorts pointers by place, leaving the heap untouched.
 */
#include "update/shown_posters.h"

#include <algorithm>
#include <utility>

namespace tolvane {

namespace {

// The heap's order: the weakest on top.
constexpr auto kWeaker = [](const auto& a, const auto& b) {
  // A standard heap puts the last in order on top, so stronger candidates sort first: of counts 7,
  // 3 and 3, the later 3 is on top.
  return a.count != b.count ? a.count > b.count : a.place < b.place;
};

}  // namespace

ShownPosters::ShownPosters(std::array<std::string, 5> excluded_names)
    : ranking_(std::move(excluded_names)) {
  // One more than is shown, as Keep pushes before it pops.
  best_.reserve(kEntriesShown + 1);
}

void ShownPosters::Keep(std::string_view name, int16_t count, size_t place) {
  if (ranking_.Excludes(name)) return;
  best_.push_back({count, place, std::string(name)});
  std::push_heap(best_.begin(), best_.end(), kWeaker);
  if (best_.size() > kEntriesShown) {
    std::pop_heap(best_.begin(), best_.end(), kWeaker);
    best_.pop_back();
  }
}

std::vector<ListedPoster> ShownPosters::List() const {
  std::vector<const Candidate*> in_order;
  for (const Candidate& candidate : best_) in_order.push_back(&candidate);
  std::sort(in_order.begin(), in_order.end(),
            [](const Candidate* a, const Candidate* b) { return a->place < b->place; });
  std::vector<ListedPoster> shown;
  shown.reserve(in_order.size());
  for (const Candidate* candidate : in_order) shown.push_back({candidate->name, candidate->count});
  return shown;
}

}  // namespace tolvane
