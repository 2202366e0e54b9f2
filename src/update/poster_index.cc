#include "update/poster_index.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/program_stop.h"

namespace tolvane {

namespace {

// Changed records this close together are written as one range: the
// records between them go back unchanged, and the write count stays low.
constexpr int64_t kJoinGap = 8;

}  // namespace

PosterIndex::PosterIndex(File& file, std::string file_name, size_t records_per_read)
    : file_(file),
      file_name_(std::move(file_name)),
      records_per_read_(std::max<size_t>(records_per_read, 1)),
      file_size_(file.Size()),
      // No bigger than the file: a new board's list is one record.
      buffer_(At(
          static_cast<int64_t>(std::clamp<uint64_t>(file_size_ / kRecord, 1, records_per_read_)))) {
}

int64_t PosterIndex::Merge(std::string_view name, int count) {
  assert(!settled_ && count >= 0);
  const uint32_t caller = callers_.Meet(name);
  callers_.Add(caller, count);
  return caller;
}

void PosterIndex::Add(int64_t poster, int count) {
  assert(!settled_ && count >= 0);
  callers_.Add(static_cast<uint32_t>(poster), count);
}

size_t PosterIndex::ReadPiece() {
  const auto records = static_cast<int64_t>(file_size_ / kRecord);
  const int64_t piece = std::min(records - read_, static_cast<int64_t>(records_per_read_));
  if (piece <= 0) return 0;
  file_.ReadExactly(At(read_), buffer_.data(), At(piece));
  read_ += piece;
  return static_cast<size_t>(piece);
}

int16_t PosterIndex::MatchListed(int64_t number, std::string_view name, int16_t count) {
  const int64_t caller = callers_.Find(name);
  // FindPoster finds a name's first record; a later one keeps its count.
  if (caller < 0 || records_[static_cast<size_t>(caller)] >= 0) return count;
  records_[static_cast<size_t>(caller)] = number;
  const int16_t total = AddCounts(count, callers_.Posts(static_cast<uint32_t>(caller)));
  if (total != count) changed_.push_back({number, total});
  return total;
}

void PosterIndex::FoundSentinel(const char* record, int64_t number) {
  sentinel_ = number;
  tail_start_ = At(number);
  // Of the part from the sentinel on, only the sentinel record is kept:
  // new posters go over it and the records behind it, which are never
  // read, however many there are.
  tail_.assign(record, kRecord);
}

void PosterIndex::AppendNewPosters() {
  if (sentinel_ < 0) tail_start_ = file_size_;
  first_sentinel_ = sentinel_;
  settled_ = true;
  static const std::string kSentinelBytes = kSentinelRecord.Encode();
  for (uint32_t caller = 0; caller < callers_.size(); ++caller) {
    if (records_[caller] >= 0) continue;
    if (sentinel_ < 0) ReadPastEnd();
    // The new poster is built on the sentinel record as it stands: the
    // one read for the first, the one the last append wrote for the rest.
    const int64_t p = sentinel_;
    const size_t at = At(p) - tail_start_;
    PosterRecord poster = PosterRecord::Decode(std::string_view(tail_).substr(at, kRecord));
    poster.name.set(callers_.Name(caller));
    poster.post_count = AddCounts(0, callers_.Posts(caller));
    poster.end_flag = 0;
    const size_t end = at + 2 * kRecord;
    if (tail_.size() < end) {
      // Half as much again, not twice: a first run that adds thousands of
      // callers keeps its peak memory near one and a half file sizes.
      if (tail_.capacity() < end)
        tail_.reserve(std::max(end, tail_.capacity() + tail_.capacity() / 2));
      tail_.resize(end, '\0');
    }
    std::copy(kSentinelBytes.begin(), kSentinelBytes.end(),
              tail_.begin() + static_cast<ptrdiff_t>(at + kRecord));
    const std::string record = poster.Encode();
    std::copy(record.begin(), record.end(), tail_.begin() + static_cast<ptrdiff_t>(at));
    records_[caller] = p;
    sentinel_ = p + 1;
  }
}

void PosterIndex::ReadPastEnd() const {
  throw ProgramStop::RuntimeError(dos::kReadPastEnd, "reading " + file_name_);
}

std::string PosterIndex::Bytes(uint64_t offset, uint64_t length) const {
  assert(settled_);
  std::string bytes(static_cast<size_t>(length), '\0');
  const uint64_t end = offset + length;
  if (offset < tail_start_) {
    file_.ReadExactly(offset, bytes.data(),
                      static_cast<size_t>(std::min(end, tail_start_) - offset));
    // The new counts of the records in front of the tail.
    const auto first = static_cast<int64_t>(offset / kRecord);
    auto changed = std::lower_bound(changed_.begin(), changed_.end(), first,
                                    [](const Changed& c, int64_t n) { return c.record < n; });
    for (; changed != changed_.end() && At(changed->record) < end; ++changed) {
      char count[2];
      EncodeInt16(count, changed->count);
      for (size_t i = 0; i < 2; ++i) {
        const uint64_t at = At(changed->record) + PosterRecord::kCountOffset + i;
        if (at >= offset && at < end) bytes[static_cast<size_t>(at - offset)] = count[i];
      }
    }
  }
  const uint64_t from = std::max(offset, tail_start_);
  const uint64_t to = std::min(end, size());
  const uint64_t kept_end = tail_start_ + tail_.size();
  if (from < std::min(to, kept_end)) {
    std::copy_n(tail_.data() + (from - tail_start_), std::min(to, kept_end) - from,
                bytes.data() + static_cast<ptrdiff_t>(from - offset));
  }
  // Behind what the run wrote: the file as it was read.
  const uint64_t stale = std::max(from, kept_end);
  if (stale < to) {
    file_.ReadExactly(stale, bytes.data() + static_cast<ptrdiff_t>(stale - offset),
                      static_cast<size_t>(to - stale));
  }
  return bytes;
}

void PosterIndex::CheckWalkable() const {
  assert(settled_);
  if (sentinel_ < 0) ReadPastEnd();
}

void PosterIndex::WalkList(
    const std::function<void(std::string_view name, int16_t count)>& visit) const {
  CheckWalkable();
  ReadBuffer buffer(
      At(std::clamp<int64_t>(first_sentinel_, 1, static_cast<int64_t>(records_per_read_))));
  auto changed = changed_.begin();
  for (int64_t n = 0; n < first_sentinel_;) {
    const int64_t piece = std::min(first_sentinel_ - n, static_cast<int64_t>(records_per_read_));
    file_.ReadExactly(At(n), buffer.data(), At(piece));
    for (const char* p = buffer.data(); p < buffer.data() + At(piece); p += kRecord, ++n) {
      int16_t count = DecodeInt16(p + PosterRecord::kCountOffset);
      if (changed != changed_.end() && changed->record == n) count = (changed++)->count;
      visit(std::string_view(p + 1, static_cast<uint8_t>(p[0])), count);
    }
  }
  // The new posters and the sentinel, all in memory.
  for (int64_t n = first_sentinel_; n <= sentinel_; ++n) {
    const PosterRecord record =
        PosterRecord::Decode(std::string_view(tail_).substr(At(n) - tail_start_, kRecord));
    visit(record.name.value(), record.post_count);
  }
}

std::vector<std::pair<uint64_t, uint64_t>> PosterIndex::Changes() const {
  assert(settled_);
  std::vector<std::pair<uint64_t, uint64_t>> ranges;
  if (sentinel_ != first_sentinel_) {
    ranges.emplace_back(At(sentinel_), kRecord);
    ranges.emplace_back(At(first_sentinel_), At(sentinel_ - first_sentinel_));
  }
  for (size_t i = 0; i < changed_.size();) {
    const int64_t first = changed_[i].record;
    int64_t last = first;
    for (++i; i < changed_.size() && changed_[i].record <= last + kJoinGap; ++i) {
      last = changed_[i].record;
    }
    ranges.emplace_back(At(first), At(last - first + 1));
  }
  return ranges;
}

}  // namespace tolvane
