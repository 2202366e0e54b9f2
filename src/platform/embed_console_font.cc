// Build tool: turns an 8 by 16 PC console font (PSF 1 or 2, gzipped or
// not, with a Unicode table) into the source of kCp437Font
// (cp437_font.h), so the program carries its glyphs and needs no font
// file when it runs.
//
//   embed_console_font FONT.psf.gz OUTPUT.cc
//
// Fails, naming what is wrong, when the font is not 8 by 16, has no
// Unicode table, or lacks a glyph for one of the 256 characters.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

struct Font {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<std::string> glyphs;     // bitmap bytes per glyph
  std::map<char32_t, size_t> by_char;  // the first glyph a character maps to
};

std::string ReadGzipped(const char* path) {
  gzFile file = gzopen(path, "rb");  // reads an uncompressed file as it is, too
  if (file == nullptr) throw std::runtime_error(std::string("cannot open ") + path);
  std::string bytes;
  char buffer[65536];
  int n;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0)
    bytes.append(buffer, static_cast<size_t>(n));
  const bool failed = n < 0;
  gzclose(file);
  if (failed) throw std::runtime_error(std::string("cannot read ") + path);
  return bytes;
}

uint32_t Le32(const std::string& bytes, size_t at) {
  if (at + 4 > bytes.size()) throw std::runtime_error("font header cut short");
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

void CutGlyphs(Font& font, const std::string& bytes, size_t start, size_t count, size_t size) {
  if (start + count * size > bytes.size()) throw std::runtime_error("font glyphs cut short");
  for (size_t i = 0; i < count; ++i) font.glyphs.push_back(bytes.substr(start + i * size, size));
}

// PSF 1: two-byte code points per glyph, 0xFFFE before combining
// sequences (not used here), 0xFFFF after each glyph's list.
void ReadPsf1Table(Font& font, const std::string& bytes, size_t at) {
  bool in_sequence = false;
  for (size_t glyph = 0; glyph < font.glyphs.size() && at + 2 <= bytes.size(); at += 2) {
    const auto value = static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                             (static_cast<uint8_t>(bytes[at + 1]) << 8));
    if (value == 0xFFFF) {
      ++glyph;
      in_sequence = false;
    } else if (value == 0xFFFE) {
      in_sequence = true;
    } else if (!in_sequence) {
      font.by_char.emplace(value, glyph);
    }
  }
}

// PSF 2: UTF-8 per glyph, 0xFE before combining sequences, 0xFF after
// each glyph's list.
void ReadPsf2Table(Font& font, const std::string& bytes, size_t at) {
  bool in_sequence = false;
  size_t glyph = 0;
  while (glyph < font.glyphs.size() && at < bytes.size()) {
    const auto lead = static_cast<uint8_t>(bytes[at]);
    if (lead == 0xFF) {
      ++glyph;
      in_sequence = false;
      ++at;
      continue;
    }
    if (lead == 0xFE) {
      in_sequence = true;
      ++at;
      continue;
    }
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (size_t i = 1; i < length && at + i < bytes.size(); ++i) {
      c = (c << 6) | (static_cast<uint8_t>(bytes[at + i]) & 0x3F);
    }
    if (!in_sequence) font.by_char.emplace(c, glyph);
    at += length;
  }
}

Font ParseFont(const std::string& bytes) {
  Font font;
  if (bytes.size() >= 4 && static_cast<uint8_t>(bytes[0]) == 0x36 &&
      static_cast<uint8_t>(bytes[1]) == 0x04) {
    const auto mode = static_cast<uint8_t>(bytes[2]);
    font.width = 8;
    font.height = static_cast<uint8_t>(bytes[3]);
    const size_t count = (mode & 0x01) ? 512 : 256;
    CutGlyphs(font, bytes, 4, count, font.height);
    if ((mode & 0x02) == 0) throw std::runtime_error("the font has no Unicode table");
    ReadPsf1Table(font, bytes, 4 + count * font.height);
  } else if (Le32(bytes, 0) == 0x864AB572) {
    const uint32_t header_size = Le32(bytes, 8);
    const uint32_t flags = Le32(bytes, 12);
    const uint32_t count = Le32(bytes, 16);
    const uint32_t glyph_size = Le32(bytes, 20);
    font.height = Le32(bytes, 24);
    font.width = Le32(bytes, 28);
    CutGlyphs(font, bytes, header_size, count, glyph_size);
    if ((flags & 0x01) == 0) throw std::runtime_error("the font has no Unicode table");
    ReadPsf2Table(font, bytes, header_size + size_t{count} * glyph_size);
  } else {
    throw std::runtime_error("not a PSF font");
  }
  if (font.width != 8 || font.height != 16) {
    throw std::runtime_error("the font is " + std::to_string(font.width) + " by " +
                             std::to_string(font.height) + ", not 8 by 16");
  }
  return font;
}

void WriteSource(const Font& font, const char* font_path, const char* out_path) {
  std::string out = "// Made by embed_console_font from " + std::string(font_path) +
                    " when the program was built.\n"
                    "#include \"platform/cp437_font.h\"\n\nnamespace tolvane {\n\n"
                    "const std::array<FontGlyph, 256> kCp437Font = {{\n";
  for (unsigned byte = 0; byte < 256; ++byte) {
    const char32_t c = tolvane::Cp437CellCodePoint(static_cast<unsigned char>(byte));
    const auto found = font.by_char.find(c);
    if (found == font.by_char.end()) {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
      throw std::runtime_error(std::string("the font has no glyph for ") + name);
    }
    out += "    {{";
    for (char row : font.glyphs[found->second]) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X,", static_cast<uint8_t>(row));
      out += hex;
    }
    out += "}},\n";
  }
  out += "}};\n\n}  // namespace tolvane\n";
  std::ofstream file(out_path, std::ios::binary);
  file << out;
  file.close();
  if (!file) throw std::runtime_error(std::string("cannot write ") + out_path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: embed_console_font FONT.psf[.gz] OUTPUT.cc\n");
    return 2;
  }
  try {
    WriteSource(ParseFont(ReadGzipped(argv[1])), argv[1], argv[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "embed_console_font: %s: %s\n", argv[1], error.what());
    return 1;
  }
  return 0;
}
