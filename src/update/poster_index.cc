#include "update/poster_index.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/coding.h"
#include "platform/program_stop.h"
#include "platform/read_buffer.h"

namespace tolvane {

namespace {

constexpr size_t kRecord = PosterRecord::kSize;
constexpr size_t kCountOffset = PosterRecord::kCountOffset;
constexpr size_t kFlagOffset = PosterRecord::kEndFlagOffset;
// Changed records this close together are written as one range: the
// records between them go back unchanged, and the write count stays low.
constexpr int64_t kJoinGap = 8;

// A name's hash, eight bytes at a time: names are short, and the
// standard library's byte-by-byte hash was a tenth of a daily run over a
// list of 1,000,000 posters. Both halves are used, the low bits for the
// slot and the high ones for the tag, so the end mixes them well.
size_t Hash(std::string_view name) {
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
  return static_cast<size_t>(h);
}

size_t At(int64_t record) { return static_cast<size_t>(record) * kRecord; }

}  // namespace

PosterIndex::PosterIndex(File& file, std::string file_name, size_t records_per_read)
    : file_(file), file_name_(std::move(file_name)) {
  Load(file.Size(), records_per_read);
}

void PosterIndex::Load(uint64_t size, size_t records_per_read) {
  const auto records = static_cast<size_t>(size / kRecord);
  // Room for every record the file can hold: only what the list fills
  // is ever touched, however many records stand behind the sentinel, and
  // nothing is copied as the list is read. The names get room for the
  // usual length (a longer list of them moves once or twice): room far
  // beyond what they fill would be backed by huge pages all the same.
  constexpr size_t kUsualNameRoom = 24;
  counts_.Reserve(records);
  name_offsets_.Reserve(records);
  names_.Reserve(records * kUsualNameRoom);
  LargeArray<size_t> hashes(records);  // of every listed record, for the table

  // FindPoster compares up to the sentinel, or all records.
  const auto per_read = static_cast<int64_t>(std::max<size_t>(records_per_read, 1));
  ReadBuffer buffer(At(per_read));
  for (int64_t n = 0; n < static_cast<int64_t>(records) && sentinel_ < 0;) {
    const int64_t batch = std::min(static_cast<int64_t>(records) - n, per_read);
    file_.ReadExactly(At(n), buffer.data(), At(batch));
    for (int64_t i = 0; i < batch; ++i, ++n) {
      const char* p = buffer.data() + At(i);
      if (p[kFlagOffset] != 0) {
        sentinel_ = n;
        break;
      }
      const std::string_view name(p + 1, static_cast<uint8_t>(p[0]));
      hashes.PushBack(Hash(name));
      Pack(name, DecodeInt16(p + kCountOffset));
    }
  }
  // The table, sized once from the list: every listed record in order,
  // each name's first record only (FindPoster finds the first; a later
  // one is listed all the same). The slots a piece of a big list lands
  // in are fetched ahead, so that the inserts do not wait for memory one
  // after the other.
  size_t capacity = 16;
  while (capacity < 2 * hashes.size() + 2) capacity *= 2;
  slots_.Resize(capacity);
  constexpr size_t kAhead = 16;
  const size_t mask = capacity - 1;
  for (size_t n = 0; n < hashes.size(); ++n) {
    if (n + kAhead < hashes.size()) __builtin_prefetch(&slots_[hashes[n + kAhead] & mask]);
    InsertFirst(static_cast<int64_t>(n), hashes[n]);
  }
  first_sentinel_ = sentinel_;
  changed_.assign(counts_.size(), false);
  // Of the part from the sentinel on, only the sentinel record is kept:
  // new posters go over it and the records behind it, which are never
  // read, however many there are.
  file_size_ = size;
  tail_start_ = sentinel_ >= 0 ? At(sentinel_) : size;
  tail_.resize(static_cast<size_t>(std::min<uint64_t>(kRecord, size - tail_start_)));
  file_.ReadExactly(tail_start_, tail_.data(), tail_.size());
}

void PosterIndex::Pack(std::string_view name, int16_t count) {
  name_offsets_.PushBack(static_cast<uint32_t>(names_.size()));
  const char length = static_cast<char>(name.size());
  names_.Append(&length, 1);
  names_.Append(name.data(), name.size());
  counts_.PushBack(count);
}

void PosterIndex::InsertFirst(int64_t record, size_t hash) {
  const auto tag = static_cast<uint32_t>(hash >> 32);
  const std::string_view name = NameAt(record);
  const size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  for (; slots_[i].entry != 0; i = (i + 1) & mask) {
    if (slots_[i].hash == tag && NameAt(slots_[i].entry - 1) == name) return;
  }
  slots_[i] = Slot{tag, static_cast<int32_t>(record + 1)};
  ++used_;
}

void PosterIndex::Index(int64_t record, std::string_view name, int16_t count, size_t hash) {
  Pack(name, count);
  Insert(record, hash);
}

int64_t PosterIndex::Lookup(std::string_view name, size_t hash) const {
  const auto tag = static_cast<uint32_t>(hash >> 32);
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.entry == 0) return -1;
    if (slot.hash == tag && NameAt(slot.entry - 1) == name) return slot.entry - 1;
  }
}

