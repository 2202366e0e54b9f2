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
  auto narrow = static_cast<uint32_t>(wide);
  while (n > 0) {
    narrow = _mm_crc32_u8(narrow, static_cast<uint8_t>(*p));
    ++p;
    --n;
  }
  return narrow;
}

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
    value_ = static_cast<uint32_t>(
        crc32(value_, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(n)));
    bytes.remove_prefix(n);
  }
}

uint32_t Crc32cByTable(std::string_view bytes, uint32_t crc) {
  return ~TableUpdate(~crc, bytes.data(), bytes.size());
}

uint32_t Crc32c(std::string_view bytes, uint32_t crc) {
#if defined(__x86_64__)
  if (HasInstruction()) return ~InstructionUpdate(~crc, bytes.data(), bytes.size());
#endif
  return Crc32cByTable(bytes, crc);
}

}  // namespace tolvane
