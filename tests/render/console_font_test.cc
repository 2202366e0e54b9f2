// The console font reader on small fonts made here byte by byte: PSF 1
// and PSF 2, gzipped and plain, in an order other than code page 437's,
// and the faults that make a font unusable.
#include "render/console_font.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/program_stop.h"
#include "support/fake_file_system.h"

namespace tolvane {
namespace {

// A glyph that tells which one it is: its number in the first two rows.
FontGlyph Numbered(size_t glyph) {
  FontGlyph rows;
  rows.fill(0x5A);
  rows[0] = static_cast<std::uint8_t>(glyph & 0xFF);
  rows[1] = static_cast<std::uint8_t>(glyph >> 8);
  return rows;
}

// The characters of each glyph; kSequence starts its combining sequences.
using Table = std::vector<std::u32string>;
constexpr char32_t kSequence = 0xFFFE;

// Glyph I shows the character of CP437 byte 255 - I, so a reader that
// ignores the table draws every byte wrong. The sequence in glyph 0's list
// names 'A', which only a reader that keeps sequences out would skip.
Table Reversed(size_t glyphs) {
  Table table(glyphs);
  for (size_t i = 0; i < 256; ++i) {
    table[i] = Cp437CellCodePoint(static_cast<unsigned char>(255 - i));
  }
  table[0] += std::u32string{kSequence, U'A', 0x0301};
  return table;
}

// COUNT glyphs of ROWS bytes each; rows past the 16th are blank.
void Glyphs(std::string& bytes, size_t count, size_t rows) {
  for (size_t i = 0; i < count; ++i) {
    const FontGlyph glyph = Numbered(i);
    for (size_t row = 0; row < rows; ++row) {
      bytes += static_cast<char>(row < glyph.size() ? glyph[row] : 0);
    }
  }
}

std::string Psf1(size_t count, int height, const std::optional<Table>& table) {
  std::string bytes = "\x36\x04";
  bytes += static_cast<char>((count == 512 ? 0x01 : 0) | (table ? 0x02 : 0));
  bytes += static_cast<char>(height);
  Glyphs(bytes, count, static_cast<size_t>(height));
  if (table) {
    auto put = [&](char32_t value) {
      bytes += static_cast<char>(value & 0xFF);
      bytes += static_cast<char>(value >> 8);
    };
    for (const std::u32string& list : *table) {
      for (char32_t c : list) put(c);
      put(0xFFFF);
    }
  }
  return bytes;
}

std::string Utf8(char32_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  if (c < 0x800) {
    return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
  }
  return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
          static_cast<char>(0x80 | (c & 0x3F))};
}

std::string Psf2(size_t count, int width, int height, const std::optional<Table>& table) {
  std::string bytes;
  auto put32 = [&](size_t value) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  const size_t glyph_size = static_cast<size_t>(height) * ((static_cast<size_t>(width) + 7) / 8);
  for (size_t field : {size_t{0x864AB572}, size_t{0}, size_t{32}, size_t{table ? 1u : 0u}, count,
                       glyph_size, static_cast<size_t>(height), static_cast<size_t>(width)}) {
    put32(field);
  }
  Glyphs(bytes, count, glyph_size);
  if (table) {
    for (const std::u32string& list : *table) {
      for (char32_t c : list) bytes += c == kSequence ? std::string("\xFE") : Utf8(c);
      bytes += '\xFF';
    }
  }
  return bytes;
}

std::string Gzipped(const std::string& bytes) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string packed(deflateBound(&stream, bytes.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return packed;
}

Table Without(Table table, unsigned char byte) {
  for (std::u32string& list : table) {
    std::erase(list, Cp437CellCodePoint(byte));
  }
  return table;
}

TEST(ConsoleFontTest, EveryByteGetsTheGlyphTheTableGivesIt) {
  const struct {
    const char* what;
    std::string bytes;
  } kCases[] = {
      {"PSF 1", Psf1(256, 16, Reversed(256))},
      {"PSF 1, gzipped", Gzipped(Psf1(256, 16, Reversed(256)))},
      {"PSF 2 of 512 glyphs", Psf2(512, 8, 16, Reversed(512))},
      {"PSF 2, gzipped", Gzipped(Psf2(512, 8, 16, Reversed(512)))},
  };
  for (const auto& c : kCases) {
    FakeFileSystem files;
    files.Create("font.psf", c.bytes);
    const Cp437Font font = ReadConsoleFont(files, "font.psf");
    // Bytes 0x00 and 0x20 both stand for the space: its first glyph.
    EXPECT_EQ(font[0x00], Numbered(255 - 0x20)) << c.what;
    for (unsigned byte : {0x01u, 0x20u, 0x41u, 0xB1u, 0xDBu, 0xFFu}) {
      EXPECT_EQ(font[byte], Numbered(255u - byte)) << c.what << ", byte " << byte;
    }
  }
}

TEST(ConsoleFontTest, AFontOf256GlyphsWithoutATableIsInCodePageOrder) {
  FakeFileSystem files;
  files.Create("vga.psf", Psf1(256, 16, std::nullopt));
  const Cp437Font font = ReadConsoleFont(files, "vga.psf");
  for (size_t byte : {0x00u, 0x41u, 0xFFu}) EXPECT_EQ(font[byte], Numbered(byte));
}

TEST(ConsoleFontTest, AFontThatCannotDrawEveryByteIsInvalidData) {
  const std::string gzipped = Gzipped(Psf1(256, 16, Reversed(256)));
  const struct {
    std::string bytes;
    std::string why;
  } kCases[] = {
      {Psf1(256, 14, Reversed(256)), "the font is 8 by 14, not 8 by 16"},
      {Psf2(256, 9, 16, Reversed(256)), "the font is 9 by 16, not 8 by 16"},
      {Gzipped(Psf2(256, 8, 32, Reversed(256))), "the font is 8 by 32, not 8 by 16"},
      {Psf1(256, 16, Without(Reversed(256), 0xB1)), "the font has no glyph for U+2592"},
      {Gzipped(Psf2(512, 8, 16, Without(Reversed(512), 'A'))), "the font has no glyph for U+0041"},
      {Psf1(512, 16, std::nullopt), "the font has no Unicode table"},
      {Psf1(256, 16, std::nullopt).substr(0, 4 + 255 * 16), "its glyphs are cut short"},
      {Psf2(256, 8, 16, std::nullopt).substr(0, 20), "its header is cut short"},
      {gzipped.substr(0, gzipped.size() / 2), "its gzip data is damaged or cut short"},
      {"\x1F\x8B not deflate data", "its gzip data is damaged or cut short"},
      {"font", "it is not a PSF font"},
      {"", "it is not a PSF font"},
  };
  for (const auto& c : kCases) {
    FakeFileSystem files;
    files.Create("font.psf", c.bytes);
    try {
      ReadConsoleFont(files, "font.psf");
      ADD_FAILURE() << "read: " << c.why;
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.exit_code(), dos::kInvalidData) << c.why;
      EXPECT_EQ(stop.report(), "Runtime error 13 at reading font.psf (" + c.why + ").");
    }
  }
}

}  // namespace
}  // namespace tolvane
