// The canvas as a PNG picture: 8 pixels per column and 16 per row in a
// CP437 font (console_font.h), each cell in its text and background
// colour from the VGA palette. Blinking text is drawn steady. A canvas
// with nothing drawn gives one blank row.
#pragma once

#include <string>

#include "render/canvas.h"
#include "render/console_font.h"

namespace tolvane {

// Writes the PNG file, a 16-colour palette image 640 pixels wide, to OUT
// as it is encoded, row by row. What OUT throws ends the picture and is
// thrown on; std::bad_alloc when memory runs out.
void WriteCanvasPng(const Canvas& canvas, const Cp437Font& font, const ByteSink& out);
// The whole file as one string.
std::string CanvasPng(const Canvas& canvas, const Cp437Font& font);

}  // namespace tolvane
