// Field codecs for the stored records: 16-bit signed little-endian
// integers, the 32- and 64-bit unsigned little-endian integers of the
// update journal, and length-prefixed strings of a fixed capacity. A string
// field of capacity N takes N + 1 bytes: the length byte, then the
// characters; the bytes behind the current length are kept as they are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvane {

inline int16_t DecodeInt16(const char* p) {
  auto lo = static_cast<uint8_t>(p[0]);
  auto hi = static_cast<uint8_t>(p[1]);
  return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

inline void EncodeInt16(char* p, int16_t value) {
  auto bits = static_cast<uint16_t>(value);
  p[0] = static_cast<char>(bits & 0xFF);
  p[1] = static_cast<char>(bits >> 8);
}

inline void EncodeFixed32(char* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline uint32_t DecodeFixed32(const char* p) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(p[i]);
  return value;
}

inline void EncodeFixed64(char* p, uint64_t value) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline uint64_t DecodeFixed64(const char* p) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(p[i]);
  return value;
}

// A length-prefixed string field with its raw bytes.
template <size_t Capacity>
class ShortString {
 public:
  static constexpr size_t kCapacity = Capacity;
  static constexpr size_t kSize = Capacity + 1;

  // The characters up to the length byte; a length byte beyond the
  // capacity reads as the whole capacity.
  std::string value() const {
    size_t length = static_cast<uint8_t>(raw_[0]);
    if (length > Capacity) length = Capacity;
    return std::string(raw_.data() + 1, length);
  }
  bool empty() const { return raw_[0] == 0; }

  // Stores VALUE cut at the capacity; the bytes behind it stay.
  void set(std::string_view value) {
    if (value.size() > Capacity) value = value.substr(0, Capacity);
    raw_[0] = static_cast<char>(value.size());
    value.copy(raw_.data() + 1, value.size());
  }

  void Decode(const char* p) { std::copy(p, p + kSize, raw_.begin()); }
  void Encode(char* p) const { std::copy(raw_.begin(), raw_.end(), p); }

 private:
  std::array<char, kSize> raw_{};
};

}  // namespace tolvane
