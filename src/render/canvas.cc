/*
 * Keeps the picture sparse: a list of rows, each holding cells only as far as it needs to. Writes
 * turn 1-based positions into indexes and may grow the canvas through Row; reads never grow it and
 * answer with an untouched cell for whatever is not held.
 */
#include "render/canvas.h"

#include <algorithm>

namespace tolvane {
namespace {

// ROW has no upper bound here: reading below the last row is allowed, and Row sets the limit for
// writing.
void CheckPosition(int column, int row) {
  if (column < 1 || column > Canvas::kColumns || row < 1) {
    throw std::out_of_range("canvas position " + std::to_string(column) + "," +
                            std::to_string(row));
  }
}

// A held row without the untouched cells at its end.
int HeldWidth(const std::vector<ScreenCell>& cells) {
  size_t width = cells.size();
  while (width > 0 && cells[width - 1] == ScreenCell{}) --width;
  return static_cast<int>(width);
}

}  // namespace

// The limit is tested before resizing, so a refused row leaves the canvas as it was. ROW must be
// at least 1. The reference lasts only until rows_ grows again.
std::vector<ScreenCell>& Canvas::Row(int row) {
  if (row > kMaxRows) throw CanvasTooTall();
  if (row > Rows()) rows_.resize(static_cast<size_t>(row));
  return rows_[static_cast<size_t>(row - 1)];
}

void Canvas::Put(int column, int row, ScreenCell cell) {
  CheckPosition(column, row);
  std::vector<ScreenCell>& cells = Row(row);
  if (static_cast<int>(cells.size()) < column) {
    if (cell == ScreenCell{}) return;  // the row is there; its end stays untouched
    cells.resize(static_cast<size_t>(column));
  }
  cells[static_cast<size_t>(column - 1)] = cell;
}

void Canvas::Fill(int from_column, int to_column, int row, ScreenCell blank) {
  CheckPosition(from_column, row);
  CheckPosition(to_column, row);
  if (blank == ScreenCell{}) {
    if (row > Rows()) return;
    std::vector<ScreenCell>& cells = rows_[static_cast<size_t>(row - 1)];
    const auto held = static_cast<int>(cells.size());
    // Both ends are clamped to the held cells. With 10 held, erasing 5 to 80 clears indexes 4 to
    // 9, and the resize below then drops them.
    std::fill(cells.begin() + std::min(from_column - 1, held),
              cells.begin() + std::min(to_column, held), blank);
    cells.resize(static_cast<size_t>(HeldWidth(cells)));
    return;
  }
  std::vector<ScreenCell>& cells = Row(row);
  if (static_cast<int>(cells.size()) < to_column) cells.resize(static_cast<size_t>(to_column));
  std::fill(cells.begin() + (from_column - 1), cells.begin() + to_column, blank);
}

ScreenCell Canvas::Cell(int column, int row) const {
  CheckPosition(column, row);
  if (row > Rows()) return ScreenCell{};
  const std::vector<ScreenCell>& cells = rows_[static_cast<size_t>(row - 1)];
  return column <= static_cast<int>(cells.size()) ? cells[static_cast<size_t>(column - 1)]
                                                  : ScreenCell{};
}

std::string Canvas::Text(int row) const {
  std::string text;
  for (int column = 1; column <= kColumns; ++column) {
    text += static_cast<char>(Cell(column, row).byte);
  }
  return text;
}

int Canvas::DrawnWidth(int row) const {
  CheckPosition(1, row);
  return row <= Rows() ? HeldWidth(rows_[static_cast<size_t>(row - 1)]) : 0;
}

std::string Canvas::TrimmedText(int row) const {
  std::string text = Text(row);
  // For a row of spaces the search gives npos, and npos + 1 wraps to 0, so everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Compares drawn widths, not vector sizes, since Put can leave untouched cells held at a row's
// end. An extra empty row still makes two canvases differ.
bool Canvas::operator==(const Canvas& other) const {
  if (Rows() != other.Rows()) return false;
  for (int row = 1; row <= Rows(); ++row) {
    const int width = DrawnWidth(row);
    if (width != other.DrawnWidth(row)) return false;
    for (int column = 1; column <= width; ++column) {
      if (!(Cell(column, row) == other.Cell(column, row))) return false;
    }
  }
  return true;
}

}  // namespace tolvane
