/*
 * Checks the conversion between code page 437 and UTF-8 in both directions. Known pairs and every
 * byte from 1 to 255 must survive the round trip, line controls pass unchanged, and what cannot be
 * mapped turns into question marks.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane {
namespace {

TEST(Cp437Test, KnownCharacters) {
  struct Case {
    std::string cp437;
    std::string utf8;
  };
  const Case cases[] = {
      {"\x82", "é"}, {"\xCD", "═"}, {"\xAF", "»"}, {"\xB2", "▓"}, {"\xB3", "│"},
      {"\xC4", "─"}, {"\xDA", "┌"}, {"\xD9", "┘"}, {"\x9E", "₧"}, {"\xE1", "ß"},
      {"\xFE", "■"}, {"\x7F", "⌂"}, {"\x01", "☺"}, {"\x1B", "←"}, {"Tolvane", "Tolvane"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(c.cp437), c.utf8);
    EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.utf8;
  }
}

TEST(Cp437Test, EveryCellGlyphMapsBackToItsByte) {
  EXPECT_EQ(Cp437CellToUtf8(0x00), " ");
  // Starts at 1 because byte 0 is shown as a space, which maps back to 0x20.
  for (int b = 1; b < 256; ++b) {
    const std::string glyph(Cp437CellToUtf8(static_cast<unsigned char>(b)));
    EXPECT_EQ(Utf8ToCp437(glyph), std::string(1, static_cast<char>(b))) << b;
  }
}

TEST(Cp437Test, TextKeepsLineControlsAndShowsTheOthersAsGlyphs) {
  EXPECT_EQ(Cp437ToUtf8("a\tb\r\nc"), "a\tb\r\nc");
  // The length of 6 keeps the final zero byte, where a plain C string would end.
  EXPECT_EQ(Cp437ToUtf8(std::string("\x07\x1B[0m\0", 6)), "•←[0m ");
  EXPECT_EQ(Utf8ToCp437("a\r\n"), "a\r\n");
}

TEST(Cp437Test, UnmappableAndInvalidUtf8BecomeQuestionMarks) {
  struct Case {
    std::string utf8;
    std::string cp437;
  };
  const Case cases[] = {
      {"€", "?"},  // not in the code page
      {"日本", "??"},
      {"😀", "?"},  // four-byte form
      {"\xFF"
       "a",
       "?a"},         // never valid
      {"\xC3", "?"},  // cut short at the end
      {"\xC3"
       "a",
       "?a"},  // cut short by an ASCII byte
      {"\xE2\x95"
       "x",
       "?x"},
      {"\x80\x80", "??"},     // stray continuations
      {"\xC0\xAF", "??"},     // overlong: bad lead, stray continuation
      {"\xE0\x80\xAF", "?"},  // overlong three-byte form
      {"\xED\xA0\x80", "?"},  // surrogate
      {"\xC3\xA9\xC3", "\x82?"},
  };
  // A cut sequence costs one mark and spares the next character: E2 95 x gives ?x.
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437);
  }
}

}  // namespace
}  // namespace tolvane
