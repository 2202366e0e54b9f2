/*
 * Checks line editing, key reading and frame timing of the console that draws on a screen model,
 * through a TestConsole with scripted keys and a clock moved by hand. Keys are queued with Type
 * before a read, because a read that finds the queue empty ends in ProgramStop instead of waiting.
 * The results are read back from the returned line, from the screen cells and from the frames
 * passed to a listener.
 */
#include "platform/model_console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/program_stop.h"
#include "support/test_console.h"

namespace tolvane {
namespace {

TEST(LineEditorTest, EchoesAndEndsWithALineEnd) {
  TestConsole console;
  console.Write("Command : ");
  console.SetColour(colour::kYellow);
  console.Type("c Q\r");
  EXPECT_EQ(console.ReadLine(), "c Q");
  EXPECT_EQ(console.RowText(1), "Command : c Q");
  // "Command : " fills columns 1 to 10, so column 11 holds the first echoed character, in the
  // colour set after the prompt.
  EXPECT_EQ(console.ColourAt(11, 1), colour::kYellow);
  EXPECT_EQ(console.Column(), 1);
  EXPECT_EQ(console.Row(), 2);
  EXPECT_EQ(console.transcript(), "Command : c Q\n");
}

TEST(LineEditorTest, BackspaceAndDeleteTakeBackTheLastCharacter) {
  struct Case {
    std::string keys;
    std::string line;
  };
  const Case cases[] = {
      {"abc\b\r", "ab"},
      {"abc\x7F\x7F"
       "d\r",
       "ad"},
      {"\b\x7F"
       "a\r",
       "a"},                     // nothing to take back
      {"a\x1B\x01\tb\r", "ab"},  // other control keys are ignored
      {"\r", ""},
      {"x\n", "x"},  // LF ends the line too
  };
  for (const Case& c : cases) {
    TestConsole console;
    console.Type(c.keys);
    EXPECT_EQ(console.ReadLine(), c.line) << c.keys;
    // The row must match as well: a character taken back has to vanish from the screen, not just
    // from the returned line.
    EXPECT_EQ(console.RowText(1), c.line) << c.keys;
  }
}

TEST(LineEditorTest, StopsTakingCharactersAtTheLimit) {
  TestConsole console;
  // With the default limit of 126, the last four of the 130 are refused and not kept for later.
  // Backspace then leaves 125, which makes room for the b.
  console.Type(std::string(130, 'a') + "\b" + "b\r");
  const std::string line = console.ReadLine();
  EXPECT_EQ(line, std::string(125, 'a') + "b");
  console.Type("abcdef\r");
  EXPECT_EQ(console.ReadLine(4), "abcd");
}

TEST(LineEditorTest, BackspaceReachesAnEchoThatWrapped) {
  TestConsole console;
  console.MoveTo(79, 3);
  // x goes to column 79 and y to column 80, which wraps the cursor to row 4, where z lands. The
  // second backspace therefore has to climb from row 4 back to column 80 of row 3.
  console.Type("xyz\b\b\r");
  EXPECT_EQ(console.ReadLine(), "x");
  EXPECT_EQ(console.RowText(3), std::string(78, ' ') + "x");
  EXPECT_EQ(console.RowText(4), "");
}

TEST(LineEditorTest, KeepsCp437BytesAboveAscii) {
  TestConsole console;
  console.Type("Caf\x82\r");
  EXPECT_EQ(console.ReadLine(), "Caf\x82");
  EXPECT_EQ(console.TextAt(4, 1, 1), "\x82");
}

TEST(ModelConsoleTest, ReadKeyDoesNotEcho) {
  TestConsole console;
  console.Type("q\r");
  EXPECT_EQ(console.ReadKey(), 'q');
  EXPECT_EQ(console.ReadKey(), '\r');
  EXPECT_EQ(console.RowText(1), "");
  EXPECT_EQ(console.Column(), 1);
}

TEST(ModelConsoleTest, EndOfInputStopsWithExitCode1) {
  TestConsole console;
  // There is no Enter after these keys, so ReadLine uses them up and meets the end of input in the
  // middle of a line.
  console.Type("ab");
  try {
    console.ReadLine();
    FAIL() << "no stop";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.exit_code(), 1);
    EXPECT_EQ(stop.report(), kInputEndedMessage);
  }
  // The end of input is lasting: a later read of the other kind stops too.
  EXPECT_THROW(console.ReadKey(), ProgramStop);
}

TEST(ModelConsoleTest, PausesAreRecordedAndBeepsCounted) {
  TestConsole console;
  console.Pause(1500);
  console.Pause(2000);
  console.Beep();
  console.Write("\a");
  EXPECT_EQ(console.pauses(), (std::vector<int>{1500, 2000}));
  EXPECT_EQ(console.beeps(), 2);
}

TEST(ModelConsoleTest, TheListenerSeesEveryFrameBeforeAKeyIsRead) {
  TestConsole console;
  std::vector<std::string> frames;
  console.SetFrameListener([&](const ScreenModel& screen) {
    frames.push_back(screen.TrimmedText(1) + "|" + screen.TrimmedText(2));
  });
  console.Write("Name: ");
  console.Type("ab\r");
  console.ReadLine();
  console.Write("done");
  console.Pause(10);
  console.Finish();
  // One frame comes before each of the three key reads, one at the pause and one at Finish, which
  // shows the screen again though nothing has changed. Enter gets no frame of its own, since no
  // read follows it.
  EXPECT_EQ(frames, (std::vector<std::string>{"Name:|", "Name: a|", "Name: ab|", "Name: ab|done",
                                              "Name: ab|done"}));
}

TEST(ModelConsoleTest, LongOutputIsShownAsTimePasses) {
  TestConsole console;
  std::vector<std::string> frames;
  console.SetFrameListener(
      [&](const ScreenModel& screen) { frames.push_back(screen.TrimmedText(1)); });
  console.Write("\xB2");
  console.clock.now += ModelConsole::kFrameIntervalMs - 1;
  console.Write("\xB2");
  EXPECT_TRUE(frames.empty());
  console.clock.now += 1;
  // This write finds the full interval passed and shows all three characters. The next one comes
  // at the same instant, so it adds no frame.
  console.Write("\xB2");
  console.Write("\xB2");
  EXPECT_EQ(frames, (std::vector<std::string>{"\xB2\xB2\xB2"}));
}

}  // namespace
}  // namespace tolvane
