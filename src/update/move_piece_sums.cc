#include "update/move_piece_sums.h"

#include <algorithm>

#include "update/log_intake.h"

namespace tolvane {

using move_piece::kMarkerLength;
using move_piece::kSector;
static_assert(kEndMarkerLine.size() == kMarkerLength);

namespace {

// The entries of 16,384 pieces, 8 MiB of the log, a block.
constexpr size_t kBlock = move_piece::kEntry << 14;

}  // namespace

MovePieceSums::MovePieceSums(uint64_t marker)
    : first_end_(kSector - marker % kSector), stream_end_(kMarkerLength), carry_(kEndMarkerLine) {}

void MovePieceSums::Take(std::string_view bytes) {
  taken_ += bytes.size();
  stream_end_ += bytes.size();
  SumPieces(bytes, UINT64_MAX);
}

std::vector<std::string> MovePieceSums::Finish() {
  const uint64_t length = taken_ + kMarkerLength;
  stream_end_ += kMarkerLength;
  SumPieces(kEndMarkerLine, length);
  return std::move(entries_);
}

void MovePieceSums::SumPieces(std::string_view bytes, uint64_t length) {
  const uint64_t bytes_start = stream_end_ - bytes.size();
  // The carry holds the stream from the next piece's start up to BYTES.
  const uint64_t carry_start = bytes_start - carry_.size();
  for (;;) {
    const uint64_t start = PieceStart(next_piece_);
    if (start >= length) break;
    const uint64_t end = std::min(PieceStart(next_piece_ + 1), length);
    const uint64_t window_end = end + kMarkerLength;
    if (window_end > stream_end_) break;
    std::string_view window;
    if (start >= bytes_start) {
      window = bytes.substr(start - bytes_start, window_end - start);
    } else {
      window_.assign(carry_, start - carry_start);
      window_.append(bytes.substr(0, window_end - bytes_start));
      window = window_;
    }
    const uint64_t n = end - start;
    if (entries_.empty() || entries_.back().size() + move_piece::kEntry > kBlock) {
      entries_.emplace_back().reserve(kBlock);
    }
    AppendPieceEntry(window.substr(0, n), window.substr(kMarkerLength, n), entries_.back());
    ++next_piece_;
  }
  // What the next piece's window holds so far.
  const uint64_t start = std::min(PieceStart(next_piece_), stream_end_);
  if (start >= bytes_start) {
    carry_.assign(bytes.substr(start - bytes_start));
  } else {
    carry_.erase(0, start - carry_start);
    carry_.append(bytes);
  }
}

}  // namespace tolvane
