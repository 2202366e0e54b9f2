// A picture made of screen cells: 80 columns wide and as tall as what has
// been drawn on it, with no limit but memory. The interpreter of display
// files draws on it; the terminal view, the PNG and the HTML page are all
// made from it, so they agree cell for cell.
//
// Rows and columns count from 1. A cell never drawn is a light grey blank
// on black, the colours a caller's screen starts with.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/screen_model.h"

namespace tolvane {

class Canvas {
 public:
  static constexpr int kColumns = kScreenColumns;

  // 0 for a canvas nothing was drawn on.
  int Rows() const { return static_cast<int>(cells_.size() / kColumns); }

  // Sets a cell; the canvas grows down to ROW. Positions outside the 80
  // columns, or above row 1, throw std::out_of_range.
  void Put(int column, int row, ScreenCell cell);
  // Sets the cells FROM_COLUMN to TO_COLUMN of ROW to BLANK. A row that
  // does not exist yet is only made when BLANK differs from an untouched
  // cell: erasing in the starting colours draws nothing.
  void Fill(int from_column, int to_column, int row, ScreenCell blank);

  // Read-back; a row below the last one reads as untouched cells.
  ScreenCell Cell(int column, int row) const;
  // The 80 bytes of a row.
  std::string Text(int row) const;
  // The row without its trailing blanks.
  std::string TrimmedText(int row) const;
  // The last column of ROW that differs from an untouched cell; 0 for none.
  int DrawnWidth(int row) const;

  bool operator==(const Canvas&) const = default;

 private:
  void GrowTo(int row);

  std::vector<ScreenCell> cells_;  // row by row
};

// The colours a still picture of the canvas shows for CELL: blinking text
// is drawn steady, and the background is one of the eight dark colours.
inline int SteadyForeground(ScreenCell cell) { return cell.foreground & 0x0F; }
inline int SteadyBackground(ScreenCell cell) { return cell.background & 0x07; }

}  // namespace tolvane
