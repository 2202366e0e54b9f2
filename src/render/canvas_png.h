// The canvas as a PNG picture: 8 pixels per column and 16 per row in a
// CP437 font (console_font.h), each cell in its text and background
// colour from the VGA palette. Blinking text is drawn steady. A canvas
// with nothing drawn gives one blank row.
#pragma once

#include <string>

#include "render/canvas.h"
#include "render/console_font.h"

namespace tolvane {

// The bytes of the PNG file: a 16-colour palette image, 640 pixels wide.
// Throws std::bad_alloc when memory runs out.
std::string CanvasPng(const Canvas& canvas, const Cp437Font& font);

}  // namespace tolvane
