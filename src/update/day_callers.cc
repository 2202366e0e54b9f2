#include "update/day_callers.h"

#include <algorithm>
#include <cstring>

namespace tolvane {

namespace {

constexpr size_t kNameField = ShortString<255>::kSize;

// A name's hash, eight bytes at a time: names are short, and a hash byte
// by byte costs more than the rest of a lookup. Both halves are used, the
// low bits for the slot and the high ones for the tag, so the end mixes
// them well.
uint64_t Hash(std::string_view name) {
  constexpr uint64_t kMultiplier = 0xbf58476d1ce4e5b9ull;
  uint64_t h = 0x9e3779b97f4a7c15ull ^ name.size();
  size_t at = 0;
  for (; at + 8 <= name.size(); at += 8) {
    uint64_t word;
    std::memcpy(&word, name.data() + at, 8);
    h = (h ^ word) * kMultiplier;
    h ^= h >> 31;
  }
  if (at < name.size()) {
    uint64_t word = 0;
    std::memcpy(&word, name.data() + at, name.size() - at);
    h = (h ^ word) * kMultiplier;
    h ^= h >> 31;
  }
  h ^= h >> 29;
  h *= 0x94d049bb133111ebull;
  h ^= h >> 32;
  return h;
}

}  // namespace

uint32_t DayCallers::Meet(std::string_view name) {
  if (name.size() > ShortString<255>::kCapacity) name = name.substr(0, ShortString<255>::kCapacity);
  const uint64_t hash = Hash(name);
  if (const int64_t found = Find(name, hash); found >= 0) return static_cast<uint32_t>(found);
  if (2 * (size() + 1) > slots_.size()) Grow();
  const auto caller = static_cast<uint32_t>(size());
  offsets_.push_back(static_cast<uint32_t>(names_.size()));
  lengths_.push_back(static_cast<uint8_t>(name.size()));
  names_.append(name);
  posts_.push_back(0);
  const size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  while (slots_[i].entry != 0) i = (i + 1) & mask;
  slots_[i] = Slot{static_cast<uint32_t>(hash >> 32), caller + 1};
  return caller;
}

void DayCallers::Add(uint32_t caller, int posts) {
  int32_t& total = posts_[caller];
  total = static_cast<int32_t>(std::min<int64_t>(int64_t{total} + posts, kPostsAtMost));
}

int64_t DayCallers::Find(std::string_view name) const { return Find(name, Hash(name)); }

int64_t DayCallers::Find(std::string_view name, uint64_t hash) const {
  const auto tag = static_cast<uint32_t>(hash >> 32);
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.entry == 0) return -1;
    if (slot.tag == tag && Name(slot.entry - 1) == name) return slot.entry - 1;
  }
}

void DayCallers::Grow() {
  std::vector<Slot> grown(2 * slots_.size());
  const size_t mask = grown.size() - 1;
  for (uint32_t caller = 0; caller < size(); ++caller) {
    const uint64_t hash = Hash(Name(caller));
    size_t i = hash & mask;
    while (grown[i].entry != 0) i = (i + 1) & mask;
    grown[i] = Slot{static_cast<uint32_t>(hash >> 32), caller + 1};
  }
  slots_ = std::move(grown);
}

void DayCallers::BuildFilter() {
  // Sixteen bits a caller: about one name in twenty of those no caller
  // has gets through to the full lookup.
  unsigned bits = 12;
  while ((size_t{1} << bits) < 16 * size()) ++bits;
  filter_shift_ = 64 - bits;
  filter_.assign((size_t{1} << bits) / 64, 0);
  char field[kNameField] = {};
  for (uint32_t caller = 0; caller < size(); ++caller) {
    const std::string_view name = Name(caller);
    field[0] = static_cast<char>(name.size());
    std::memcpy(field + 1, name.data(), name.size());
    std::memset(field + 1 + name.size(), 0, kNameField - 1 - name.size());
    const uint64_t bit = FilterKey(field) >> filter_shift_;
    filter_[bit >> 6] |= uint64_t{1} << (bit & 63);
  }
}

}  // namespace tolvane
