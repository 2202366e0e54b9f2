/*
 * Turns a PSF console font file, gzipped or plain, into 256 glyphs of 8 by 16 pixels indexed by
 * code page 437 byte. The bytes are unpacked if needed, parsed into a Font of glyphs plus a
 * character map, and then reordered through that map. Faults found in the font's bytes travel as
 * BadFont until ReadConsoleFont turns them into a run-time error that names the file.
 */
#include "render/console_font.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <new>
#include <stdexcept>
#include <vector>

#include "platform/coding.h"
#include "platform/cp437.h"
#include "platform/program_stop.h"

namespace tolvane {
namespace {

// What is wrong with the font's bytes; becomes run-time error 13.
class BadFont : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Font {
  std::vector<FontGlyph> glyphs;
  // The table readers stop at glyphs.size(), so an index stored here is valid in glyphs.
  std::map<char32_t, size_t> by_char;  // the first glyph a character maps to
  // Taken from the header's flag, not from by_char being filled: a font with an empty table fails
  // at lookup instead of passing as code page order.
  bool has_table = false;
};

std::string ReadWhole(File& file) {
  std::string bytes(static_cast<size_t>(file.Size()), '\0');
  file.ReadExactly(0, bytes.data(), bytes.size());
  return bytes;
}

// The stream is ended however inflating ends, a thrown bad_alloc included.
struct Inflater {
  // Zeroed, so zlib uses its own allocator and starts with no input; inflateEnd also accepts this
  // state if the initialisation failed.
  z_stream stream{};
  ~Inflater() { inflateEnd(&stream); }
};

std::string Gunzip(const std::string& packed) {
  Inflater inflater;
  z_stream& stream = inflater.stream;
  // 16 + MAX_WBITS: a gzip header and trailer around the deflate data.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw std::bad_alloc();
  std::string bytes;
  size_t fed = 0;
  char buffer[16384];
  int status = Z_OK;
  // Each turn offers an empty 16 KB buffer. When the input runs out early, inflate can make no
  // progress and returns Z_BUF_ERROR, which ends the loop and is reported as damage. Bytes after
  // the first gzip stream are ignored.
  while (status == Z_OK) {
    if (stream.avail_in == 0 && fed < packed.size()) {
      // avail_in is an unsigned int: a larger input goes in pieces.
      const size_t piece = std::min<size_t>(packed.size() - fed, UINT_MAX);
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data() + fed));
      stream.avail_in = static_cast<uInt>(piece);
      fed += piece;
    }
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    // Appended before the status is looked at, because the last piece of output can arrive
    // together with Z_STREAM_END.
    bytes.append(buffer, sizeof buffer - stream.avail_out);
  }
  // Lack of memory is no fault of the font, so it is kept apart from BadFont.
  if (status == Z_MEM_ERROR) throw std::bad_alloc();
  if (status != Z_STREAM_END) throw BadFont("its gzip data is damaged or cut short");
  return bytes;
}

[[noreturn]] void WrongSize(uint32_t width, uint32_t height) {
  throw BadFont("the font is " + std::to_string(width) + " by " + std::to_string(height) +
                ", not 8 by 16");
}

void CutGlyphs(Font& font, const std::string& bytes, size_t start, size_t count) {
  constexpr size_t kSize = kGlyphHeight;
  // Dividing the space left avoids a product that could overflow, and the first test keeps the
  // subtraction from wrapping. With 4128 bytes and START 32, 4096 / 16 allows 256 glyphs. COUNT
  // comes from the file, so this must precede the resize.
  if (start > bytes.size() || count > (bytes.size() - start) / kSize) {
    throw BadFont("its glyphs are cut short");
  }
  font.glyphs.resize(count);
  for (size_t i = 0; i < count; ++i) {
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start + i * kSize), kSize,
                font.glyphs[i].begin());
  }
}

