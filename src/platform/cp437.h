// Code page 437, the character set of every text inside the program, and
// its conversion to and from UTF-8 at the edges: the terminal renderer,
// plain mode and typed input.
//
// A screen cell shows every byte as a glyph (0x01 is a smiling face, 0x7F
// a house); 0x00 shows as a blank. As running text, TAB, LF and CR keep
// their meaning and the other control bytes become their glyphs, so no
// control byte from a data file reaches a terminal raw.
#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// True for the control bytes: below 32, and 127.
inline bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// The UTF-8 glyph a screen cell holding BYTE shows.
std::string_view Cp437CellToUtf8(unsigned char byte);

// The Unicode code point of the glyph a screen cell holding BYTE shows.
char32_t Cp437CellCodePoint(unsigned char byte);

// CP437 text as UTF-8 text; TAB, LF and CR pass through unchanged.
std::string Cp437ToUtf8(std::string_view text);

// The CP437 byte for a Unicode code point: ASCII stays itself, every
// glyph of the code page maps to its byte; '?' when there is none.
unsigned char CodePointToCp437(char32_t code_point);

// UTF-8 text as CP437 text. Characters the code page lacks and bytes that
// are not valid UTF-8 each become '?'.
std::string Utf8ToCp437(std::string_view text);

}  // namespace tolvane
