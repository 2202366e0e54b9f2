#include "render/canvas_png.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>
#include <vector>

#include "render/pc_palette.h"

namespace tolvane {
namespace {

constexpr int kWidth = Canvas::kColumns * kGlyphWidth;
constexpr int kBitsPerPixel = 4;  // 16 colours
constexpr size_t kRowBytes = kWidth * kBitsPerPixel / 8;

struct Output {
  std::string bytes;
  bool out_of_memory = false;
};

// libpng is C: nothing may be thrown through it, so a failure to grow the
// output is noted and reported once libpng has returned.
void AppendBytes(png_structp png, png_bytep data, size_t length) {
  auto* output = static_cast<Output*>(png_get_io_ptr(png));
  if (output->out_of_memory) return;
  try {
    output->bytes.append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    output->out_of_memory = true;
  }
}

void Flush(png_structp /*png*/) {}

// One row of pixels of canvas row ROW at glyph line LINE, two pixels a
// byte, the left one in the high half.
void PixelRow(const Canvas& canvas, const Cp437Font& font, int row, int line,
              std::vector<png_byte>& pixels) {
  for (int column = 1; column <= Canvas::kColumns; ++column) {
    const ScreenCell cell = canvas.Cell(column, row);
    const std::uint8_t bits = font[cell.byte][static_cast<size_t>(line)];
    const int foreground = SteadyForeground(cell);
    const int background = SteadyBackground(cell);
    for (int x = 0; x < kGlyphWidth; x += 2) {
      const int left = (bits & (0x80 >> x)) ? foreground : background;
      const int right = (bits & (0x80 >> (x + 1))) ? foreground : background;
      pixels[static_cast<size_t>(((column - 1) * kGlyphWidth + x) / 2)] =
          static_cast<png_byte>((left << 4) | right);
    }
  }
}

// Everything between libpng's setjmp and its end, with no object that a
// longjmp out of libpng would have to destroy. False when libpng failed.
bool WriteImage(png_structp png, png_infop info, const Canvas& canvas, const Cp437Font& font,
                int rows, std::vector<png_byte>& pixels) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, kWidth, static_cast<png_uint_32>(rows * kGlyphHeight), kBitsPerPixel,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::array<png_color, kPcPalette.size()> palette{};
  for (size_t i = 0; i < kPcPalette.size(); ++i) {
    palette[i] = png_color{kPcPalette[i].red, kPcPalette[i].green, kPcPalette[i].blue};
  }
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_write_info(png, info);
  for (int row = 1; row <= rows; ++row) {
    for (int line = 0; line < kGlyphHeight; ++line) {
      PixelRow(canvas, font, row, line, pixels);
      png_write_row(png, pixels.data());
    }
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

std::string CanvasPng(const Canvas& canvas, const Cp437Font& font) {
  // A PNG has at least one row of pixels.
  const int rows = std::max(canvas.Rows(), 1);
  if (rows > static_cast<int>(PNG_UINT_31_MAX / kGlyphHeight)) throw std::bad_alloc();
  Output output;
  std::vector<png_byte> pixels(kRowBytes);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) throw std::bad_alloc();
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw std::bad_alloc();
  }
  // libpng refuses pictures more than a million pixels tall unless told.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_write_fn(png, &output, AppendBytes, Flush);
  const bool written = WriteImage(png, info, canvas, font, rows, pixels);
  png_destroy_write_struct(&png, &info);
  if (output.out_of_memory) throw std::bad_alloc();
  if (!written) throw std::runtime_error("libpng could not encode the picture");
  return std::move(output.bytes);
}

}  // namespace tolvane
