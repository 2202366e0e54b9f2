// The update run's journal, TOLVANE.JNL in the board directory: what a
// run is about to change in MOTLEY.LOG and TOLVANE.DAT, made durable
// before either file is touched, so that a run stopped at any moment
// (power loss, kill -9) is finished by the next one.
//
// Format, all integers little-endian:
//
//   "TOLVJNL1"                       magic and version, 8 bytes
//   entries, each a tag byte:
//     'M' u64 marker, u64 n, n bytes    the marker moves in place: the n
//                                       harvested bytes go to MARKER and
//                                       "»" CR LF behind them
//     'R' u64 scratch, u64 copied       MOTLEY.NEW replaces MOTLEY.LOG; its
//                                       first SCRATCH bytes stand for the
//                                       log's first COPIED bytes
//     'D' u64 offset, u64 n, n bytes    n bytes of TOLVANE.DAT at OFFSET
//   'E' u32 crc                      CRC-32 of every byte in front of it
//
// A journal that does not end in a matching 'E' was never complete, so
// nothing of it was applied: it is thrown away. Applying a journal again
// changes nothing, so a stop while it is applied is harmless too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "store/board_files.h"
#include "update/checksum.h"

namespace tolvane {

struct JournalEntry {
  char tag = 0;
  uint64_t first = 0;   // 'M' marker, 'R' scratch length, 'D' offset
  uint64_t second = 0;  // 'M' and 'D' byte count, 'R' bytes copied
  uint64_t data = 0;    // 'M' and 'D': where the bytes lie in the journal
};

class JournalWriter {
 public:
  explicit JournalWriter(File& journal);

  // The harvested bytes FROM to TO of LOG, to go to MARKER.
  void AddMarkerMove(uint64_t marker, File& log, uint64_t from, uint64_t to);
  void AddLogReplacement(uint64_t scratch_length, uint64_t copied_to);
  void AddPostCountBytes(uint64_t offset, std::string_view bytes);
  // Writes the end with the checksum and syncs the journal.
  void Finish();

  const std::vector<JournalEntry>& entries() const { return entries_; }

 private:
  void Put(std::string_view bytes);
  void PutHead(char tag, uint64_t first, uint64_t second);
  void Flush();

  File& journal_;
  std::string buffer_;
  uint64_t offset_ = 0;  // of buffer_[0]
  Crc32 crc_;
  std::vector<JournalEntry> entries_;
};

// The entries of a complete journal; nullopt when it is not complete.
std::optional<std::vector<JournalEntry>> ReadJournal(File& journal);

// Whether ENTRIES fit the files as they stand; otherwise what does not,
// in words. A change fits when it lies within its file, or, for
// TOLVANE.DAT, when the changes together extend the file without a gap
// by no more than JOURNAL_SIZE, the journal's own byte count (new
// posters extend it). A file that is missing bounds nothing: applying
// leaves it alone. Anything else (a change far behind the end would make
// a huge sparse file) is a journal that was not written for these files.
std::optional<std::string> OutOfBounds(FileSystem& files, const std::vector<JournalEntry>& entries,
                                       uint64_t journal_size);

// Carries out ENTRIES (read from JOURNAL). A log or post-count file that
// is missing, or a log whose bytes are neither the old nor the new ones
// where the marker moves, is left alone.
void ApplyJournal(FileSystem& files, File& journal, const std::vector<JournalEntry>& entries);

}  // namespace tolvane
