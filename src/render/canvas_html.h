// The canvas as one standalone HTML page: UTF-8, the CP437 glyphs in a
// monospace block of 80 columns, each cell's colours from the VGA palette
// as CSS classes. The page loads nothing and runs nothing: no script, no
// outside resource, and a Content-Security-Policy that allows only its
// own inline style. Every character of the canvas and of the title is
// escaped, so a caller named <script>alert(1)</script> shows as that text.
// Blinking text is drawn steady, as in the PNG.
#pragma once

#include <string>
#include <string_view>

#include "render/canvas.h"

namespace tolvane {

// TITLE is CP437 text (the previewed file's name).
std::string CanvasHtml(const Canvas& canvas, std::string_view title);

}  // namespace tolvane
