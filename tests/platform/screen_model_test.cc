/*
 * Checks the 80 by 25 grid of characters and colours that stands in for a screen, with columns and
 * rows counted from 1. Writing, wrapping, clearing and scrolling share one cursor, one pair of
 * current colours and one scroll window, so most tests set these first and then read single cells
 * or rows back. Text gives a full row, TrimmedText the row without its trailing blanks.
 */
#include "platform/screen_model.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tolvane {
namespace {

TEST(ScreenModelTest, WritesAtTheCursorInTheCurrentColours) {
  ScreenModel screen;
  screen.MoveTo(5, 3);
  screen.SetColour(colour::kYellow);
  screen.SetBackground(colour::kBlue);
  screen.Write("ab");
  screen.SetColour(colour::kWhite);
  screen.Write("c");
  EXPECT_EQ(screen.TextAt(5, 3, 3), "abc");
  EXPECT_EQ(screen.TrimmedText(3), "    abc");
  EXPECT_EQ(screen.Text(3).size(), 80u);
  EXPECT_EQ(screen.ColourAt(6, 3), colour::kYellow);
  EXPECT_EQ(screen.ColourAt(7, 3), colour::kWhite);
  EXPECT_EQ(screen.BackgroundAt(7, 3), colour::kBlue);
  EXPECT_EQ(screen.ColourAt(8, 3), colour::kLightGrey);  // untouched cell
  EXPECT_EQ(screen.Column(), 8);
  EXPECT_EQ(screen.Row(), 3);
  EXPECT_THROW(screen.Cell(81, 1), std::out_of_range);
  EXPECT_THROW(screen.Cell(1, 26), std::out_of_range);
}

TEST(ScreenModelTest, ColoursKeepTheirLowBits) {
  ScreenModel screen;
  screen.SetColour(31);
  EXPECT_EQ(screen.Colour(), 31);  // blinking white
  // The foreground keeps five bits and the background three: 33 is 32 + 1 and 9 is 8 + 1, so both
  // become 1.
  screen.SetColour(33);
  EXPECT_EQ(screen.Colour(), 1);
  screen.SetBackground(9);
  EXPECT_EQ(screen.Background(), 1);
}

TEST(ScreenModelTest, WrapsRightAfterColumn80) {
  ScreenModel screen;
  screen.Write(std::string(79, '\xCD'));
  EXPECT_EQ(screen.Column(), 80);
  EXPECT_EQ(screen.Row(), 1);
  // The x fills column 80 and the cursor moves on at once, not at the next character, so y starts
  // row 2.
  screen.Write("xy");
  EXPECT_EQ(screen.TextAt(80, 1, 1), "x");
  EXPECT_EQ(screen.TrimmedText(2), "y");
  // Exactly 80 characters and a line end leave an empty row between.
  screen.MoveTo(1, 5);
  // The 80th z already wraps to row 6, and NewLine then goes on to row 7.
  screen.Write(std::string(80, 'z'));
  screen.NewLine();
  EXPECT_EQ(screen.Row(), 7);
}

TEST(ScreenModelTest, ControlBytes) {
  ScreenModel screen;
  screen.MoveTo(10, 4);
  // The cursor goes from 10 to 12 and back to 10, so X replaces the a and the b stays.
  screen.Write("ab\b\bX\a\a");
  EXPECT_EQ(screen.TextAt(10, 4, 2), "Xb");  // backspace moves, erases nothing
  EXPECT_EQ(screen.Beeps(), 2);
  screen.Write("\rY");
  EXPECT_EQ(screen.TextAt(1, 4, 1), "Y");
  screen.Write("\nZ");  // LF keeps the column
  EXPECT_EQ(screen.TextAt(2, 5, 1), "Z");
  screen.MoveTo(1, 6);
  screen.Write("\b\b\x01\x1B");  // not past column 1; other controls are glyphs
  EXPECT_EQ(screen.TextAt(1, 6, 2), "\x01\x1B");
}

TEST(ScreenModelTest, ClearAndClearToEndOfRowUseTheCurrentColours) {
  ScreenModel screen;
  screen.Write("hello world");
  screen.MoveTo(6, 1);
  screen.SetColour(colour::kRed);
  screen.SetBackground(colour::kGreen);
  screen.ClearToEndOfRow();
  // The blanks start in the cursor's own column: 5 letters stay and columns 6 to 80 make 75
  // blanks. The cursor does not move.
  EXPECT_EQ(screen.Text(1), "hello" + std::string(75, ' '));
  EXPECT_EQ(screen.BackgroundAt(80, 1), colour::kGreen);
  EXPECT_EQ(screen.BackgroundAt(5, 1), colour::kBlack);
  EXPECT_EQ(screen.Column(), 6);

  screen.MoveTo(40, 20);
  screen.Clear();
  EXPECT_EQ(screen.TrimmedText(1), "");
  EXPECT_EQ(screen.ColourAt(1, 25), colour::kRed);
  EXPECT_EQ(screen.Column(), 1);
  EXPECT_EQ(screen.Row(), 1);
}

TEST(ScreenModelTest, ScrollsInsideTheWindowOnly) {
  ScreenModel screen;
  for (int row = 1; row <= 25; ++row) {
    screen.MoveTo(1, row);
    // Each row holds its own number, so a later shift shows which rows moved.
    screen.Write(std::to_string(row));
  }
  screen.SetWindow(1, 24);
  // The loop left the cursor on row 25. Setting the window brings it back inside, to the top row.
  EXPECT_EQ(screen.Row(), 1);
  screen.MoveTo(1, 25);  // outside the window: ignored
  EXPECT_EQ(screen.Row(), 1);
  screen.MoveTo(1, 24);
  screen.SetColour(colour::kGreen);
  // On the last row of the window this moves rows 2 to 24 up by one and blanks row 24 in the
  // current colour. Row 25 lies outside and keeps its text.
  screen.NewLine();
  EXPECT_EQ(screen.TrimmedText(1), "2");
  EXPECT_EQ(screen.TrimmedText(23), "24");
  EXPECT_EQ(screen.TrimmedText(24), "");
  EXPECT_EQ(screen.ColourAt(1, 24), colour::kGreen);
  EXPECT_EQ(screen.TrimmedText(25), "25");
  EXPECT_EQ(screen.Row(), 24);

  // Wrapping at the bottom right of the window scrolls it too.
  screen.MoveTo(80, 24);
  // The a lands in the corner, its wrap scrolls it up to row 23, and b starts the blank row 24.
  screen.Write("ab");
  EXPECT_EQ(screen.TextAt(80, 23, 1), "a");
  EXPECT_EQ(screen.TrimmedText(24), "b");

  // Clear also stops at the window, so row 25 survives it.
  screen.Clear();
  EXPECT_EQ(screen.TrimmedText(1), "");
  EXPECT_EQ(screen.TrimmedText(24), "");
  EXPECT_EQ(screen.TrimmedText(25), "25");

  screen.SetWindow(5, 3);  // invalid: ignored
  EXPECT_EQ(screen.WindowTop(), 1);
  EXPECT_EQ(screen.WindowBottom(), 24);
}

TEST(ScreenModelTest, AFullScreenScrollsAtRow25) {
  ScreenModel screen;
  for (int i = 1; i <= 26; ++i) {
    screen.Write("line " + std::to_string(i));
    screen.NewLine();
  }
  EXPECT_EQ(screen.TrimmedText(1), "line 3");
  EXPECT_EQ(screen.TrimmedText(24), "line 26");
  EXPECT_EQ(screen.Row(), 25);
}

}  // namespace
}  // namespace tolvane
