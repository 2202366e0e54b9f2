#include "render/canvas_console.h"

#include <array>

namespace tolvane {

void ShowCanvas(Console& console, const Canvas& canvas) {
  if (!console.ShowsScreen()) {
    for (int row = 1; row <= canvas.Rows(); ++row) console.WriteLine(canvas.TrimmedText(row));
    return;
  }
  console.SetColour(colour::kLightGrey);
  console.SetBackground(colour::kBlack);
  console.Clear();
  // Every cell of a row in its colours, the untouched ones too, so that no
  // colour of the terminal's own shows through.
  std::array<ScreenCell, Canvas::kColumns> cells;
  for (int row = 1; row <= canvas.Rows(); ++row) {
    for (int column = 1; column <= Canvas::kColumns; ++column) {
      cells[static_cast<size_t>(column - 1)] = canvas.Cell(column, row);
    }
    console.WriteCellLine(cells);
  }
}

}  // namespace tolvane
