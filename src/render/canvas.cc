#include "render/canvas.h"

#include <algorithm>
#include <stdexcept>

namespace tolvane {
namespace {

void CheckPosition(int column, int row) {
  if (column < 1 || column > Canvas::kColumns || row < 1) {
    throw std::out_of_range("canvas position " + std::to_string(column) + "," +
                            std::to_string(row));
  }
}

size_t Index(int column, int row) {
  return static_cast<size_t>(row - 1) * Canvas::kColumns + static_cast<size_t>(column - 1);
}

}  // namespace

void Canvas::GrowTo(int row) {
  if (row <= Rows()) return;
  // Doubling keeps the cost of a file drawn row after row linear.
  const size_t wanted = static_cast<size_t>(row) * kColumns;
  if (wanted > cells_.capacity()) cells_.reserve(std::max(wanted, 2 * cells_.capacity()));
  cells_.resize(wanted);
}

void Canvas::Put(int column, int row, ScreenCell cell) {
  CheckPosition(column, row);
  GrowTo(row);
  cells_[Index(column, row)] = cell;
}

void Canvas::Fill(int from_column, int to_column, int row, ScreenCell blank) {
  CheckPosition(from_column, row);
  CheckPosition(to_column, row);
  if (row > Rows()) {
    if (blank == ScreenCell{}) return;
    GrowTo(row);
  }
  std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(Index(from_column, row)),
            cells_.begin() + static_cast<std::ptrdiff_t>(Index(to_column, row)) + 1, blank);
}

ScreenCell Canvas::Cell(int column, int row) const {
  CheckPosition(column, row);
  return row <= Rows() ? cells_[Index(column, row)] : ScreenCell{};
}

std::string Canvas::Text(int row) const {
  std::string text;
  for (int column = 1; column <= kColumns; ++column) {
    text += static_cast<char>(Cell(column, row).byte);
  }
  return text;
}

int Canvas::DrawnWidth(int row) const {
  int last = kColumns;
  while (last > 0 && Cell(last, row) == ScreenCell{}) --last;
  return last;
}

std::string Canvas::TrimmedText(int row) const {
  std::string text = Text(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace tolvane
