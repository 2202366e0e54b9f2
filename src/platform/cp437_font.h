// The 8 by 16 pixel glyphs of code page 437 that pictures are drawn with,
// one glyph per byte value. Each glyph is 16 rows from the top, one byte
// a row, the leftmost pixel in the high bit.
//
// The glyphs are taken when the program is built, by embed_console_font,
// from a PC console font of the Debian package console-data (the VGA
// font, default8x16.psf.gz; the CMake setting TOLVANE_CONSOLE_FONT names
// another). Each byte's glyph is looked up through the font's Unicode
// table by the character the byte stands for in code page 437, so the
// build fails rather than draw a wrong glyph from a font in another order.
#pragma once

#include <array>
#include <cstdint>

namespace tolvane {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

using FontGlyph = std::array<std::uint8_t, kGlyphHeight>;

extern const std::array<FontGlyph, 256> kCp437Font;

}  // namespace tolvane
