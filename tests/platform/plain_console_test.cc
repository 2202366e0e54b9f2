/*
 * Drives PlainConsole over string streams and checks what it writes, reads, flushes and remembers
 * of the cursor. Text is written as code page bytes and leaves as UTF-8; input is converted the
 * other way. PlainFixture serves most tests, while those that count flushes build a console over
 * their own buffer. Reading past the end of input throws ProgramStop.
 */
#include "platform/plain_console.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/model_console.h"
#include "platform/program_stop.h"
#include "support/fakes.h"

namespace tolvane {
namespace {

struct PlainFixture {
  explicit PlainFixture(const std::string& input = "") : in(input) {}
  std::istringstream in;
  std::ostringstream out;
  FakeClock clock;
  std::ostringstream err;
  // Must stay the last member: it is built from the streams and clock above, and members are
  // constructed in the order they are declared.
  PlainConsole console{in, out, clock, err};
};

TEST(PlainConsoleTest, AReportGoesToStderrAtOnceAsAUtf8Line) {
  // The text written so far is flushed first, so a log of both streams
  // keeps the order.
  class FlushCounting : public std::stringbuf {
   public:
    // Flushing an ostream ends up here. A result of -1 would set badbit on the stream, so success
    // is returned.
    int sync() override {
      ++syncs;
      return 0;
    }
    int syncs = 0;
  } counting;
  std::ostream out(&counting);
  std::istringstream in;
  std::ostringstream err;
  FakeClock clock;
  PlainConsole console(in, out, clock, err);
  console.Write("Creating");
  console.Report("tolvane: kept in history/\xAF.DAT");
  EXPECT_EQ(err.str(), "tolvane: kept in history/\u00bb.DAT\n");
  EXPECT_EQ(counting.syncs, 1);
  EXPECT_EQ(counting.str(), "Creating");
}

TEST(PlainConsoleTest, WritesOnlyTheTextAsUtf8) {
  PlainFixture f;
  Console& console = f.console;
  console.Clear();
  console.SetColour(colour::kGreen);
  console.WriteLine(std::string(3, '\xCD'));
  console.MoveTo(2, 12);
  console.ClearToEndOfRow();
  // Backspace and bell are dropped from the output, not acted on: "ab" stays and X follows it.
  console.Write("Caf\x82 ab\b\bX\a");
  console.Beep();
  console.NewLine();
  console.Write("\x01\x1B[0m\r!\n");
  console.Pause(1500);
  EXPECT_EQ(f.out.str(), "═══\nCafé abX\n☺←[0m!\n");
  EXPECT_EQ(f.clock.sleeps, (std::vector<int>{1500}));
  EXPECT_EQ(console.Colour(), colour::kGreen);
}

TEST(PlainConsoleTest, KeepsABestEffortCursor) {
  PlainFixture f;
  f.console.Write("abc");
  EXPECT_EQ(f.console.Column(), 4);
  EXPECT_EQ(f.console.Row(), 1);
  // From column 4, 77 characters fill the row up to column 80; the other 3 wrap to row 2 and leave
  // the cursor at column 4.
  f.console.Write(std::string(80, 'x'));
  EXPECT_EQ(f.console.Column(), 4);
  EXPECT_EQ(f.console.Row(), 2);
  f.console.MoveTo(1, 17);
  // The backspace does not move the cursor back: "ab" takes it from column 1 to 3, and there it
  // stays.
  f.console.Write("ab\b");
  EXPECT_EQ(f.console.Row(), 17);
  EXPECT_EQ(f.console.Column(), 3);
  // Row 17 plus 30 would be 47; the row stops at 25.
  for (int i = 0; i < 30; ++i) f.console.NewLine();
  EXPECT_EQ(f.console.Row(), 25);
}

TEST(PlainConsoleTest, ReadLineTakesTheNextLineEditedCutAndEchoed) {
  PlainFixture f("c\r\nabc\bd\n" + std::string(130, 'n') + "\n" + "caf\xC3\xA9 \xE2\x82\xAC\n" +
                 "sysop jones the second\n" + "last");
  Console& console = f.console;
  console.Write("Command : ");
  EXPECT_EQ(console.ReadLine(), "c");
  // In input, unlike in output, a backspace does erase: the c goes before d is added.
  EXPECT_EQ(console.ReadLine(), "abd");
  // The 4 characters over the limit are thrown away, not left for the next read.
  EXPECT_EQ(console.ReadLine(), std::string(126, 'n'));
  EXPECT_EQ(console.ReadLine(), "caf\x82 ?");
  EXPECT_EQ(console.ReadLine(20), "sysop jones the seco");
  EXPECT_EQ(console.ReadLine(), "last");  // no LF at the end
  EXPECT_EQ(f.out.str(), "Command : c\nabd\n" + std::string(126, 'n') +
                             "\ncafé ?\nsysop jones the seco\nlast\n");
  EXPECT_EQ(console.Column(), 1);
}

TEST(PlainConsoleTest, ReadKeyTakesTheFirstCharacterOfALine) {
  PlainFixture f("q and the rest\n\n\xC3\xA9tude\n5\r\n");
  EXPECT_EQ(f.console.ReadKey(), 'q');
  EXPECT_EQ(f.console.ReadKey(), '\r');  // an empty line is Enter
  EXPECT_EQ(f.console.ReadKey(), '\x82');
  EXPECT_EQ(f.console.ReadKey(), '5');
  EXPECT_EQ(f.out.str(), "");  // not echoed
}

TEST(PlainConsoleTest, EndOfInputStopsWithExitCode1) {
  for (const char* input : {"", "one\n"}) {
    PlainFixture f(input);
    // Uses up the one line, so that the reads below meet the end of input.
    if (*input) f.console.ReadLine();
    // Both forms share one console, so the second read shows that the end is reported again after
    // the first stop.
    for (int form = 0; form < 2; ++form) {
      try {
        if (form == 0) f.console.ReadLine();
        if (form == 1) f.console.ReadKey();
        ADD_FAILURE() << "no stop";
      } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.exit_code(), 1);
        EXPECT_EQ(stop.report(), kInputEndedMessage);
      }
    }
  }
}

TEST(PlainConsoleTest, OutputIsFlushedBeforeEveryRead) {
  // The prompt must be out before the program waits, or a program on the
  // other end of a pipe would never see the question.
  struct CountingBuf : std::stringbuf {
    int syncs = 0;
    int sync() override {
      ++syncs;
      return 0;
    }
  } counting;
  std::ostream out(&counting);
  std::istringstream in("x\n");
  FakeClock clock;
  PlainConsole console(in, out, clock);
  console.Write("Enter Path : ");
  console.ReadLine();
  // The one flush belongs to ReadLine; neither Write nor the echo adds another.
  EXPECT_EQ(counting.syncs, 1);
  console.Pause(10);
  console.Finish();
  EXPECT_EQ(counting.syncs, 3);
}

TEST(PlainConsoleTest, AFailedWriteIsRememberedAndTheRunGoesOn) {
  PlainFixture f("x\n");
  EXPECT_FALSE(f.console.OutputLost());
  // With badbit set each later insertion fails without throwing, so the console can learn of the
  // loss only from the stream's state.
  f.out.setstate(std::ios::badbit);
  f.console.Write("lost");
  EXPECT_EQ(f.console.ReadLine(), "x") << "input is still read";
  f.console.Pause(10);
  f.console.Finish();
  EXPECT_TRUE(f.console.OutputLost());
}

}  // namespace
}  // namespace tolvane
