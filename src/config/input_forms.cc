#include "config/input_forms.h"

#include <limits>

namespace tolvane {

namespace {

constexpr char kCarriageReturn = '\r';

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

char CommandAnswer(std::string_view line) { return line.empty() ? kCarriageReturn : line[0]; }

char ReadCommand(Console& console) { return CommandAnswer(console.ReadLine()); }

bool IsBlankLine(std::string_view line) {
  for (char c : line) {
    if (!IsBlank(c)) return false;
  }
  return true;
}

namespace {

// The number form waits past empty and blank lines.
std::string ReadAnsweredLine(Console& console) {
  for (;;) {
    std::string line = console.ReadLine();
    if (!IsBlankLine(line)) return line;
  }
}

}  // namespace

std::optional<int32_t> ParseWholeNumber(std::string_view line) {
  size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  size_t end = start;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  std::string_view word = line.substr(start, end - start);

  bool negative = false;
  if (!word.empty() && (word[0] == '+' || word[0] == '-')) {
    negative = word[0] == '-';
    word.remove_prefix(1);
  }
  if (word.empty()) return std::nullopt;

  // One past the largest magnitude a signed 32-bit number can have, so
  // the sum cannot overflow however many digits follow.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > kLimit) return std::nullopt;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::optional<int16_t> ParseNumber(std::string_view line) {
  const std::optional<int32_t> value = ParseWholeNumber(line);
  if (!value) return std::nullopt;
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(*value) & 0xFFFF));
}

std::optional<int16_t> ParseDayCount(std::string_view line) {
  const std::optional<int32_t> value = ParseWholeNumber(line);
  if (!value || *value < 0 || *value > std::numeric_limits<int16_t>::max()) return std::nullopt;
  return static_cast<int16_t>(*value);
}

std::optional<int16_t> ReadNumber(Console& console) {
  return ParseNumber(ReadAnsweredLine(console));
}

std::optional<int16_t> ReadDayCount(Console& console) {
  return ParseDayCount(ReadAnsweredLine(console));
}

std::string ReadText(Console& console, size_t capacity) {
  std::string line = console.ReadLine();
  if (line.size() > capacity) line.resize(capacity);
  return line;
}

}  // namespace tolvane
