// The fixed screen elements of the configuration program: the rule line,
// the frame of the configure dialogue, and the blanking of the frame's
// inside between the dialogue's steps.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace tolvane {

// 79 double horizontal bars.
std::string RuleLine();

// The frame in the current colour: its top line on row 1, 13 side lines,
// its bottom line on row 15, each followed by a line end.
void DrawFrame(Console& console);

// For every row from TOP to BOTTOM (none when BOTTOM < TOP): WIDTH blanks
// in the current colour from COLUMN on. With column 2 and width 77 it
// blanks the frame's inside and leaves its sides standing. A console
// that shows no screen (plain mode) gets nothing, not even the moves.
void ClearBox(Console& console, int column, int top, int bottom, int width);

// Text pieces written one after another, each in its own colour; the
// last colour stays in force.
struct ColouredText {
  int colour;
  std::string_view text;
};
void WriteColoured(Console& console, std::initializer_list<ColouredText> pieces);

// Moves to (COLUMN, ROW) and writes TEXT and a line end.
void WriteLineAt(Console& console, int column, int row, std::string_view text);

}  // namespace tolvane
