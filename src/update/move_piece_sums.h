// The journal's entries for the pieces of a marker move (move_pieces.h),
// summed from the harvested bytes as the harvest reads them: a first run
// need not read a backlog of hundreds of megabytes once more at its
// commit only to checksum it.
//
// The move's region, as it was, is the marker line followed by the
// harvested bytes; as the move leaves it, the harvested bytes followed by
// the marker line. So every piece as it was and as moved is a window of
// one stream, the marker line, the harvested bytes and the marker line
// again: a piece from its start, and moved, three bytes on. Each piece is
// summed as soon as the stream holds its window, from the bytes as they
// come where the window lies within them and from a copy of at most one
// sector where it spans two pieces of the stream.
//
// The entries are 2 % of the bytes summed; so that a run's memory does
// not follow the backlog, only the first pieces up to a bound are summed
// (128 MiB of the log), and the commit sums the rest from the log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "update/move_pieces.h"

namespace tolvane {

class MovePieceSums {
 public:
  // Pieces summed at most: 128 MiB of the log, 2.75 MiB of entries.
  static constexpr uint64_t kMostPieces = uint64_t{1} << 18;

  // For a move of the marker line at MARKER, which is "»" CR LF, over the
  // bytes behind it; at most MOST pieces are summed.
  explicit MovePieceSums(uint64_t marker, uint64_t most = kMostPieces);

  // The next bytes behind the marker line, in order from it.
  void Take(std::string_view bytes);
  // The bytes taken so far.
  uint64_t taken() const { return taken_; }
  // Whether the pieces summed are as many as are summed at most: the
  // bytes taken from now on are only counted.
  bool full() const { return next_piece_ >= most_; }
  // The entries of the first pieces, in order, once the TAKEN bytes are
  // all the move takes: of every piece, or of the first MOST when there
  // are more. Back to back in blocks, which are filled in turn and never
  // moved, so that the entries cost their own size and no more. Call once.
  std::vector<std::string> Finish();

 private:
  uint64_t PieceStart(uint64_t piece) const {
    return piece == 0 ? 0 : first_end_ + (piece - 1) * move_piece::kSector;
  }
  // Sums the pieces whose windows end at or in front of the stream's
  // END, with STREAM_END - BYTES.size() the stream position of BYTES;
  // the last piece is summed only once LENGTH, the region's, is known.
  void SumPieces(std::string_view bytes, uint64_t length);

  uint64_t first_end_;  // where the first piece ends, from the marker
  uint64_t most_;
  uint64_t taken_ = 0;       // bytes behind the marker line
  uint64_t stream_end_;      // of the stream held so far
  uint64_t next_piece_ = 0;  // the first piece not summed
  std::string carry_;        // the stream from the next piece's start
  std::string window_;       // a window put together from CARRY_ and new bytes
  std::vector<std::string> entries_;
};

}  // namespace tolvane
