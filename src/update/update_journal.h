// The update run's journal, TOLVANE.JNL in the board directory: what a
// run is about to change in MOTLEY.LOG and TOLVANE.DAT, made durable
// before either file is touched, so that a run stopped at any moment
// (power loss, kill -9) is finished by the next one.
//
// Format, all integers little-endian:
//
//   "TOLVJNL2"                       magic and version, 8 bytes
//   entries, each a tag byte:
//     'P' u64 marker, u64 n, pieces     the marker moves in place: the n
//                                       harvested bytes behind "»" CR LF
//                                       go to MARKER and "»" CR LF behind
//                                       them (see below)
//     'R' u64 scratch, u64 copied       MOTLEY.NEW replaces MOTLEY.LOG; its
//                                       first SCRATCH bytes stand for the
//                                       log's first COPIED bytes
//     'D' u64 offset, u64 n, n bytes    n bytes of TOLVANE.DAT at OFFSET
//   'E' u32 crc                      CRC-32C of every byte in front of it
//
// The marker's move rewrites the region of n + 3 bytes from MARKER: each
// byte takes the value that stood three bytes further on, and the last
// three become "»" CR LF. The journal does not copy the region. It splits
// it at the 512-byte boundaries of the file, the sectors a disk writes
// whole or not at all, and keeps 11 bytes for each piece: its first three
// bytes as they were (the move overwrites them with bytes of the next
// piece), and the CRC-32C of the piece as it was and as the move leaves
// it. After a stop, whichever of the writes reached the disk and however
// they were torn, each piece is moved already or as it was, and its
// checksum tells which. A piece as it was holds the bytes it must take
// from its fourth byte on; the last three are the next piece's first
// three as they were, which the journal kept (or, at the region's end,
// the marker line). So the move is finished from what is on disk. A piece
// that is neither means the log is not the one the journal was written
// for, and the log is left alone.
//
// The first format, "TOLVJNL1", which an older build may have left, has
// the same 'R' and 'D' entries, 'M' u64 marker, u64 n, n bytes (the
// harvested bytes themselves) for the marker's move, and the zip CRC-32
// at its end. Such a journal is still applied, so that a run of a build
// that wrote it is finished by this one.
//
// A journal that does not end in a matching 'E' was never complete, so
// nothing of it was applied: it is thrown away. Applying a journal again
// changes nothing, so a stop while it is applied is harmless too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/file_system.h"
#include "store/board_files.h"
#include "update/checksum.h"
#include "update/move_pieces.h"
#include "update/run_in_parallel.h"

namespace tolvane {

// The entries, one type for each tag. Positions in the journal say where
// an entry's own bytes lie, behind its head.

// 'P': the HARVESTED bytes behind the marker line at MARKER move to
// MARKER, in place; the entries of the region's pieces lie at PIECES.
struct MarkerMoveEntry {
  uint64_t marker = 0;
  uint64_t harvested = 0;
  uint64_t pieces = 0;
  bool operator==(const MarkerMoveEntry&) const = default;
};

// 'M', the first format's move: the same, with the harvested bytes
// themselves at BYTES.
struct FirstFormatMoveEntry {
  uint64_t marker = 0;
  uint64_t harvested = 0;
  uint64_t bytes = 0;
  bool operator==(const FirstFormatMoveEntry&) const = default;
};

// 'R': MOTLEY.NEW replaces MOTLEY.LOG; its first SCRATCH_LENGTH bytes
// stand for the log's first COPIED_TO bytes.
struct LogReplacementEntry {
  uint64_t scratch_length = 0;
  uint64_t copied_to = 0;
  bool operator==(const LogReplacementEntry&) const = default;
};

// 'D': LENGTH bytes of TOLVANE.DAT at OFFSET, which lie at BYTES.
struct PostCountEntry {
  uint64_t offset = 0;
  uint64_t length = 0;
  uint64_t bytes = 0;
  bool operator==(const PostCountEntry&) const = default;
};

using JournalEntry =
    std::variant<MarkerMoveEntry, FirstFormatMoveEntry, LogReplacementEntry, PostCountEntry>;

class JournalWriter {
 public:
  // THREADS read and check the log of a big marker move at once.
  explicit JournalWriter(File& journal, size_t threads = ReadingThreads());

  // The harvested bytes FROM to TO of LOG, to go to MARKER. LOG is read
  // from several threads at once when the move is big.
  void AddMarkerMove(uint64_t marker, File& log, uint64_t from, uint64_t to);
  // The same for HARVESTED bytes whose pieces' entries were summed
  // already (PIECE_ENTRIES, move_piece_sums.h).
  void AddMarkerMove(uint64_t marker, uint64_t harvested,
                     const std::vector<std::string>& piece_entries);
  void AddLogReplacement(uint64_t scratch_length, uint64_t copied_to);
  void AddPostCountBytes(uint64_t offset, std::string_view bytes);
  // Writes the end with the checksum and syncs the journal.
  void Finish();

  const std::vector<JournalEntry>& entries() const { return entries_; }

 private:
  void Put(std::string_view bytes);
  // Puts an entry's tag and its two numbers; returns where the entry's
  // own bytes will lie.
  uint64_t PutHead(char tag, uint64_t first, uint64_t second);
  void Flush();
  // Starts the disk on what is written, so that Finish's sync of a big
  // journal has less to wait for; a small one is left to the sync.
  void StartWriteback();

  File& journal_;
  size_t threads_;
  std::string buffer_;
  uint64_t offset_ = 0;   // of buffer_[0]
  uint64_t started_ = 0;  // the writeback is started up to here
  Crc32cSum crc_;
  std::vector<JournalEntry> entries_;
};

// The entries of a complete journal of either format; nullopt when it is
// not complete.
std::optional<std::vector<JournalEntry>> ReadJournal(File& journal);

// Whether ENTRIES, read from JOURNAL, fit the files as they stand;
// otherwise what does not, in words. A change fits when it lies within its
// file, or, for TOLVANE.DAT, when the changes together extend the file
// without a gap by whole 259-byte records whose last is the list's new
// sentinel, as the journal holds them (new posters extend the list, the
// sentinel behind them). A file that is missing bounds nothing: applying
// leaves it alone. Anything else (a change far behind the end would make
// a huge sparse file; a journal with holes, whose apparent size can be
// anything, holds zeros and no sentinel there) is a journal that was not
// written for these files.
std::optional<std::string> OutOfBounds(FileSystem& files, File& journal,
                                       const std::vector<JournalEntry>& entries);

enum class JournalState {
  kJustWritten,  // by this run, which has changed nothing yet
  kLeftByAStop,  // by a run that stopped, at any point after its commit
};

// Carries out ENTRIES (read from JOURNAL). A log or post-count file that
// is missing, or a log whose bytes are neither the old nor the new ones
// where the marker moves, is left alone. A marker move is written in one
// call when it fits a buffer of 8 MiB, so that no kill falls between the
// lines and the marker.
// HELD, when given, holds the bytes of each 'D' entry at its index, as
// the run that wrote the journal still has them: they are written from
// there instead of being read back from the journal.
void ApplyJournal(FileSystem& files, File& journal, const std::vector<JournalEntry>& entries,
                  JournalState state, const std::vector<std::string>* held = nullptr);

}  // namespace tolvane
