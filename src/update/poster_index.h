// TOLVANE.DAT for one update run: the day's merges, then one pass over
// the file that finds the records they change.
//
// The tally merges its callers into a table of the day's names
// (day_callers.h); then Settle reads the file once, in pieces, up to the
// first sentinel, looks each record's name up in that table and hands
// every listed record's name and count, as the run leaves it, to the
// caller (the display chain's ranking is kept from there). Of the file
// only the changed counts and the records from the sentinel on that the
// run writes are kept, so a list of a million posters costs what the
// day's callers cost, not what the list holds. The changes are written
// back at the end (update_commit.h): the bytes of a changed range come
// from the file as read, with the new counts put in.
//
// The bytes come out exactly as the record-by-record operations of
// tests/support/post_count_file.h would leave them, merge by merge:
// FindPoster finds the first record of a name in front of the sentinel;
// AddToPoster saturates at the 16-bit limits; AppendPoster builds the new
// poster from the bytes of the sentinel record as FindPoster read it
// (name set, the bytes behind the name kept), writes it over the sentinel
// and writes the sentinel (kSentinelRecord) one record on. So new posters
// stand in the order the tally first merged them; stale records behind
// the sentinel stay, except the one right behind it, and a trailing part
// record is overwritten only when the list grows into it.
//
// A list without a sentinel: names that stand in it are counted; a name
// that does not stops the run with I/O error 100 (read past the end),
// as the record-by-record search does at the end of the file; here that
// is known, and reported, once the pass has read the whole file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/coding.h"
#include "platform/file_system.h"
#include "platform/read_buffer.h"
#include "store/poster_record.h"
#include "update/day_callers.h"

namespace tolvane {

class PosterIndex {
 public:
  static constexpr size_t kRecordsPerRead = 1024;

  // FILE must stay open as long as the index is used; Settle reads it in
  // pieces of RECORDS_PER_READ records. FILE_NAME names the file in
  // run-time error reports.
  PosterIndex(File& file, std::string file_name, size_t records_per_read = kRecordsPerRead);

  // Before Settle, the tally's side. Merge: FindPoster, then AddToPoster
  // with COUNT or AppendPoster with COUNT; returns the poster for Add.
  // Add: AddToPoster on a poster that Merge returned. COUNT is 0 or more.
  int64_t Merge(std::string_view name, int count);
  void Add(int64_t poster, int count);

  // The pass over the file, once the tally is done. VISIT gets the name
  // and count of every listed record, in list order, as the run leaves
  // it: the records in front of the sentinel, then the new posters (not
  // the sentinel). Stops with 100 when a new poster meets a list without
  // a sentinel.
  template <typename Visit>
  void Settle(Visit&& visit);
  void Settle() {
    Settle([](std::string_view, int16_t) {});
  }

  // After Settle, the result's side.
  // The number of the sentinel record; -1 when the list has none.
  int64_t sentinel() const { return sentinel_; }
  // The file as the changes leave it: LENGTH bytes from OFFSET.
  std::string Bytes(uint64_t offset, uint64_t length) const;
  uint64_t size() const { return std::max(file_size_, tail_start_ + tail_.size()); }

  // Hands the name and count of records 0 up to and including the
  // sentinel to VISIT, reading the file once more; 100 when the list has
  // no sentinel (before any record is handed over).
  void WalkList(const std::function<void(std::string_view name, int16_t count)>& visit) const;
  // Stops with 100, as a walk would, when the list has no sentinel.
  void CheckWalkable() const;

  // The byte ranges {offset, length} of the file that differ from the file
  // as read, in the order to write them: the new sentinel first, then the
  // new posters, then the changed counts. Empty when nothing changed.
  std::vector<std::pair<uint64_t, uint64_t>> Changes() const;

 private:
  static constexpr size_t kRecord = PosterRecord::kSize;
  static constexpr size_t At(int64_t record) { return static_cast<size_t>(record) * kRecord; }

  // The next piece of the pass; the number of whole records read into
  // buffer_, 0 at the end of the file.
  size_t ReadPiece();
  // Record NUMBER, named NAME, holding COUNT, whose name the day's table
  // may hold: its count as the run leaves it.
  int16_t MatchListed(int64_t number, std::string_view name, int16_t count);
  // The sentinel: record NUMBER, whose bytes are at RECORD.
  void FoundSentinel(const char* record, int64_t number);
  // Appends the callers no listed record has, in the order met.
  void AppendNewPosters();
  [[noreturn]] void ReadPastEnd() const;

  File& file_;
  std::string file_name_;
  size_t records_per_read_;
  uint64_t file_size_;
  DayCallers callers_;
  bool settled_ = false;

  // The pass.
  ReadBuffer buffer_;
  int64_t read_ = 0;              // records read so far
  std::vector<int64_t> records_;  // by caller: the record it counts on; -1 none yet

  // The result. The records from the first sentinel on that the run
  // writes (from the end of the file when there is none): the sentinel as
  // read, then the new posters and the new sentinel.
  uint64_t tail_start_ = 0;
  std::string tail_;
  int64_t sentinel_ = -1;        // -1: no sentinel among the whole records
  int64_t first_sentinel_ = -1;  // the sentinel as read
  struct Changed {
    int64_t record;
    int16_t count;
  };
  std::vector<Changed> changed_;  // records in front of the first sentinel, in order
};

template <typename Visit>
void PosterIndex::Settle(Visit&& visit) {
  callers_.BuildFilter();
  records_.assign(callers_.size(), -1);
  for (size_t records; sentinel_ < 0 && (records = ReadPiece()) > 0;) {
    const char* p = buffer_.data();
    const int64_t first = read_ - static_cast<int64_t>(records);
    for (size_t i = 0; i < records; ++i, p += kRecord) {
      if (p[PosterRecord::kEndFlagOffset] != 0) {
        FoundSentinel(p, first + static_cast<int64_t>(i));
        break;
      }
      const std::string_view name(p + 1, static_cast<uint8_t>(p[0]));
      int16_t count = DecodeInt16(p + PosterRecord::kCountOffset);
      if (callers_.MayHold(p)) count = MatchListed(first + static_cast<int64_t>(i), name, count);
      visit(name, count);
    }
  }
  AppendNewPosters();
  for (int64_t n = first_sentinel_; n < sentinel_; ++n) {
    const char* p = tail_.data() + (At(n) - tail_start_);
    visit(std::string_view(p + 1, static_cast<uint8_t>(p[0])),
          DecodeInt16(p + PosterRecord::kCountOffset));
  }
}

}  // namespace tolvane