void PosterIndex::Insert(int64_t record, size_t hash) {
  if (2 * (used_ + 1) > slots_.size()) Grow();
  const size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  while (slots_[i].entry != 0) i = (i + 1) & mask;
  slots_[i] = Slot{static_cast<uint32_t>(hash >> 32), static_cast<int32_t>(record + 1)};
  ++used_;
}

void PosterIndex::Grow() {
  LargeArray<Slot> old = std::move(slots_);
  slots_ = LargeArray<Slot>();
  slots_.Resize(old.size() * 2);
  used_ = 0;
  for (size_t i = 0; i < old.size(); ++i) {
    const int32_t entry = old[i].entry;
    if (entry != 0) Insert(entry - 1, Hash(NameAt(entry - 1)));
  }
}

void PosterIndex::ReadPastEnd() const {
  throw ProgramStop::RuntimeError(dos::kReadPastEnd, "reading " + file_name_);
}

int64_t PosterIndex::Merge(std::string_view name, int count) {
  const size_t hash = Hash(name);
  const int64_t found = Lookup(name, hash);
  if (found >= 0) {
    Add(found, count);
    return found;
  }
  if (sentinel_ < 0) ReadPastEnd();
  // The new poster is built on the sentinel record as it was read (its
  // count is not kept aside: it is not a listed record).
  const int64_t p = sentinel_;
  const size_t at = At(p) - tail_start_;
  PosterRecord poster = PosterRecord::Decode(std::string_view(tail_).substr(at, kRecord));
  poster.name.set(name);
  poster.post_count = AddCounts(0, count);
  poster.end_flag = 0;
  const size_t end = at + 2 * kRecord;
  if (tail_.size() < end) {
    // Half as much again, not twice: a first run that adds thousands of
    // callers keeps its peak memory near one and a half file sizes.
    if (tail_.capacity() < end)
      tail_.reserve(std::max(end, tail_.capacity() + tail_.capacity() / 2));
    tail_.resize(end, '\0');
  }
  static const std::string kSentinelBytes = kSentinelRecord.Encode();
  std::copy(kSentinelBytes.begin(), kSentinelBytes.end(),
            tail_.begin() + static_cast<ptrdiff_t>(at + kRecord));
  const std::string record = poster.Encode();
  std::copy(record.begin(), record.end(), tail_.begin() + static_cast<ptrdiff_t>(at));
  sentinel_ = p + 1;
  const std::string stored = poster.name.value();  // NAME cut to the field, as it is listed
  Index(p, stored, poster.post_count, stored == name ? hash : Hash(stored));
  return p;
}

void PosterIndex::Add(int64_t record, int count) {
  int16_t& total = counts_[static_cast<size_t>(record)];
  const int16_t new_total = AddCounts(total, count);
  if (new_total == total) return;
  total = new_total;
  if (record < static_cast<int64_t>(changed_.size())) {
    changed_[static_cast<size_t>(record)] = true;
  } else {
    // A new poster: its bytes are all in memory.
    EncodeInt16(tail_.data() + (At(record) - tail_start_) + kCountOffset, new_total);
  }
}

std::string PosterIndex::Bytes(uint64_t offset, uint64_t length) const {
  std::string bytes(static_cast<size_t>(length), '\0');
  const uint64_t end = offset + length;
  if (offset < tail_start_) {
    file_.ReadExactly(offset, bytes.data(),
                      static_cast<size_t>(std::min(end, tail_start_) - offset));
    // The new counts of the records in front of the tail.
    const auto known = static_cast<int64_t>(changed_.size());
    for (auto n = static_cast<int64_t>(offset / kRecord); n < known && At(n) < end; ++n) {
      if (!changed_[static_cast<size_t>(n)]) continue;
      char count[2];
      EncodeInt16(count, counts_[static_cast<size_t>(n)]);
      for (size_t i = 0; i < 2; ++i) {
        const uint64_t at = At(n) + kCountOffset + i;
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

PosterRecord PosterIndex::Record(int64_t number) const {
  return PosterRecord::Decode(Bytes(At(number), kRecord));
}

void PosterIndex::CheckWalkable() const {
  if (sentinel_ < 0) ReadPastEnd();
}

void PosterIndex::WalkList(
    const std::function<void(std::string_view name, int16_t count)>& visit) const {
  ForEachListed(visit);
  const PosterRecord sentinel = Record(sentinel_);
  visit(sentinel.name.value(), sentinel.post_count);
}

std::vector<std::pair<uint64_t, uint64_t>> PosterIndex::Changes() const {
  std::vector<std::pair<uint64_t, uint64_t>> ranges;
  if (sentinel_ != first_sentinel_) {
    ranges.emplace_back(At(sentinel_), kRecord);
    ranges.emplace_back(At(first_sentinel_), At(sentinel_ - first_sentinel_));
  }
  const int64_t known = static_cast<int64_t>(changed_.size());
  for (int64_t n = 0; n < known; ++n) {
    if (!changed_[static_cast<size_t>(n)]) continue;
    int64_t last = n;
    for (int64_t next = n + 1; next < known && next <= last + kJoinGap; ++next) {
      if (changed_[static_cast<size_t>(next)]) last = next;
    }
    ranges.emplace_back(At(n), At(last - n + 1));
    n = last;
  }
  return ranges;
}

}  // namespace tolvane
