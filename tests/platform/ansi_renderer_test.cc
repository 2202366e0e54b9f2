/*
 * Pins the exact bytes a ScreenModel turns into for a terminal: colour sequences, changed-only and
 * full frames, the closing sequence and a single line of cells. The tests build screens by moving,
 * colouring and writing, then compare the returned string whole or by its ends. A frame is drawn
 * from two screens, the last one shown and the next, and is framed by hiding the cursor first and
 * placing and showing it last.
 */
#include "platform/ansi_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane {
namespace {

// The PC and ANSI orders swap red and blue, so 1 gives 34 and 4 gives 31. Foregrounds 8 to 15 use
// the 90s, and 16 on top means blinking: 20 is 16 + 4, hence 5;31.
TEST(AnsiRendererTest, PcColoursBecomeAnsiColours) {
  struct Case {
    int foreground;
    int background;
    std::string sgr;
  };
  const Case cases[] = {
      {0, 0, "\x1b[0;30;40m"},    {1, 0, "\x1b[0;34;40m"},     // blue
      {2, 0, "\x1b[0;32;40m"},    {3, 0, "\x1b[0;36;40m"},     // cyan
      {4, 0, "\x1b[0;31;40m"},    {5, 0, "\x1b[0;35;40m"},     // magenta
      {6, 0, "\x1b[0;33;40m"},    {7, 0, "\x1b[0;37;40m"},     // brown, light grey
      {8, 0, "\x1b[0;90;40m"},    {9, 0, "\x1b[0;94;40m"},     // dark grey, light blue
      {12, 0, "\x1b[0;91;40m"},   {14, 0, "\x1b[0;93;40m"},    // light red, yellow
      {15, 1, "\x1b[0;97;44m"},   {7, 4, "\x1b[0;37;41m"},     // backgrounds
      {7, 6, "\x1b[0;37;43m"},    {20, 0, "\x1b[0;5;31;40m"},  // blinking red
      {31, 7, "\x1b[0;5;97;47m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiColours(c.foreground, c.background), c.sgr)
        << c.foreground << "/" << c.background;
  }
}

// A screen blank but for the text written.
ScreenModel Frame(int column, int row, const std::string& text, int foreground) {
  ScreenModel screen;
  screen.MoveTo(column, row);
  screen.SetColour(foreground);
  screen.Write(text);
  return screen;
}

TEST(AnsiRendererTest, AChangedFrameSendsOnlyTheChangedCells) {
  const ScreenModel last = Frame(1, 1, "ab", colour::kLightGrey);
  ScreenModel next = last;
  next.MoveTo(2, 1);
  next.SetColour(colour::kYellow);
  next.Write("\xCD");
  next.MoveTo(5, 3);
  next.SetColour(colour::kLightGrey);
  // The literal is split because a hex escape takes in all hex digits that follow, and c is one.
  next.Write(
      "\xAF"
      "c");
  EXPECT_EQ(RenderFrame(last, next, TerminalSize{}, Repaint::kChanges),
            "\x1b[?25l"
            "\x1b[1;2H\x1b[0;93;40m═"
            "\x1b[3;5H\x1b[0;37;40m»c"  // light grey is sent, not left to the terminal
            "\x1b[3;7H\x1b[?25h");
  // Equal screens send no cells, but the cursor is still placed.
  EXPECT_EQ(RenderFrame(next, next, TerminalSize{}, Repaint::kChanges),
            "\x1b[?25l\x1b[3;7H\x1b[?25h");
}

TEST(AnsiRendererTest, AFullRepaintClearsAndDrawsEveryCellInItsColours) {
  ScreenModel next = Frame(1, 1, "Hi", colour::kWhite);
  next.SetBackground(colour::kBlue);
  next.MoveTo(1, 2);
  // The cursor is in column 1, so all 80 cells of row 2 take white on blue, the colours set at
  // that moment.
  next.ClearToEndOfRow();
  next.MoveTo(3, 1);
  const std::string bytes = RenderFrame(ScreenModel{}, next, TerminalSize{}, Repaint::kAll);
  const std::string grey_row = "\x1b[0;37;40m" + std::string(80, ' ');
  const std::string expected =
      "\x1b[?25l\x1b[0m\x1b[H\x1b[2J"
      "\x1b[1;1H\x1b[0;97;40mHi" +
      ("\x1b[0;37;40m" + std::string(78, ' ')) + "\x1b[2;1H\x1b[0;97;44m" + std::string(80, ' ') +
      "\x1b[3;1H\x1b[0;37;40m" + std::string(80, ' ');
  ASSERT_GT(bytes.size(), expected.size());
  EXPECT_EQ(bytes.substr(0, expected.size()), expected);
  // Row 25 has no colour sequence of its own: the grey of the rows above still holds.
  EXPECT_TRUE(bytes.ends_with("\x1b[25;1H" + std::string(80, ' ') + "\x1b[1;3H\x1b[?25h"));
}

// 0x1B has to reach the terminal as an arrow glyph; sent raw, it would begin an escape sequence.
TEST(AnsiRendererTest, GlyphsOfControlBytesAndBlankForNul) {
  ScreenModel next;
  next.PutByte(0x01);
  next.PutByte(0x00);
  next.PutByte(0x1B);
  EXPECT_EQ(RenderFrame(ScreenModel{}, next, TerminalSize{}, Repaint::kChanges),
            "\x1b[?25l\x1b[1;1H\x1b[0;37;40m☺ ←\x1b[1;4H\x1b[?25h");
}

// With 4 columns and 10 rows, the text in row 25 is dropped and the cursor, at column 7 of row 25,
// is held to 10;4.
TEST(AnsiRendererTest, ASmallerTerminalShowsTheTopLeftOnly) {
  ScreenModel next = Frame(1, 1, "abcdef", colour::kLightGrey);
  next.MoveTo(1, 25);
  next.Write("bottom");
  const std::string bytes =
      RenderFrame(ScreenModel{}, next, TerminalSize{4, 10}, Repaint::kChanges);
  EXPECT_EQ(bytes, "\x1b[?25l\x1b[1;1H\x1b[0;37;40mabcd\x1b[10;4H\x1b[?25h");
}

// Beeps add up in the screen and are copied with it: 1 in last and 3 in next ring 2.
TEST(AnsiRendererTest, RingsTheBellForNewBeepsOnly) {
  ScreenModel last;
  last.Beep();
  ScreenModel next = last;
  next.Write("\a\a");
  EXPECT_EQ(RenderFrame(last, next, TerminalSize{}, Repaint::kChanges),
            "\x1b[?25l\a\a\x1b[1;1H\x1b[?25h");
  EXPECT_EQ(RenderFrame(next, next, TerminalSize{}, Repaint::kAll).find('\a'), std::string::npos);
}

// After the text the cursor is in column 8, so a line end is needed; after NewLine it is not. A
// one-row terminal has no second row, so the line end is sent again.
TEST(AnsiRendererTest, TheEndLeavesThePromptOnAFreshRow) {
  ScreenModel screen = Frame(1, 1, "Done...", colour::kWhite);
  EXPECT_EQ(RenderEnd(screen, TerminalSize{}), "\x1b[0m\r\n\x1b[?25h");
  screen.NewLine();
  EXPECT_EQ(RenderEnd(screen, TerminalSize{}), "\x1b[0m\x1b[?25h");
  EXPECT_EQ(RenderEnd(screen, TerminalSize{80, 1}), "\x1b[0m\r\n\x1b[?25h");
}

TEST(AnsiRendererTest, ACellLineIsItsCellsAndOneLineEnd) {
  std::vector<ScreenCell> cells(kScreenColumns, ScreenCell{});
  cells[0] = ScreenCell{0x01, 14, 1};
  cells[1] = ScreenCell{'x', 14, 1};
  cells[79] = ScreenCell{0xDB, 4, 0};
  // The colours passed in are those set before the line end; here they match the 77 default cells
  // between the written ones.
  const std::string line = RenderCellLine(cells, colour::kLightGrey, colour::kBlack);
  EXPECT_EQ(line, "\x1b[0;93;44m\xE2\x98\xBAx\x1b[0;37;40m" + std::string(77, ' ') +
                      "\x1b[0;31;40m\xE2\x96\x88\x1b[0;37;40m\r\n");
  EXPECT_EQ(RenderCellLine({}, colour::kWhite, colour::kBlue), "\x1b[0;97;44m\r\n");
}

}  // namespace
}  // namespace tolvane
