/*
 * Turns typed lines into answers: the Read functions fetch lines from the console, and the parsing
 * functions apply the rules to a string alone. Both number forms go through ParseWholeNumber and
 * differ in how they bring its 32-bit result down to 16 bits: one wraps, the other refuses.
 */
#include "config/input_forms.h"

#include <limits>

#include "platform/number_text.h"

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
  // For "  12 x" start becomes 2 and end 4, which leaves the word "12".
  size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  size_t end = start;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  std::string_view word = line.substr(start, end - start);

  const SignedDigits number = TakeSign(word);
  const std::optional<uint64_t> magnitude = DigitsValue(number.digits, 10);
  // The negative limit is one further from 0 than the positive one.
  const uint64_t limit = uint64_t{std::numeric_limits<int32_t>::max()} + (number.negative ? 1 : 0);
  if (!magnitude || *magnitude > limit) return std::nullopt;
  // Worked out in 64 bits because the magnitude 2147483648, allowed with a minus sign, does not
  // fit in int32_t before it is negated.
  const int64_t value =
      number.negative ? -static_cast<int64_t>(*magnitude) : static_cast<int64_t>(*magnitude);
  return static_cast<int32_t>(value);
}

std::optional<int16_t> ParseNumber(std::string_view line) {
  const std::optional<int32_t> value = ParseWholeNumber(line);
  if (!value) return std::nullopt;
  // The mask keeps the low 16 bits, and the last cast reads them as signed: 65535 gives -1.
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
  // The size test matters: resize alone would lengthen a shorter line with zero characters.
  if (line.size() > capacity) line.resize(capacity);
  return line;
}

}  // namespace tolvane
