// Reading numbers typed or stored as text, on std::from_chars.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvane {

// A number text taken apart: an optional sign, then the digits.
struct SignedDigits {
  bool negative = false;
  std::string_view digits;
};

// Takes one leading "+" or "-" off TEXT.
inline SignedDigits TakeSign(std::string_view text) {
  SignedDigits taken{false, text};
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    taken.negative = text[0] == '-';
    taken.digits.remove_prefix(1);
  }
  return taken;
}

// The value of DIGITS, all of them digits in BASE (letters of either case
// above 9); nullopt for an empty text, any other character, a sign, or a
// value beyond 64 bits.
inline std::optional<uint64_t> DigitsValue(std::string_view digits, int base) {
  uint64_t value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value, base);
  if (digits.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace tolvane
