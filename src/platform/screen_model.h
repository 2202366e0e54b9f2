// The in-memory 80 by 25 text screen: a value holding every cell's CP437
// byte and colours, the cursor, the current colours and the window, with
// the PC console's writing rules. The terminal draws it, the tests read it
// back by row and column, and nothing in it knows about any device.
//
// Rules: rows and columns count from 1 and are screen positions. Writing
// puts the byte in the cell under the cursor and steps right; after
// column 80 the cursor goes to column 1 of the next row at once. A line
// end at the window's bottom row scrolls the window up by one row. BEL
// counts a beep, BS steps one column left (not past column 1, nothing is
// erased), CR goes to column 1, LF one row down in the same column; every
// other byte, control bytes included, is shown as its glyph. Clearing
// fills cells with blanks in the current colours.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace tolvane {

class ScreenModel {
 public:
  // A blank screen in light grey on black, cursor at the top left, the
  // window the whole screen.
  ScreenModel();

  void Clear();
  void ClearToEndOfRow();
  // Ignored when the position lies outside the screen or the window, as on
  // the PC console.
  void MoveTo(int column, int row);
  // Keeps the lowest five bits of a text colour and three of a background.
  void SetColour(int foreground);
  void SetBackground(int background);
  void Write(std::string_view text);
  void PutByte(unsigned char byte);
  void NewLine();
  // Console::WriteCellLine's rule: CELLS from column 1 of the cursor's
  // row, each as it is (its byte a glyph), then column 1 of the next row.
  void PutCellLine(std::span<const ScreenCell> cells);
  // Ignored unless 1 <= TOP <= BOTTOM <= 25; the cursor goes to the
  // window's top left.
  void SetWindow(int top_row, int bottom_row);
  void Beep() { ++beeps_; }

  int Column() const { return column_; }
  int Row() const { return row_; }
  int Colour() const { return foreground_; }
  int Background() const { return background_; }
  int WindowTop() const { return window_top_; }
  int WindowBottom() const { return window_bottom_; }
  // Beeps so far, from BEL bytes and Beep(); a renderer rings the bell
  // for the ones that came since its last frame.
  long long Beeps() const { return beeps_; }

  // Read-back. Positions outside the screen throw std::out_of_range.
  const ScreenCell& Cell(int column, int row) const;
  int ColourAt(int column, int row) const { return Cell(column, row).foreground; }
  int BackgroundAt(int column, int row) const { return Cell(column, row).background; }
  // The 80 bytes of a row.
  std::string Text(int row) const;
  // The row without its trailing blanks.
  std::string TrimmedText(int row) const;
  // LENGTH bytes from (COLUMN, ROW), cut at the row's end.
  std::string TextAt(int column, int row, int length) const;

  bool operator==(const ScreenModel&) const = default;

 private:
  ScreenCell& At(int column, int row);
  ScreenCell Blank() const;
  void LineFeed();
  void ClearRow(int row, int from_column);

  std::array<ScreenCell, kScreenColumns * kScreenRows> cells_{};
  int column_ = 1;
  int row_ = 1;
  int foreground_ = colour::kLightGrey;
  int background_ = colour::kBlack;
  int window_top_ = 1;
  int window_bottom_ = kScreenRows;
  long long beeps_ = 0;
};

}  // namespace tolvane
