// The canvas as one standalone HTML page: UTF-8, a block 640 CSS pixels
// wide of one 16-pixel row per canvas row, every cell a box of exactly 8 by
// 16 pixels in its colours from the VGA palette. Whatever monospace font
// the browser picks, a glyph stays in its box: the box clips what the font
// draws beyond it. The block and shade characters, the box-drawing lines
// and the inverse bullets are not left to the font: they are drawn as CSS
// shapes of their own (a half block fills exactly half its cell), since
// their colours fill the cell and a font draws them at its own height.
//
// The page loads nothing and runs nothing: no script, no outside resource,
// and a Content-Security-Policy that allows only its own inline style.
// Every character of the canvas and of the title is escaped, so a caller
// named <script>alert(1)</script> shows as that text. Blinking text is
// drawn steady, as in the PNG.
#pragma once

#include <string>
#include <string_view>

#include "render/canvas.h"

namespace tolvane {

// Writes the page to OUT row by row. TITLE is CP437 text (the previewed
// file's name).
void WriteCanvasHtml(const Canvas& canvas, std::string_view title, const ByteSink& out);
// The whole page as one string.
std::string CanvasHtml(const Canvas& canvas, std::string_view title);

}  // namespace tolvane
