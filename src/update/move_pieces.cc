/*
 * Packs a piece's first old bytes and two CRCs into an 11-byte entry; the first overload computes
 * the CRCs and passes them to the second.
 */
#include "update/move_pieces.h"

#include "platform/coding.h"
#include "update/checksum.h"

namespace tolvane {

void AppendPieceEntry(std::string_view old_piece, std::string_view moved_piece, std::string& out) {
  uint32_t old_crc = 0;
  uint32_t moved_crc = 0;
  Crc32cPair(old_piece, moved_piece, &old_crc, &moved_crc);
  AppendPieceEntry(old_piece, old_crc, moved_crc, out);
}

void AppendPieceEntry(std::string_view old_piece, uint32_t old_crc, uint32_t moved_crc,
                      std::string& out) {
  // Zeroed because a piece can be shorter than three bytes: a marker at 1022 leaves a first piece
  // of two.
  char entry[move_piece::kEntry] = {};
  old_piece.substr(0, move_piece::kOldBytes).copy(entry, move_piece::kOldBytes);
  EncodeFixed32(entry + move_piece::kOldCrc, old_crc);
  EncodeFixed32(entry + move_piece::kMovedCrc, moved_crc);
  out.append(entry, sizeof entry);
}

}  // namespace tolvane
