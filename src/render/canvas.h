// A picture made of screen cells: 80 columns wide and as tall as what has
// been drawn on it, up to kMaxRows rows. The interpreter of display files
// draws on it; the terminal view, the PNG and the HTML page are all made
// from it, so they agree cell for cell.
//
// Rows and columns count from 1. A cell never drawn is a light grey blank
// on black, the colours a caller's screen starts with. Each row holds its
// cells only up to the last one drawn, so a file of line ends costs a few
// bytes a row, not 80 cells.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_model.h"

namespace tolvane {

// Thrown when a drawing would make the canvas taller than kMaxRows.
class CanvasTooTall : public std::length_error {
 public:
  CanvasTooTall() : std::length_error("the canvas is full") {}
};

class Canvas {
 public:
  static constexpr int kColumns = kScreenColumns;
  // A preview's limit, far beyond any display file (a screen is 25 rows):
  // it keeps a file of endless lines, such as /dev/zero, from filling the
  // memory.
  static constexpr int kMaxRows = 100000;

  // 0 for a canvas nothing was drawn on.
  int Rows() const { return static_cast<int>(rows_.size()); }

  // Sets a cell; the canvas grows down to ROW. Positions outside the 80
  // columns, or above row 1, throw std::out_of_range; below kMaxRows
  // CanvasTooTall.
  void Put(int column, int row, ScreenCell cell);
  // Sets the cells FROM_COLUMN to TO_COLUMN of ROW to BLANK. Cells not
  // held yet are only made when BLANK differs from an untouched cell:
  // erasing in the starting colours draws nothing.
  void Fill(int from_column, int to_column, int row, ScreenCell blank);

  // Read-back; a cell not held reads as untouched.
  ScreenCell Cell(int column, int row) const;
  // The 80 bytes of a row.
  std::string Text(int row) const;
  // The row without its trailing blanks.
  std::string TrimmedText(int row) const;
  // The last column of ROW that differs from an untouched cell; 0 for none.
  int DrawnWidth(int row) const;

  bool operator==(const Canvas& other) const;

 private:
  std::vector<ScreenCell>& Row(int row);

  std::vector<std::vector<ScreenCell>> rows_;
};

// Where a view of the canvas writes its bytes, piece after piece, so that
// a file is written as it is made rather than held whole.
using ByteSink = std::function<void(std::string_view)>;

// The colours a still picture of the canvas shows for CELL: blinking text
// is drawn steady, and the background is one of the eight dark colours.
inline int SteadyForeground(ScreenCell cell) { return cell.foreground & 0x0F; }
inline int SteadyBackground(ScreenCell cell) { return cell.background & 0x07; }

}  // namespace tolvane
