// The 8 by 16 pixel glyphs of code page 437 that pictures are drawn with,
// one glyph per byte value. Each glyph is 16 rows from the top, one byte
// a row, the leftmost pixel in the high bit.
//
// They are read when a picture is drawn, from a PC console font: by
// default the VGA font of the Debian package console-data. The font stays
// a data package of its own (it is GPL-2; the program is MIT), so the
// program carries none of its glyphs.
//
// The font is a PSF 1 or PSF 2 file, gzipped or not, 8 by 16. Each byte's
// glyph is looked up through the font's Unicode table by the character
// the byte stands for in code page 437, so a font in another order gives
// the right glyphs or none; a font of exactly 256 glyphs without a table
// is a PC's own character set and is taken in code page order.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace tolvane {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

using FontGlyph = std::array<std::uint8_t, kGlyphHeight>;
using Cp437Font = std::array<FontGlyph, 256>;

inline constexpr const char* kConsoleFontPath = "/usr/share/consolefonts/default8x16.psf.gz";

// Reads the font NAME through FILES. A file that cannot be opened or read
// throws its run-time error (2 when it is missing); a file that is not an
// 8 by 16 font with a glyph for every byte throws 13 (invalid data),
// saying what is wrong.
Cp437Font ReadConsoleFont(FileSystem& files, const std::string& name = kConsoleFontPath);

}  // namespace tolvane
