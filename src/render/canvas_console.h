// The canvas on the console. On a screen it is drawn as a caller's 80 by
// 25 terminal receives it: row after row from the top left of a cleared
// screen, every cell in its colours, so that a canvas taller than the
// screen scrolls its first rows away and the screen ends showing the last
// 25. In plain mode each row is one line of text without colours and
// without its trailing blanks.
#pragma once

#include "platform/console.h"
#include "render/canvas.h"

namespace tolvane {

void ShowCanvas(Console& console, const Canvas& canvas);

}  // namespace tolvane
