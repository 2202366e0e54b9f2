/*
 * Cuts the stream of marker line, harvested bytes and marker line into pieces and appends a
 * checksum entry for each. The constructor puts the first marker line into the carry, Take feeds
 * bytes in file order, and Finish adds the closing marker line and hands the entries over. Both
 * feed SumPieces, which sums the pieces whose windows are complete and carries the rest to the
 * next call.
 */
#include "update/move_piece_sums.h"

#include <algorithm>

#include "update/checksum.h"
#include "update/log_intake.h"

namespace tolvane {

using move_piece::kMarkerLength;
using move_piece::kSector;
static_assert(kEndMarkerLine.size() == kMarkerLength);

namespace {

// The entries of 16,384 pieces, 8 MiB of the log, a block.
constexpr size_t kBlock = move_piece::kEntry << 14;

}  // namespace

// A marker at 1000 stands 488 bytes into its sector, so the first piece has 24 bytes; a marker at
// 1024 gives a whole 512.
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
  auto block = [this]() -> std::string& {
    if (entries_.empty() || entries_.back().size() + move_piece::kEntry > kBlock) {
      entries_.emplace_back().reserve(kBlock);
    }
    return entries_.back();
  };
  for (;;) {
    const uint64_t start = PieceStart(next_piece_);
    if (start >= length) break;
    const uint64_t end = std::min(PieceStart(next_piece_ + 1), length);
    const uint64_t window_end = end + kMarkerLength;
    if (window_end > stream_end_) break;
    // Two whole sectors within BYTES, most of a backlog: four sums at once.
    const uint64_t second_end = std::min(PieceStart(next_piece_ + 2), length);
    // The length tests keep a short first or last piece out of this path. Both windows together
    // are 1027 bytes, two sectors and the three bytes the second moved piece reaches beyond them.
    if (start >= bytes_start && end - start == kSector && second_end - end == kSector &&
        second_end + kMarkerLength <= stream_end_) {
      const std::string_view two = bytes.substr(start - bytes_start, 2 * kSector + kMarkerLength);
      const std::string_view texts[4] = {two.substr(0, kSector), two.substr(kMarkerLength, kSector),
                                         two.substr(kSector, kSector),
                                         two.substr(kSector + kMarkerLength, kSector)};
      uint32_t crcs[4];
      Crc32cFour(texts, crcs);
      AppendPieceEntry(texts[0], crcs[0], crcs[1], block());
      AppendPieceEntry(texts[2], crcs[2], crcs[3], block());
      next_piece_ += 2;
      continue;
    }
    std::string_view window;
    if (start >= bytes_start) {
      window = bytes.substr(start - bytes_start, window_end - start);
    } else {
      // A piece left from an earlier call has its window's end behind bytes_start, so the length
      // taken from BYTES cannot wrap.
      window_.assign(carry_, start - carry_start);
      window_.append(bytes.substr(0, window_end - bytes_start));
      window = window_;
    }
    const uint64_t n = end - start;
    AppendPieceEntry(window.substr(0, n), window.substr(kMarkerLength, n), block());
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
