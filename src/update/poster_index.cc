#include "update/poster_index.h"

#include <algorithm>

#include "platform/coding.h"
#include "platform/program_stop.h"

namespace tolvane {

namespace {

constexpr size_t kRecord = PosterRecord::kSize;
constexpr size_t kCountOffset = 256;
constexpr size_t kFlagOffset = 258;
// Changed records this close together are written as one range: the
// records between them go back unchanged, and the write count stays low.
constexpr int64_t kJoinGap = 8;

size_t Hash(std::string_view name) { return std::hash<std::string_view>{}(name); }

}  // namespace

PosterIndex::PosterIndex(std::string bytes, const PosterRecord& sentinel_buffer,
                         std::string file_name)
    : bytes_(std::move(bytes)),
      sentinel_buffer_(sentinel_buffer),
      file_name_(std::move(file_name)) {
  sentinel_buffer_.end_flag = 1;
  const int64_t records = static_cast<int64_t>(bytes_.size() / kRecord);
  int64_t searched = records;  // FindPoster compares up to the sentinel, or all records
  for (int64_t n = 0; n < records; ++n) {
    if (bytes_[static_cast<size_t>(n) * kRecord + kFlagOffset] != 0) {
      sentinel_ = n;
      searched = n;
      break;
    }
  }
  first_sentinel_ = sentinel_;
  changed_.assign(static_cast<size_t>(searched), false);
  size_t capacity = 16;
  while (capacity < 2 * static_cast<size_t>(searched) + 2) capacity *= 2;
  slots_.assign(capacity, -1);
  for (int64_t n = 0; n < searched; ++n) {
    if (Lookup(NameAt(n)) < 0) Insert(n);
  }
}

std::string_view PosterIndex::NameAt(int64_t record) const {
  const char* p = bytes_.data() + static_cast<size_t>(record) * kRecord;
  return std::string_view(p + 1, static_cast<uint8_t>(p[0]));
}

int64_t PosterIndex::Lookup(std::string_view name) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = Hash(name) & mask;; i = (i + 1) & mask) {
    int32_t record = slots_[i];
    if (record < 0) return -1;
    if (NameAt(record) == name) return record;
  }
}

void PosterIndex::Insert(int64_t record) {
  if (2 * (used_ + 1) > slots_.size()) Grow();
  const size_t mask = slots_.size() - 1;
  size_t i = Hash(NameAt(record)) & mask;
  while (slots_[i] >= 0) i = (i + 1) & mask;
  slots_[i] = static_cast<int32_t>(record);
  ++used_;
}

void PosterIndex::Grow() {
  std::vector<int32_t> old = std::move(slots_);
  slots_.assign(old.size() * 2, -1);
  used_ = 0;
  for (int32_t record : old) {
    if (record >= 0) Insert(record);
  }
}

void PosterIndex::ReadPastEnd() const {
  throw ProgramStop::RuntimeError(dos::kReadPastEnd, "reading " + file_name_);
}

int64_t PosterIndex::Merge(std::string_view name, int count) {
  int64_t found = Lookup(name);
  if (found >= 0) {
    Add(found, count);
    return found;
  }
  if (sentinel_ < 0) ReadPastEnd();
  // The new poster is built on the sentinel record as it was read.
  const int64_t p = sentinel_;
  PosterRecord poster = Record(p);
  poster.name.set(name);
  poster.post_count = AddCounts(0, count);
  poster.end_flag = 0;
  const size_t end = static_cast<size_t>(p + 2) * kRecord;
  if (bytes_.size() < end) bytes_.resize(end, '\0');
  const std::string sentinel = sentinel_buffer_.Encode();
  std::copy(sentinel.begin(), sentinel.end(),
            bytes_.begin() + static_cast<ptrdiff_t>(end - kRecord));
  const std::string record = poster.Encode();
  std::copy(record.begin(), record.end(),
            bytes_.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(p) * kRecord));
  sentinel_ = p + 1;
  Insert(p);
  return p;
}

void PosterIndex::Add(int64_t record, int count) {
  char* p = bytes_.data() + static_cast<size_t>(record) * kRecord + kCountOffset;
  const int16_t old_count = DecodeInt16(p);
  const int16_t new_count = AddCounts(old_count, count);
  if (new_count == old_count) return;
  EncodeInt16(p, new_count);
  if (record < static_cast<int64_t>(changed_.size())) changed_[static_cast<size_t>(record)] = true;
}

PosterRecord PosterIndex::Record(int64_t number) const {
  return PosterRecord::Decode(
      std::string_view(bytes_).substr(static_cast<size_t>(number) * kRecord, kRecord));
}

void PosterIndex::WalkList(const std::function<void(const PosterRecord&)>& visit) const {
  if (sentinel_ < 0) ReadPastEnd();
  for (int64_t n = 0; n <= sentinel_; ++n) visit(Record(n));
}

std::vector<std::pair<uint64_t, uint64_t>> PosterIndex::Changes() const {
  std::vector<std::pair<uint64_t, uint64_t>> ranges;
  if (sentinel_ != first_sentinel_) {
    ranges.emplace_back(static_cast<uint64_t>(sentinel_) * kRecord, kRecord);
    ranges.emplace_back(static_cast<uint64_t>(first_sentinel_) * kRecord,
                        static_cast<uint64_t>(sentinel_ - first_sentinel_) * kRecord);
  }
  const int64_t known = static_cast<int64_t>(changed_.size());
  for (int64_t n = 0; n < known; ++n) {
    if (!changed_[static_cast<size_t>(n)]) continue;
    int64_t last = n;
    for (int64_t next = n + 1; next < known && next <= last + kJoinGap; ++next) {
      if (changed_[static_cast<size_t>(next)]) last = next;
    }
    ranges.emplace_back(static_cast<uint64_t>(n) * kRecord,
                        static_cast<uint64_t>(last - n + 1) * kRecord);
    n = last;
  }
  return ranges;
}

}  // namespace tolvane
