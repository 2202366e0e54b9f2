// The canvas on the console. On a screen it is written as a caller's
// terminal receives it: from the top left of a cleared screen, row after
// row as lines (Console::WriteCellLine), every cell in its colours, so
// that a canvas taller than the screen scrolls its first rows away, into
// a terminal's scrollback, and the screen ends showing the last ones. In
// plain mode each row is one line of text without colours and without
// its trailing blanks.
#pragma once

#include "platform/console.h"
#include "render/canvas.h"

namespace tolvane {

void ShowCanvas(Console& console, const Canvas& canvas);

}  // namespace tolvane