// PSF 1: two-byte code points per glyph, 0xFFFE before combining
// sequences (not used here), 0xFFFF after each glyph's list.
void ReadPsf1Table(Font& font, const std::string& bytes, size_t at) {
  bool in_sequence = false;
  // A table that ends early is not an error here; a character it leaves out is noticed in
  // Cp437Glyphs if it is needed. The values 0x0041, 0xFFFF, 0x0042 map A to glyph 0 and B to glyph
  // 1.
  for (size_t glyph = 0; glyph < font.glyphs.size() && at + 2 <= bytes.size(); at += 2) {
    const auto value = static_cast<uint16_t>(DecodeInt16(bytes.data() + at));
    if (value == 0xFFFF) {
      ++glyph;
      in_sequence = false;
    } else if (value == 0xFFFE) {
      in_sequence = true;
    } else if (!in_sequence) {
      // emplace leaves an existing entry alone, so the lowest glyph wins when several list the
      // same character.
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
    // 0xFF and 0xFE never occur in UTF-8, so they are tested before the byte is taken as the start
    // of a character.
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
    // The mask keeps the lead byte's payload bits. For E2 96 88 the length is 3 and the mask 0x0F,
    // leaving 2; the next two bytes make it 0x96 and then 0x2588.
    char32_t c = length == 1 ? lead : lead & (0x3Fu >> (length - 1));
    for (size_t i = 1; i < length && at + i < bytes.size(); ++i) {
      c = (c << 6) | (static_cast<uint8_t>(bytes[at + i]) & 0x3F);
    }
    // Characters of a combining sequence are decoded all the same, so that AT moves past them, but
    // they are not mapped.
    if (!in_sequence) font.by_char.emplace(c, glyph);
    at += length;
  }
}

Font ParseFont(const std::string& bytes) {
  Font font;
  // The casts matter where char is signed: a byte of 0x80 or more would otherwise compare as
  // negative.
  if (bytes.size() >= 4 && static_cast<uint8_t>(bytes[0]) == 0x36 &&
      static_cast<uint8_t>(bytes[1]) == 0x04) {
    const auto mode = static_cast<uint8_t>(bytes[2]);
    const auto height = static_cast<uint8_t>(bytes[3]);
    if (height != kGlyphHeight) WrongSize(kGlyphWidth, height);
    // Mode bit 0 chooses 512 glyphs over 256 and bit 1 announces a table, which follows the glyphs
    // directly: at 4 + 256 * 16 = 4100 for the smaller font.
    const size_t count = (mode & 0x01) ? 512 : 256;
    CutGlyphs(font, bytes, 4, count);
    font.has_table = (mode & 0x02) != 0;
    if (font.has_table) ReadPsf1Table(font, bytes, 4 + count * kGlyphHeight);
  } else if (bytes.size() >= 4 && DecodeFixed32(bytes.data()) == 0x864AB572) {
    // The last field read below starts at 28 and is four bytes long, hence 32.
    if (bytes.size() < 32) throw BadFont("its header is cut short");
    const uint32_t header_size = DecodeFixed32(bytes.data() + 8);
    const uint32_t flags = DecodeFixed32(bytes.data() + 12);
    const uint32_t count = DecodeFixed32(bytes.data() + 16);
    const uint32_t glyph_size = DecodeFixed32(bytes.data() + 20);
    const uint32_t height = DecodeFixed32(bytes.data() + 24);
    const uint32_t width = DecodeFixed32(bytes.data() + 28);
    if (width != kGlyphWidth || height != kGlyphHeight) WrongSize(width, height);
    if (glyph_size != kGlyphHeight) throw BadFont("its glyph size does not match 8 by 16");
    // Glyphs start at the header size the file states, so a header longer than 32 bytes is skipped
    // whole. CutGlyphs also proves that the table offset computed below lies within the bytes.
    CutGlyphs(font, bytes, header_size, count);
    font.has_table = (flags & 0x01) != 0;
    if (font.has_table) ReadPsf2Table(font, bytes, header_size + size_t{count} * kGlyphHeight);
  } else {
    throw BadFont("it is not a PSF font");
  }
  return font;
}

Cp437Font Cp437Glyphs(const Font& font) {
  Cp437Font glyphs{};
  if (!font.has_table) {
    // Without a table only a PC's own character set of 256 glyphs has a
    // known order: code page 437's.
    if (font.glyphs.size() != glyphs.size()) throw BadFont("the font has no Unicode table");
    std::copy(font.glyphs.begin(), font.glyphs.end(), glyphs.begin());
    return glyphs;
  }
  for (size_t byte = 0; byte < glyphs.size(); ++byte) {
    const char32_t c = Cp437CellCodePoint(static_cast<unsigned char>(byte));
    const auto found = font.by_char.find(c);
    // One missing character rejects the whole font, so a returned font has a glyph assigned for
    // each of the 256 bytes.
    if (found == font.by_char.end()) {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
      throw BadFont(std::string("the font has no glyph for ") + name);
    }
    glyphs[byte] = font.glyphs[found->second];
  }
  return glyphs;
}

}  // namespace

Cp437Font ReadConsoleFont(FileSystem& files, const std::string& name) {
  // Read outside the try block, so errors from the file itself are not reported as a bad font.
  std::string bytes = ReadWhole(*files.Open(name, OpenMode::kRead));
  try {
    if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0x1F &&
        static_cast<uint8_t>(bytes[1]) == 0x8B) {
      bytes = Gunzip(bytes);
    }
    return Cp437Glyphs(ParseFont(bytes));
  } catch (const BadFont& fault) {
    // Only BadFont is translated; bad_alloc passes through. A PSF 1 font 14 lines high gives
    // "reading NAME (the font is 8 by 14, not 8 by 16)".
    throw ProgramStop::RuntimeError(dos::kInvalidData,
                                    "reading " + name + " (" + fault.what() + ")");
  }
}

}  // namespace tolvane
