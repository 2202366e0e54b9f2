/*
 * Keeps a text screen in one array, row after row, and applies console writing rules to it. Write
 * feeds PutByte, which either acts on a control byte or stores a glyph in the current colours and
 * steps on; row ends go through LineFeed, which scrolls the window. MoveTo and SetWindow keep the
 * cursor inside the window, and the unchecked At relies on that.
 */
#include "platform/screen_model.h"

#include <algorithm>
#include <stdexcept>

namespace tolvane {

ScreenModel::ScreenModel() = default;

// No range check here, unlike Cell. Column 80 of row 25 gives 24 * 80 + 79 = 1999, the last cell.
ScreenCell& ScreenModel::At(int column, int row) {
  return cells_[static_cast<size_t>((row - 1) * kScreenColumns + (column - 1))];
}

const ScreenCell& ScreenModel::Cell(int column, int row) const {
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) {
    throw std::out_of_range("screen position " + std::to_string(column) + "," +
                            std::to_string(row));
  }
  return cells_[static_cast<size_t>((row - 1) * kScreenColumns + (column - 1))];
}

ScreenCell ScreenModel::Blank() const {
  return ScreenCell{' ', static_cast<std::uint8_t>(foreground_),
                    static_cast<std::uint8_t>(background_)};
}

void ScreenModel::ClearRow(int row, int from_column) {
  for (int c = from_column; c <= kScreenColumns; ++c) At(c, row) = Blank();
}

// Rows outside the window keep their contents.
void ScreenModel::Clear() {
  for (int r = window_top_; r <= window_bottom_; ++r) ClearRow(r, 1);
  column_ = 1;
  row_ = window_top_;
}

void ScreenModel::ClearToEndOfRow() { ClearRow(row_, column_); }

void ScreenModel::MoveTo(int column, int row) {
  if (column < 1 || column > kScreenColumns || row < window_top_ || row > window_bottom_) return;
  column_ = column;
  row_ = row;
}

void ScreenModel::SetColour(int foreground) { foreground_ = foreground & 0x1F; }

void ScreenModel::SetBackground(int background) { background_ = background & 0x07; }

void ScreenModel::SetWindow(int top_row, int bottom_row) {
  if (top_row < 1 || bottom_row > kScreenRows || top_row > bottom_row) return;
  window_top_ = top_row;
  window_bottom_ = bottom_row;
  column_ = 1;
  row_ = top_row;
}

void ScreenModel::LineFeed() {
  if (row_ == window_bottom_) {
    // With a window of rows 3 to 25, rows 4 to 25 move to 3 to 24 and row 25 is cleared. A window
    // of one row moves nothing and is only cleared.
    auto first = cells_.begin() + (window_top_ - 1) * kScreenColumns;
    auto last = cells_.begin() + window_bottom_ * kScreenColumns;
    std::move(first + kScreenColumns, last, first);
    ClearRow(window_bottom_, 1);
  } else if (row_ < kScreenRows) {
    ++row_;
  }
}

void ScreenModel::NewLine() {
  column_ = 1;
  LineFeed();
}

void ScreenModel::PutByte(unsigned char byte) {
  switch (byte) {
    case '\a':
      Beep();
      return;
    case '\b':
      column_ = StepBack(column_);
      return;
    case '\r':
      column_ = 1;
      return;
    case '\n':
      LineFeed();
      return;
    default:
      break;
  }
  ScreenCell& cell = At(column_, row_);
  cell = Blank();
  cell.byte = byte;
  const CursorStep step = StepPastGlyph(column_);
  column_ = step.column;
  if (step.next_row) LineFeed();
}

void ScreenModel::PutCellLine(std::span<const ScreenCell> cells) {
  column_ = 1;
  // Cells past the 80th are dropped; the min also keeps first() within a shorter or empty span.
  for (const ScreenCell& cell : cells.first(std::min<size_t>(cells.size(), kScreenColumns))) {
    At(column_, row_) = cell;
    const CursorStep step = StepPastGlyph(column_);
    column_ = step.column;
    if (step.next_row) LineFeed();
  }
  // A full row has gone on to the next one already, as a terminal's line
  // end after its last column does.
  if (cells.size() < kScreenColumns) NewLine();
}

void ScreenModel::Write(std::string_view text) {
  for (char ch : text) PutByte(static_cast<unsigned char>(ch));
}

std::string ScreenModel::Text(int row) const { return TextAt(1, row, kScreenColumns); }

std::string ScreenModel::TrimmedText(int row) const {
  std::string text = Text(row);
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string ScreenModel::TextAt(int column, int row, int length) const {
  Cell(column, row);  // range check
  std::string text;
  // From column 78 a length of 5 gives the three bytes of columns 78 to 80.
  for (int c = column; c < column + length && c <= kScreenColumns; ++c) {
    text += static_cast<char>(Cell(c, row).byte);
  }
  return text;
}

}  // namespace tolvane
