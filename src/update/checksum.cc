/*
 * Computes two different checksums. CRC-32 is left to zlib; CRC-32C is worked out here, by the
 * processor's instruction when a run-time test finds it and otherwise by a table built at compile
 * time. The CRC-32C register is held inverted while bytes run through it and inverted back for the
 * caller. The pair and four-text forms fall back to single calls when lengths differ or the
 * instruction is absent.
 */
#include "update/checksum.h"

#include <zlib.h>

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace tolvane {

namespace {

constexpr uint32_t kCastagnoli = 0x82F63B78u;  // reflected

// Entry n is what eight single-bit steps make of byte n, low bit first. For n = 0x80, seven plain
// shifts bring the bit down to 1 and the eighth step gives 0x82F63B78.
constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? kCastagnoli ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

uint32_t TableUpdate(uint32_t state, const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    state = kTable[(state ^ static_cast<uint8_t>(p[i])) & 0xFF] ^ (state >> 8);
  return state;
}

#if defined(__x86_64__)
// Takes and returns the raw register, as TableUpdate does. Whole words go first, then up to seven
// single bytes: 13 bytes take one word and five bytes. P may have any alignment, hence the memcpy.
__attribute__((target("sse4.2"))) uint32_t InstructionUpdate(uint32_t state, const char* p,
                                                             size_t n) {
  uint64_t wide = state;
  while (n >= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    wide = _mm_crc32_u64(wide, word);
    p += 8;
    n -= 8;
  }
  // The instruction leaves the upper 32 bits zero, so nothing is lost.
  auto narrow = static_cast<uint32_t>(wide);
  while (n > 0) {
    narrow = _mm_crc32_u8(narrow, static_cast<uint8_t>(*p));
    ++p;
    --n;
  }
  return narrow;
}

__attribute__((target("sse4.2"))) void InstructionPair(const char* x, const char* y, size_t n,
                                                       uint32_t* crc_x, uint32_t* crc_y) {
  uint64_t a = 0xFFFFFFFFu;
  uint64_t b = 0xFFFFFFFFu;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t wx;
    uint64_t wy;
    std::memcpy(&wx, x + i, 8);
    std::memcpy(&wy, y + i, 8);
    a = _mm_crc32_u64(a, wx);
    b = _mm_crc32_u64(b, wy);
  }
  auto na = static_cast<uint32_t>(a);
  auto nb = static_cast<uint32_t>(b);
  for (; i < n; ++i) {
    na = _mm_crc32_u8(na, static_cast<uint8_t>(x[i]));
    nb = _mm_crc32_u8(nb, static_cast<uint8_t>(y[i]));
  }
  *crc_x = ~na;
  *crc_y = ~nb;
}

// Only texts[0] is measured, so the caller must have checked that the four lengths are equal; a
// shorter text would be read past its end.
__attribute__((target("sse4.2"))) void InstructionFour(const std::string_view (&texts)[4],
                                                       uint32_t (&crcs)[4]) {
  const size_t n = texts[0].size();
  uint64_t state[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    for (int t = 0; t < 4; ++t) {
      uint64_t word;
      std::memcpy(&word, texts[t].data() + i, 8);
      state[t] = _mm_crc32_u64(state[t], word);
    }
  }
  for (int t = 0; t < 4; ++t) {
    auto narrow = static_cast<uint32_t>(state[t]);
    for (size_t k = i; k < n; ++k) narrow = _mm_crc32_u8(narrow, static_cast<uint8_t>(texts[t][k]));
    crcs[t] = ~narrow;
  }
}

// The functions above hold instructions that fault on a processor without SSE4.2, so their callers
// ask here first.
bool HasInstruction() {
  static const bool has = __builtin_cpu_supports("sse4.2");
  return has;
}
#endif

}  // namespace

void Crc32::Update(std::string_view bytes) {
  // zlib takes lengths as uInt; feed it in pieces that fit.
  constexpr size_t kMost = size_t{1} << 30;
  while (!bytes.empty()) {
    const size_t n = std::min(bytes.size(), kMost);
    // zlib does the inversions itself, so value_ is a finished checksum between calls and 0 is the
    // right start.
    value_ = static_cast<uint32_t>(
        crc32(value_, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(n)));
    bytes.remove_prefix(n);
  }
}

// ~crc undoes the final inversion of the piece before; for 0 it gives the starting register of all
// ones. Empty BYTES give CRC back.
uint32_t Crc32cByTable(std::string_view bytes, uint32_t crc) {
  return ~TableUpdate(~crc, bytes.data(), bytes.size());
}

uint32_t Crc32c(std::string_view bytes, uint32_t crc) {
#if defined(__x86_64__)
  if (HasInstruction()) return ~InstructionUpdate(~crc, bytes.data(), bytes.size());
#endif
  return Crc32cByTable(bytes, crc);
}

void Crc32cFour(const std::string_view (&texts)[4], uint32_t (&crcs)[4]) {
  const size_t n = texts[0].size();
#if defined(__x86_64__)
  if (texts[1].size() == n && texts[2].size() == n && texts[3].size() == n && HasInstruction()) {
    InstructionFour(texts, crcs);
    return;
  }
#endif
  for (int t = 0; t < 4; ++t) crcs[t] = Crc32c(texts[t]);
}

void Crc32cPair(std::string_view x, std::string_view y, uint32_t* crc_x, uint32_t* crc_y) {
#if defined(__x86_64__)
  if (x.size() == y.size() && HasInstruction()) {
    InstructionPair(x.data(), y.data(), x.size(), crc_x, crc_y);
    return;
  }
#endif
  *crc_x = Crc32c(x);
  *crc_y = Crc32c(y);
}

}  // namespace tolvane
