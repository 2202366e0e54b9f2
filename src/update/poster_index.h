// TOLVANE.DAT for one update run, with an index of the names.
//
// The file is read once, in pieces, into an index of the listed names and
// their counts, up to the first sentinel; of the records behind it only
// those the run writes are kept as bytes, so stale records behind the
// sentinel cost no memory.
// Every merge of the tally works on that, and the changes are written back
// at the end (update_commit.h): the bytes of a changed range come from the
// file as read, with the new counts put in. So a list of 100,000 callers
// costs a few megabytes, not the whole file.
//
// The bytes come out exactly as the record-by-record operations of
// tests/support/post_count_file.h would leave them: FindPoster finds the first
// record of a name in front of the sentinel; AddToPoster saturates at the
// 16-bit limits; AppendPoster builds the new poster from the bytes of the
// sentinel record as FindPoster read it (name set, the bytes behind the
// name kept), writes it over the sentinel and writes the sentinel
// (kSentinelRecord) one record on. So stale records behind the sentinel stay, except the
// one right behind it, and a trailing part record is overwritten only
// when the list grows into it.
//
// A list without a sentinel: names that stand in it are found; a name
// that does not stops the run with I/O error 100 (read past the end),
// as the record-by-record search does at the end of the file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/large_array.h"
#include "store/poster_record.h"

namespace tolvane {

class PosterIndex {
 public:
  // Reads FILE, which must stay open as long as the index is used, in
  // pieces of RECORDS_PER_READ records. FILE_NAME names the file in
  // run-time error reports.
  PosterIndex(File& file, std::string file_name, size_t records_per_read = 1024);

  // FindPoster, then AddToPoster with COUNT or AppendPoster with COUNT.
  // Returns the poster's record number.
  int64_t Merge(std::string_view name, int count);
  // AddToPoster on a record that Merge returned.
  void Add(int64_t record, int count);

  // The number of the sentinel record; -1 when the list has none.
  int64_t sentinel() const { return sentinel_; }
  // The file as the changes leave it: LENGTH bytes from OFFSET.
  std::string Bytes(uint64_t offset, uint64_t length) const;
  uint64_t size() const { return std::max(file_size_, tail_start_ + tail_.size()); }

  // Hands the name and count of records 0 up to and including the
  // sentinel to VISIT; 100 when the list has no sentinel (before any
  // record is handed over).
  void WalkList(const std::function<void(std::string_view name, int16_t count)>& visit) const;
  // The same without the sentinel: the listed records only. A template,
  // so that a walk over a million posters calls VISIT inline.
  template <typename Visit>
  void ForEachListed(Visit&& visit) const {
    CheckWalkable();
    for (int64_t n = 0; n < sentinel_; ++n) visit(NameAt(n), counts_[static_cast<size_t>(n)]);
  }
  // Stops with 100, as a walk would, when the list has no sentinel.
  void CheckWalkable() const;

  // The byte ranges {offset, length} of the file that differ from the file
  // as read, in the order to write them: the new sentinel first, then the
  // new posters, then the changed counts. Empty when nothing changed.
  std::vector<std::pair<uint64_t, uint64_t>> Changes() const;

 private:
  void Load(uint64_t size, size_t records_per_read);
  PosterRecord Record(int64_t number) const;
  std::string_view NameAt(int64_t record) const {
    const char* p = names_.data() + name_offsets_[static_cast<size_t>(record)];
    return std::string_view(p + 1, static_cast<uint8_t>(p[0]));
  }
  // Adds NAME and COUNT to the packed list.
  void Pack(std::string_view name, int16_t count);
  // Packs a new poster and puts it in the table; HASH is that of NAME,
  // which no listed record has.
  void Index(int64_t record, std::string_view name, int16_t count, size_t hash);
  void Insert(int64_t record, size_t hash);
  // Puts a packed record in the table unless a record of its name is
  // there already (while the table is built, without growing it).
  void InsertFirst(int64_t record, size_t hash);
  int64_t Lookup(std::string_view name, size_t hash) const;  // -1 when absent
  void Grow();
  [[noreturn]] void ReadPastEnd() const;

  File& file_;
  // The records from the first sentinel on that the run writes (from
  // the end of the file when there is none): the sentinel as read, then
  // the new posters and the new sentinel.
  uint64_t file_size_ = 0;
  uint64_t tail_start_ = 0;
  std::string tail_;
  std::string file_name_;
  int64_t sentinel_ = -1;        // -1: no sentinel among the whole records
  int64_t first_sentinel_ = -1;  // the sentinel as read
  // Open addressing. A slot holds a record number plus one (0: empty)
  // and its name's hash, so most misses are told without reading the
  // record.
  struct Slot {
    uint32_t hash;
    int32_t entry;  // record + 1
  };
  LargeArray<Slot> slots_;
  size_t used_ = 0;
  std::vector<bool> changed_;  // records in front of the first sentinel with a new count
  // The listed records' names, length-prefixed, and counts, packed so a
  // lookup does not wander through the whole file in memory.
  LargeArray<char> names_;
  LargeArray<uint32_t> name_offsets_;
  LargeArray<int16_t> counts_;
};

}  // namespace tolvane
