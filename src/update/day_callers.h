// The callers an update run's tally meets, in the order it first meets
// them, each with the posts counted for them so far: a table as small as
// the day's work. TOLVANE.DAT is then read once from end to end and each
// record's name is looked up here (poster_index.h), so no table of every
// listed name is ever built.
//
// Names are compared byte for byte, case and blanks included, as the
// record-by-record search compares them. The lookup from a record starts
// with a filter on the name's length and its first and last eight bytes,
// which most of the names of a long list fail, so most records cost a few
// instructions.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "store/poster_record.h"

namespace tolvane {

class DayCallers {
 public:
  // More posts than this change no 16-bit total further.
  static constexpr int kPostsAtMost = 65535;

  // The number of the caller NAME: 0, 1, ... in the order met. NAME is
  // cut to the 255 characters a record holds (a log line is no longer).
  uint32_t Meet(std::string_view name);
  // POSTS (0 or more) for CALLER.
  void Add(uint32_t caller, int posts);

  size_t size() const { return offsets_.size(); }
  std::string_view Name(uint32_t caller) const {
    return std::string_view(names_).substr(offsets_[caller], lengths_[caller]);
  }
  int Posts(uint32_t caller) const { return posts_[caller]; }

  // Makes the filter for MayHold; call it once every caller is met.
  void BuildFilter();
  // False when no caller has the name in FIELD, a record's name field (the
  // length byte and all 255 bytes behind it); true when one may have it.
  bool MayHold(const char* field) const {
    const uint64_t bit = FilterKey(field) >> filter_shift_;
    return (filter_[bit >> 6] >> (bit & 63)) & 1;
  }
  // The caller of NAME; -1 when none has it.
  int64_t Find(std::string_view name) const;

 private:
  struct Slot {
    uint32_t tag;    // the high half of the name's hash
    uint32_t entry;  // caller + 1; 0: empty
  };
  static uint64_t FilterKey(const char* field);
  int64_t Find(std::string_view name, uint64_t hash) const;
  void Grow();

  std::string names_;  // back to back
  std::vector<uint32_t> offsets_;
  std::vector<uint8_t> lengths_;
  std::vector<int32_t> posts_;
  std::vector<Slot> slots_ = std::vector<Slot>(16);
  std::vector<uint64_t> filter_ = std::vector<uint64_t>(1, 0);
  unsigned filter_shift_ = 58;  // 64 minus the filter's bits
};

inline uint64_t DayCallers::FilterKey(const char* field) {
  const size_t length = static_cast<uint8_t>(field[0]);
  uint64_t head;
  std::memcpy(&head, field + 1, 8);
  if (length < 8) {
    // Only the name's own bytes: those behind it are whatever the record
    // held before.
    const unsigned kept = static_cast<unsigned>(8 * length);
    if constexpr (std::endian::native == std::endian::little) {
      head &= length == 0 ? 0 : ~uint64_t{0} >> (64 - kept);
    } else {
      head &= length == 0 ? 0 : ~uint64_t{0} << (64 - kept);
    }
  }
  uint64_t tail = 0;
  if (length > 8) std::memcpy(&tail, field + 1 + length - 8, 8);
  return ((head + length) * 0x9e3779b97f4a7c15ull) ^ (tail * 0xc2b2ae3d27d4eb4full);
}

}  // namespace tolvane
