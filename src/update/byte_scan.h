// Finding given bytes in a short text eight bytes at a time, on any
// processor: the line reader's tests for line ends, and those for the
// slashes of a date and the first letters of the action words, run over
// every harvested line and are most of a first run's work.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tolvane {

// The high bit of every byte of X that is zero, and no other bit.
inline uint64_t ZeroBytes(uint64_t x) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The high bit of every byte of WORD that equals BYTE.
inline uint64_t BytesEqual(uint64_t word, char byte) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  return ZeroBytes(word ^ (kOnes * static_cast<uint8_t>(byte)));
}

// Calls VISIT with the index of every byte of TEXT for which MATCH (a
// function of an eight-byte word giving BytesEqual-style flags) flags it,
// in order; VISIT returns false to stop. Bytes are taken little-endian,
// so the lowest flag is the first byte.
template <typename Match, typename Visit>
void ForEachFlaggedByte(std::string_view text, Match match, Visit visit) {
  // Bytes behind the text read as zero; they are never flagged as long
  // as MATCH looks for bytes other than zero.
  auto visit_flags = [&](size_t at, uint64_t flags) {
    while (flags != 0) {
      const size_t index = at + static_cast<size_t>(std::countr_zero(flags)) / 8;
      if (index >= text.size() || !visit(index)) return false;
      flags &= flags - 1;
    }
    return true;
  };
  size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    if (!visit_flags(at, match(word))) return;
  }
  if (at == text.size()) return;
  uint64_t word = 0;
  for (size_t i = at; i < text.size(); ++i) {
    word |= uint64_t{static_cast<uint8_t>(text[i])} << (8 * (i - at));
  }
  visit_flags(at, match(word));
}

}  // namespace tolvane
