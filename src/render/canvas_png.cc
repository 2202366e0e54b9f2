#include "render/canvas_png.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <exception>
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
  const ByteSink* sink;
  std::exception_ptr failure;
};

// libpng is C: nothing may be thrown through it. A failed write is kept
// and ends the encoding by libpng's own way out, a jump back to
// WriteImage.
void WriteBytes(png_structp png, png_bytep data, size_t length) {
  auto* output = static_cast<Output*>(png_get_io_ptr(png));
  try {
    (*output->sink)(std::string_view(reinterpret_cast<const char*>(data), length));
    return;
  } catch (...) {
    output->failure = std::current_exception();
  }
  png_error(png, "the picture could not be written");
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

void WriteCanvasPng(const Canvas& canvas, const Cp437Font& font, const ByteSink& out) {
  // A PNG has at least one row of pixels.
  const int rows = std::max(canvas.Rows(), 1);
  if (rows > static_cast<int>(PNG_UINT_31_MAX / kGlyphHeight)) throw std::bad_alloc();
  Output output{&out, nullptr};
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
  // The compressed data leaves in pieces of this size.
  png_set_compression_buffer_size(png, 64 * 1024);
  png_set_write_fn(png, &output, WriteBytes, Flush);
  const bool written = WriteImage(png, info, canvas, font, rows, pixels);
  png_destroy_write_struct(&png, &info);
  if (output.failure) std::rethrow_exception(output.failure);
  if (!written) throw std::runtime_error("libpng could not encode the picture");
}

std::string CanvasPng(const Canvas& canvas, const Cp437Font& font) {
  std::string bytes;
  WriteCanvasPng(canvas, font, [&](std::string_view piece) { bytes.append(piece); });
  return bytes;
}

}  // namespace tolvane
