// The pieces of a marker move as the update journal keeps them
// (update_journal.h): the region of the move split at the 512-byte
// boundaries of the file, and each piece's entry, its first three bytes
// as they were and the CRC-32C of the piece as it was and as the move
// leaves it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvane {

namespace move_piece {

inline constexpr uint64_t kSector = 512;
// The marker line the move takes from the region's front to its end.
inline constexpr size_t kMarkerLength = 3;
// An entry: the old bytes (the move overwrites them with bytes of the
// next piece), then the two CRCs.
inline constexpr size_t kOldBytes = 3;
inline constexpr size_t kOldCrc = kOldBytes;
inline constexpr size_t kMovedCrc = kOldBytes + 4;
inline constexpr size_t kEntry = kOldBytes + 8;

}  // namespace move_piece

// The region a move of the marker line at MARKER over HARVESTED bytes
// rewrites, split at the sector boundaries of the file. Positions count
// from the marker.
class MovePieces {
 public:
  MovePieces(uint64_t marker, uint64_t harvested)
      : length_(harvested + move_piece::kMarkerLength),
        first_end_(move_piece::kSector - marker % move_piece::kSector) {}

  uint64_t length() const { return length_; }
  uint64_t count() const {
    return length_ <= first_end_
               ? 1
               : 1 + (length_ - first_end_ + move_piece::kSector - 1) / move_piece::kSector;
  }
  uint64_t start(uint64_t piece) const {
    return piece == 0 ? 0 : first_end_ + (piece - 1) * move_piece::kSector;
  }
  uint64_t end(uint64_t piece) const { return piece + 1 == count() ? length_ : start(piece + 1); }

 private:
  uint64_t length_;
  uint64_t first_end_;
};

// Appends to OUT the entry of a piece that held OLD and holds MOVED once
// moved (as long as OLD).
void AppendPieceEntry(std::string_view old_piece, std::string_view moved_piece, std::string& out);
// The same from the CRCs of both, summed already.
void AppendPieceEntry(std::string_view old_piece, uint32_t old_crc, uint32_t moved_crc,
                      std::string& out);

}  // namespace tolvane
