#include "render/canvas_console.h"

#include <string>

namespace tolvane {
namespace {

void WriteCell(Console& console, const ScreenCell& cell) {
  if (console.Colour() != cell.foreground) console.SetColour(cell.foreground);
  if (console.Background() != cell.background) console.SetBackground(cell.background);
  const char byte = static_cast<char>(cell.byte);
  console.Write(std::string_view(&byte, 1));
}

}  // namespace

void ShowCanvas(Console& console, const Canvas& canvas) {
  if (!console.ShowsScreen()) {
    for (int row = 1; row <= canvas.Rows(); ++row) console.WriteLine(canvas.TrimmedText(row));
    return;
  }
  console.SetColour(colour::kLightGrey);
  console.SetBackground(colour::kBlack);
  console.Clear();
  for (int row = 1; row <= canvas.Rows(); ++row) {
    // A full row sends the cursor on to the next one, as on the caller's
    // screen. The last row stops after its last drawn cell, so that a
    // canvas of 25 rows does not scroll its first one away.
    const int last = row == canvas.Rows() ? canvas.DrawnWidth(row) : Canvas::kColumns;
    for (int column = 1; column <= last; ++column) WriteCell(console, canvas.Cell(column, row));
  }
  console.SetColour(colour::kLightGrey);
  console.SetBackground(colour::kBlack);
}

}  // namespace tolvane
