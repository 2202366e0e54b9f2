// The page of --html in a real browser: headless Chromium (Debian's
// chromium) loads the page of the example Top-10 template, takes a
// screenshot, and the Top-10's colours show where its rows are. Skipped
// where chromium is missing, except in CI (CI set), which installs it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "render/bbs_terminal.h"
#include "render/canvas_html.h"
#include "render/pc_palette.h"
#include "support/png_image.h"
#include "support/program_runner.h"

namespace tolvane {
namespace {

constexpr int kRowPixels = 16;  // the page's line height

// Pixels of row ROW's band that show PC_COLOUR, allowing for the
// smoothing of the glyphs' edges.
int PixelsNear(const PngImage& image, int row, int pc_colour) {
  const Rgb want = kPcPalette[static_cast<size_t>(pc_colour)];
  const auto near = [](int a, int b) { return std::abs(a - b) <= 24; };
  int count = 0;
  for (int y = (row - 1) * kRowPixels; y < row * kRowPixels && y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb pixel = image.At(x, y);
      if (near(pixel.red, want.red) && near(pixel.green, want.green) &&
          near(pixel.blue, want.blue)) {
        ++count;
      }
    }
  }
  return count;
}

TEST(CanvasHtmlBrowserTest, ChromiumShowsTheTopTenInItsColours) {
  if (std::system("command -v chromium >/dev/null 2>&1") != 0) {
    if (std::getenv("CI")) FAIL() << "chromium is missing (scripts/install-deps.sh installs it)";
    GTEST_SKIP() << "chromium is not installed";
  }
  TempBoard scratch;
  const std::filesystem::path page = scratch.path() / "top10.html";
  const std::filesystem::path shot = scratch.path() / "shot.png";
  BbsTerminal terminal(DisplayKind::kAnsi);
  terminal.Feed(ReadExample("top10.ans"));
  { std::ofstream(page, std::ios::binary) << CanvasHtml(terminal.Finish(), "top10.ans"); }

  std::string command =
      "timeout 120 chromium --headless --disable-gpu --no-first-run "
      "--disable-background-networking --disable-component-update --disable-sync "
      "--hide-scrollbars --window-size=800,300 --user-data-dir=" +
      (scratch.path() / "profile").string() + " --screenshot=" + shot.string();
  // The browser's own sandbox cannot start as root.
  if (geteuid() == 0) command += " --no-sandbox";
  command += " file://" + page.string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const PngImage image = DecodePng(ReadBytes(shot));
  struct Band {
    int row;
    int colour;
  };
  // The frame, the title, the subtitle, the column heads, a rank and the
  // rule under the list.
  for (const Band band :
       {Band{1, 9}, Band{2, 14}, Band{3, 3}, Band{6, 8}, Band{7, 15}, Band{17, 1}}) {
    EXPECT_GE(PixelsNear(image, band.row, band.colour), 10)
        << "row " << band.row << " colour " << band.colour;
  }
  EXPECT_EQ(PixelsNear(image, 1, 14), 0) << "no yellow in the frame's row";
  EXPECT_EQ(PixelsNear(image, 5, 15), 0) << "the empty row is black";
}

}  // namespace
}  // namespace tolvane
