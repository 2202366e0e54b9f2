// TOLVANE.DAT in memory for one update run, with an index of the names.
//
// The file is read once; every merge of the tally works on the bytes in
// memory and the result is written back at the end (update_commit.h).
// The bytes come out exactly as the record-by-record operations of
// store/post_count_file.h would leave them: FindPoster finds the first
// record of a name in front of the sentinel; AddToPoster saturates at the
// 16-bit limits; AppendPoster builds the new poster from the bytes of the
// sentinel record as FindPoster read it (name set, the bytes behind the
// name kept), writes it over the sentinel and the empty sentinel buffer
// one record on. So stale records behind the sentinel stay, except the
// one right behind it, and a trailing part record is overwritten only
// when the list grows into it.
//
// A list without a sentinel: names that stand in it are found; a name
// that does not stops the run with I/O error 100 (read past the end),
// as the record-by-record search does at the end of the file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/poster_record.h"

namespace tolvane {

class PosterIndex {
 public:
  // BYTES is the whole file; SENTINEL_BUFFER the program's sentinel
  // buffer (EndFlag is set to 1 when it is written); FILE_NAME names the
  // file in run-time error reports.
  PosterIndex(std::string bytes, const PosterRecord& sentinel_buffer, std::string file_name);

  // FindPoster, then AddToPoster with COUNT or AppendPoster with COUNT.
  // Returns the poster's record number.
  int64_t Merge(std::string_view name, int count);
  // AddToPoster on a record that Merge returned.
  void Add(int64_t record, int count);

  bool has_sentinel() const { return sentinel_ >= 0; }
  // The number of the sentinel record; requires has_sentinel().
  int64_t sentinel() const { return sentinel_; }
  const std::string& bytes() const;
  PosterRecord Record(int64_t number) const;

  // Hands records 0 up to and including the sentinel to VISIT; 100 when
  // the list has no sentinel (before any record is handed over).
  void WalkList(const std::function<void(const PosterRecord&)>& visit) const;
  // Stops with 100, as a walk would, when the list has no sentinel.
  void CheckWalkable() const;

  // The byte ranges {offset, length} of bytes() that differ from the file
  // as read, in the order to write them: the new sentinel first, then the
  // new posters, then the changed counts. Empty when nothing changed.
  std::vector<std::pair<uint64_t, uint64_t>> Changes() const;

 private:
  std::string_view NameAt(int64_t record) const;
  void Index(int64_t record, std::string_view name, int16_t count);
  void Insert(int64_t record);
  // Puts the counts kept aside back into the record bytes.
  void WriteCounts() const;
  int64_t Lookup(std::string_view name) const;  // -1 when absent
  void Grow();
  [[noreturn]] void ReadPastEnd() const;

  // The file's bytes; the counts of listed records are kept aside in
  // counts_ while the tally runs and written back when the bytes are read.
  mutable std::string bytes_;
  mutable bool counts_written_ = true;
  PosterRecord sentinel_buffer_;
  std::string file_name_;
  int64_t sentinel_ = -1;        // -1: no sentinel among the whole records
  int64_t first_sentinel_ = -1;  // the sentinel as read
  // Open addressing. A slot holds a record number (-1: empty) and its
  // name's hash, so most misses are told without reading the record.
  struct Slot {
    uint32_t hash = 0;
    int32_t record = -1;
  };
  std::vector<Slot> slots_;
  size_t used_ = 0;
  std::vector<bool> changed_;  // records in front of the first sentinel with a new count
  // The listed records' names, length-prefixed, and counts, packed so a
  // lookup does not wander through the whole file in memory.
  std::string names_;
  std::vector<uint32_t> name_offsets_;
  std::vector<int16_t> counts_;
};

}  // namespace tolvane
