/*
 * Checks how a typed line becomes a number, a day count, a command character or a text field. The
 * parsing rules are tried on plain strings, and the reading functions on a console with queued
 * keys, where waiting, echo and leftover keys can be seen as well.
 */
#include "config/input_forms.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/program_stop.h"
#include "support/test_console.h"

namespace tolvane {
namespace {

TEST(NumberFormTest, ParsesTheFirstWordAsAWholeNumber) {
  struct Case {
    std::string line;
    std::optional<int16_t> number;
  };
  // A number must fill the whole first word and fit in 32 bits; only then is it cut to 16. So
  // 65537, which is 65536 + 1, gives 1, and 2147483647 has all low 16 bits set and gives -1.
  const Case cases[] = {
      {"1", 1},
      {"2", 2},
      {"1 x", 1},  // the rest of the line is dropped
      {"   7", 7},
      {"  -5  more", -5},
      {"+3", 3},
      {"-0", 0},
      {"1000", 1000},
      {"32767", 32767},
      {"32768", -32768},  // the low 16 bits, as a signed value
      {"65537", 1},
      {"-65535", 1},
      {"2147483647", -1},
      {"-2147483648", 0},
      {"2147483648", std::nullopt},  // beyond the signed 32-bit range
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"abc", std::nullopt},
      {"1x", std::nullopt},
      {"x 1", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"1.5", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseNumber(c.line), c.number) << "line: '" << c.line << "'";
  }
}

TEST(NumberFormTest, DayCountsAreZeroTo32767AsTyped) {
  // The range applies to the value as typed, before any cut to 16 bits: 65537 is refused here
  // although ParseNumber turns it into 1.
  const std::pair<const char*, std::optional<int16_t>> cases[] = {
      {"0", 0},
      {"7 days", 7},
      {"32767", 32767},
      {"-0", 0},
      {"-1", std::nullopt},
      {"32768", std::nullopt},
      {"65537", std::nullopt},
      {"99999", std::nullopt},
      {"-65535", std::nullopt},
      {"x", std::nullopt},
  };
  for (const auto& [line, days] : cases) EXPECT_EQ(ParseDayCount(line), days) << line;
}

TEST(NumberFormTest, WaitsPastEmptyAndBlankLines) {
  TestConsole console;
  // Three empty or blank lines are passed over before "12 days" answers. With four Enters the
  // cursor goes from row 1 to row 5.
  console.Type("\r   \r\r 12 days\r");
  EXPECT_EQ(ReadNumber(console), 12);
  EXPECT_EQ(console.keys.Remaining(), 0u);
  EXPECT_EQ(console.Row(), 5);  // every Enter moved the cursor down a row
}

TEST(NumberFormTest, InputThatEndsWhileWaitingStopsWithExitCodeOne) {
  TestConsole console;
  // Both Enters give empty lines, so the reader is still waiting when the keys run out.
  console.Type("\r\r");
  try {
    ReadNumber(console);
    FAIL() << "returned";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.exit_code(), 1);
    EXPECT_FALSE(stop.report().empty());
  }
}

TEST(CommandFormTest, TakesTheFirstCharacterOrCarriageReturn) {
  EXPECT_EQ(CommandAnswer("q"), 'q');
  EXPECT_EQ(CommandAnswer("Quit now"), 'Q');
  EXPECT_EQ(CommandAnswer(" C"), ' ');
  EXPECT_EQ(CommandAnswer(""), '\r');

  TestConsole console;
  // A command uses up its whole line: the second read gets the empty line and not the "o" of
  // "Nope".
  console.Type("Nope\r\r");
  EXPECT_EQ(ReadCommand(console), 'N');
  EXPECT_EQ(ReadCommand(console), '\r');
}

TEST(TextFormTest, KeepsBlanksAndCutsAtTheCapacity) {
  TestConsole console;
  // The three lines test inner and outer blanks, 25 characters against a capacity of 20, and an
  // empty answer, which is returned at once instead of being waited past.
  console.Type(" sysop  jones \r" + std::string(25, 'n') + "\r\r");
  EXPECT_EQ(ReadText(console, 20), " sysop  jones ");
  EXPECT_EQ(ReadText(console, 20), std::string(20, 'n'));
  EXPECT_EQ(ReadText(console, 255), "");
  // The echo shows all that was typed, the field keeps its capacity.
  EXPECT_EQ(console.RowText(2), std::string(25, 'n'));
}

}  // namespace
}  // namespace tolvane
