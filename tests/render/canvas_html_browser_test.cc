// The page of --html in a real browser, against the PNG of --png: headless
// Chromium (Debian's chromium) takes a screenshot of the page, and every
// cell of it must show the colour that covers most of the same cell of the
// PNG. The files are ANSI art that nobody here made (the samples of the
// ansilove project, BSD-2-Clause, in art/ with their licences) and the
// starter templates; each is shown with two monospace fonts of different
// design, DejaVu Sans Mono and Liberation Mono, picked through fontconfig.
// Skipped where chromium or a font is missing, except in CI (CI set),
// which installs them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix_file_system.h"
#include "render/bbs_terminal.h"
#include "render/canvas_html.h"
#include "render/canvas_png.h"
#include "render/console_font.h"
#include "render/pc_palette.h"
#include "support/png_image.h"
#include "support/program_runner.h"

namespace tolvane {
namespace {

void SkipUnlessThere(bool there, const std::string& what, const std::string& package) {
  if (there) return;
  if (std::getenv("CI")) FAIL() << what << " is missing (scripts/install-deps.sh installs it)";
  GTEST_SKIP() << what << " is not installed (" << package << ")";
}

bool FontInstalled(const std::string& family) {
  return std::system(("fc-list | grep -q '" + family + "'").c_str()) == 0;
}

// Headless Chromium shows a lower window as all black.
constexpr int kShortestWindow = 320;

// A screenshot of PAGE, 640 pixels wide and ROWS rows tall (or
// kShortestWindow), with the browser's monospace font set to FAMILY.
PngImage Screenshot(const std::string& page, int rows, const std::string& family) {
  TempBoard scratch;
  const std::filesystem::path html = scratch.path() / "page.html";
  const std::filesystem::path shot = scratch.path() / "shot.png";
  const std::filesystem::path fonts = scratch.path() / "fonts.conf";
  { std::ofstream(html, std::ios::binary) << page; }
  {
    std::ofstream(fonts) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                            "<fontconfig><include ignore_missing=\"yes\">/etc/fonts/fonts.conf"
                            "</include><match target=\"pattern\"><test name=\"family\">"
                            "<string>monospace</string></test><edit name=\"family\" "
                            "mode=\"prepend\" binding=\"strong\"><string>"
                         << family << "</string></edit></match></fontconfig>\n";
  }
  std::string command = "FONTCONFIG_FILE=" + fonts.string() +
                        " timeout 120 chromium --headless --disable-gpu --no-first-run "
                        "--disable-background-networking --disable-component-update "
                        "--disable-sync --hide-scrollbars --force-device-scale-factor=1 "
                        "--window-size=640," +
                        std::to_string(std::max(rows * kGlyphHeight, kShortestWindow)) +
                        " --user-data-dir=" + (scratch.path() / "profile").string() +
                        " --screenshot=" + shot.string();
  // The browser's own sandbox cannot start as root.
  if (geteuid() == 0) command += " --no-sandbox";
  command += " file://" + html.string() + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
  return DecodePng(ReadBytes(shot));
}

// The palette colours that cover the most pixels of the cell (a tie gives
// more than one). A pixel counts for the colour it is nearest to when it
// is near one; the smoothed edges of glyphs count for none.
std::vector<int> CommonColours(const PngImage& image, int column, int row) {
  std::array<int, kPcPalette.size()> count{};
  for (int y = (row - 1) * kGlyphHeight; y < row * kGlyphHeight && y < image.height; ++y) {
    for (int x = (column - 1) * kGlyphWidth; x < column * kGlyphWidth && x < image.width; ++x) {
      const Rgb pixel = image.At(x, y);
      for (size_t i = 0; i < kPcPalette.size(); ++i) {
        const auto near = [](int a, int b) { return std::abs(a - b) <= 24; };
        if (near(pixel.red, kPcPalette[i].red) && near(pixel.green, kPcPalette[i].green) &&
            near(pixel.blue, kPcPalette[i].blue)) {
          ++count[i];
          break;
        }
      }
    }
  }
  std::vector<int> most;
  const int top = *std::max_element(count.begin(), count.end());
  for (size_t i = 0; i < count.size(); ++i) {
    if (count[i] == top) most.push_back(static_cast<int>(i));
  }
  return most;
}

bool Agree(const std::vector<int>& a, const std::vector<int>& b) {
  for (int colour : a) {
    if (std::find(b.begin(), b.end(), colour) != b.end()) return true;
  }
  return false;
}

// Pixels of the band x in [FROM_X, TO_X), y in [FROM_Y, TO_Y) that are not
// near PC_COLOUR.
int PixelsOtherThan(const PngImage& image, int from_x, int to_x, int from_y, int to_y,
                    int pc_colour) {
  const Rgb want = kPcPalette[static_cast<size_t>(pc_colour)];
  const auto near = [](int a, int b) { return std::abs(a - b) <= 24; };
  int count = 0;
  for (int y = from_y; y < to_y; ++y) {
    for (int x = from_x; x < to_x; ++x) {
      const Rgb pixel = image.At(x, y);
      if (!near(pixel.red, want.red) || !near(pixel.green, want.green) ||
          !near(pixel.blue, want.blue)) {
        ++count;
      }
    }
  }
  return count;
}

struct Showing {
  std::string file;  // under art/, or a template of examples/
  std::string family;
};

std::string ArtName(const testing::TestParamInfo<Showing>& info) {
  std::string name = info.param.file + "_" + info.param.family;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class CanvasHtmlBrowserTest : public testing::TestWithParam<Showing> {};

TEST_P(CanvasHtmlBrowserTest, EveryCellShowsThePicturesColour) {
  SkipUnlessThere(std::system("command -v chromium >/dev/null 2>&1") == 0, "chromium", "chromium");
  SkipUnlessThere(
      FontInstalled(GetParam().family), GetParam().family,
      GetParam().family == "Liberation Mono" ? "fonts-liberation" : "fonts-dejavu-core");
  SkipUnlessThere(std::filesystem::exists(kConsoleFontPath), kConsoleFontPath, "console-data");
  const std::string& file = GetParam().file;
  const bool art = file.find('/') != std::string::npos;
  const std::string bytes =
      art ? ReadBytes(std::string(TOLVANE_ART) + "/" + file) : ReadExample(file);
  BbsTerminal terminal(DisplayKindForName(file));
  terminal.Feed(bytes);
  const Canvas canvas = terminal.Finish();
  ASSERT_GT(canvas.Rows(), 0);
  PosixFileSystem files;
  const PngImage picture = DecodePng(CanvasPng(canvas, ReadConsoleFont(files)));
  const PngImage shot = Screenshot(CanvasHtml(canvas, file), canvas.Rows(), GetParam().family);
  ASSERT_EQ(shot.width, picture.width);
  ASSERT_GE(shot.height, picture.height);
  EXPECT_EQ(PixelsOtherThan(shot, 0, shot.width, picture.height, shot.height, colour::kBlack), 0)
      << "nothing below the last row";

  int agreeing = 0;
  int cells = 0;
  for (int row = 1; row <= canvas.Rows(); ++row) {
    int row_agreeing = 0;
    for (int column = 1; column <= Canvas::kColumns; ++column) {
      if (Agree(CommonColours(shot, column, row), CommonColours(picture, column, row))) {
        ++row_agreeing;
      }
    }
    // A row that moved or grew would disagree in most of its cells.
    EXPECT_GE(row_agreeing, 72) << "row " << row;
    agreeing += row_agreeing;
    cells += Canvas::kColumns;
  }
  EXPECT_GE(agreeing * 100, cells * 99) << agreeing << " of " << cells << " cells agree";
  RecordProperty("agreeing_cells", agreeing);
  RecordProperty("cells", cells);
  std::printf("%s with %s: %d of %d cells agree\n", file.c_str(), GetParam().family.c_str(),
              agreeing, cells);
}

TEST(CanvasHtmlGeometryTest, RowsAndCellsAreExactlyTheirSize) {
  SkipUnlessThere(std::system("command -v chromium >/dev/null 2>&1") == 0, "chromium", "chromium");
  // Row 1 empty; row 2 the half blocks, yellow on blue; row 3 the glyphs
  // that fonts lack (drawn from fallback fonts of other widths), then a
  // red block; row 4 descenders above row 5 in blue.
  const std::string eleven = "\x01\x02\x03\x04\x05\x06\x0B\x0E\x0F\x17\x1C";
  std::string file = "\r\n\x1b[1;33;44m\xDC\xDF\xDD\xDE\x1b[0m\r\n";
  for (int i = 0; i < 7; ++i) file += eleven;
  file += "\x1b[1;31m\xDB\x1b[0m\r\ngjpqy,;gjpqy,;\r\n\x1b[44m" + std::string(80, ' ');
  BbsTerminal terminal(DisplayKind::kAnsi);
  terminal.Feed(file);
  const Canvas canvas = terminal.Finish();
  ASSERT_EQ(canvas.Rows(), 5);
  const PngImage shot = Screenshot(CanvasHtml(canvas, "geometry"), 6, "DejaVu Sans Mono");

  EXPECT_EQ(PixelsOtherThan(shot, 0, 640, 0, 16, colour::kBlack), 0) << "row 1 is empty";
  constexpr int kYellow = 14;
  constexpr int kBlue = colour::kBlue;
  // Lower, upper, left and right half: exactly 8 rows or 4 columns each.
  EXPECT_EQ(PixelsOtherThan(shot, 0, 8, 16, 24, kBlue), 0);
  EXPECT_EQ(PixelsOtherThan(shot, 0, 8, 24, 32, kYellow), 0);
  EXPECT_EQ(PixelsOtherThan(shot, 8, 16, 16, 24, kYellow), 0);
  EXPECT_EQ(PixelsOtherThan(shot, 8, 16, 24, 32, kBlue), 0);
  EXPECT_EQ(PixelsOtherThan(shot, 16, 20, 16, 32, kYellow), 0);
  EXPECT_EQ(PixelsOtherThan(shot, 20, 24, 16, 32, kBlue), 0);
  EXPECT_EQ(PixelsOtherThan(shot, 24, 28, 16, 32, kBlue), 0);
  EXPECT_EQ(PixelsOtherThan(shot, 28, 32, 16, 32, kYellow), 0);
  // 77 glyphs end at 616 pixels, where the block begins.
  EXPECT_EQ(PixelsOtherThan(shot, 616, 624, 32, 48, 12), 0) << "the block in column 78";
  EXPECT_EQ(PixelsOtherThan(shot, 624, 640, 32, 48, colour::kBlack), 0);
  // The descenders stay in their row, and the blue row is blue throughout
  // and nowhere above.
  EXPECT_EQ(PixelsOtherThan(shot, 0, 640, 64, 80, kBlue), 0);
  EXPECT_EQ(PixelsOtherThan(shot, 0, 640, 48, 64, kBlue), 640 * 16);
  EXPECT_EQ(PixelsOtherThan(shot, 0, 640, 80, 96, colour::kBlack), 0) << "nothing below";
}

std::vector<Showing> Showings() {
  std::vector<Showing> showings;
  for (const char* family : {"DejaVu Sans Mono", "Liberation Mono"}) {
    for (const char* file :
         {"burps/bs-alove.ans", "burps/bs-ansilove.ans", "cleaner/cl!-al02.ans",
          "cleaner/cl!-al05.ans", "nail/n-silove.ans", "top10.ans", "top10.bbs", "top10.asc"}) {
      showings.push_back({file, family});
    }
  }
  return showings;
}

INSTANTIATE_TEST_SUITE_P(Art, CanvasHtmlBrowserTest, testing::ValuesIn(Showings()), ArtName);

}  // namespace
}  // namespace tolvane
