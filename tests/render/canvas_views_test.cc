// The three views of a canvas (console, PNG, HTML) against the canvas
// they come from, with the starter templates of examples/.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "platform/plain_console.h"
#include "platform/posix_file_system.h"
#include "render/bbs_terminal.h"
#include "render/canvas_console.h"
#include "render/canvas_html.h"
#include "render/canvas_png.h"
#include "render/console_font.h"
#include "render/pc_palette.h"
#include "support/fakes.h"
#include "support/png_image.h"
#include "support/program_runner.h"
#include "support/test_console.h"

namespace tolvane {
namespace {

Canvas Draw(DisplayKind kind, const std::string& bytes) {
  BbsTerminal terminal(kind);
  terminal.Feed(bytes);
  return terminal.Finish();
}

Canvas Example(const std::string& name) {
  return Draw(DisplayKindForName(name), ReadExample(name));
}

// The VGA font of console-data, read as --png reads it.
const Cp437Font& VgaFont() {
  static const Cp437Font font = [] {
    PosixFileSystem files;
    return ReadConsoleFont(files);
  }();
  return font;
}

struct KnownCell {
  int column;
  int row;
  unsigned char byte;
  int foreground;
};

// Cells of the coloured templates: the frame, the title, the subtitle,
// the column heads, a rank label and the rule under the list.
constexpr KnownCell kColouredTemplate[] = {
    {3, 1, 0xC9, 9}, {78, 1, 0xBB, 9}, {3, 2, 0xBA, 9},  {27, 2, 'T', 14}, {14, 3, 't', 3},
    {13, 6, 'C', 8}, {10, 7, '1', 15}, {43, 7, '6', 15}, {3, 17, 0xC4, 1}, {78, 17, 0xC4, 1},
};

TEST(CanvasViewsTest, TheExampleTemplatesDrawTheirScreen) {
  const Canvas ansi = Example("top10.ans");
  const Canvas wildcat = Example("top10.bbs");
  ASSERT_EQ(ansi.Rows(), 17);
  for (const KnownCell& known : kColouredTemplate) {
    const ScreenCell cell = ansi.Cell(known.column, known.row);
    EXPECT_EQ(cell.byte, known.byte) << known.column << "," << known.row;
    EXPECT_EQ(cell.foreground, known.foreground) << known.column << "," << known.row;
    EXPECT_EQ(cell.background, colour::kBlack);
  }
  // The @-codes and the ANSI colours of the two templates are one screen.
  EXPECT_EQ(wildcat, ansi);

  const Canvas ascii = Example("top10.asc");
  ASSERT_EQ(ascii.Rows(), 17);
  EXPECT_EQ(ascii.TrimmedText(2),
            "  |                       T O P   1 0   P O S T E R S                        |");
  for (int row = 1; row <= ascii.Rows(); ++row) {
    for (int column = 1; column <= Canvas::kColumns; ++column) {
      EXPECT_EQ(ascii.Cell(column, row).foreground, colour::kLightGrey);
    }
  }
}

TEST(CanvasViewsTest, TheTerminalShowsTheCanvasCellForCell) {
  for (const char* name : {"top10.ans", "top10.bbs", "top10.asc"}) {
    SCOPED_TRACE(name);
    const Canvas canvas = Example(name);
    TestConsole console;
    console.SetColour(colour::kWhite);  // as the front end leaves it
    ShowCanvas(console, canvas);
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        ASSERT_EQ(console.screen().Cell(column, row), canvas.Cell(column, row))
            << column << "," << row;
      }
    }
    // Each row ends with a line end; the shell's prompt comes below.
    EXPECT_EQ(console.Row(), canvas.Rows() + 1);
    EXPECT_EQ(console.Column(), 1);
  }
}

TEST(CanvasViewsTest, ATallCanvasScrollsAsOnACallersScreen) {
  std::string bytes;
  for (int i = 1; i <= 30; ++i)
    bytes += "\x1b[3" + std::to_string(i % 8) + "m" + std::to_string(i) + "\r\n";
  const Canvas canvas = Draw(DisplayKind::kAnsi, bytes);
  TestConsole console;
  ShowCanvas(console, canvas);
  // The last row's line end scrolls once more: rows 7 to 30 stand above
  // the cursor's empty row.
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      ASSERT_EQ(console.screen().Cell(column, row), canvas.Cell(column, row + 6))
          << column << "," << row;
    }
  }
  EXPECT_EQ(console.Row(), kScreenRows);
}

TEST(CanvasViewsTest, PlainModeWritesOneLineOfTextPerRow) {
  std::istringstream in;
  std::ostringstream out;
  FakeClock clock;
  PlainConsole console(in, out, clock);
  ShowCanvas(console, Draw(DisplayKind::kAnsi, "\x1b[1;34m\xC9\xCD\xBB\r\n\r\n  %PA x \r\n"));
  EXPECT_EQ(out.str(), "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n\n  [PAUSE] x\n");
}

bool Is(const Rgb& rgb, int pc_colour) { return rgb == kPcPalette[static_cast<size_t>(pc_colour)]; }

// Every pixel of the cell is its text or its background colour, and the
// glyph has pixels of its text colour.
void ExpectCellPixels(const PngImage& image, int column, int row, int foreground, int background) {
  int lit = 0;
  for (int y = (row - 1) * kGlyphHeight; y < row * kGlyphHeight; ++y) {
    for (int x = (column - 1) * kGlyphWidth; x < column * kGlyphWidth; ++x) {
      const Rgb pixel = image.At(x, y);
      ASSERT_TRUE(Is(pixel, foreground) || Is(pixel, background))
          << "cell " << column << "," << row << " pixel " << x << "," << y;
      if (Is(pixel, foreground)) ++lit;
    }
  }
  EXPECT_GT(lit, 0) << "cell " << column << "," << row;
}

TEST(CanvasViewsTest, ThePictureDrawsEveryCellInTheVgaFont) {
  const PngImage image = DecodePng(CanvasPng(Example("top10.ans"), VgaFont()));
  ASSERT_EQ(image.width, 80 * 8);
  ASSERT_EQ(image.height, 17 * 16);
  for (const KnownCell& known : kColouredTemplate) {
    ExpectCellPixels(image, known.column, known.row, known.foreground, colour::kBlack);
  }
  // A full block, a blank on blue, a lower half block in blinking white on red.
  const PngImage blocks =
      DecodePng(CanvasPng(Draw(DisplayKind::kAtCodes, "@0E@\xDB@1F@ @CF@\xDC"), VgaFont()));
  ASSERT_EQ(blocks.height, 16);
  for (int x = 0; x < 8; ++x) {
    for (int y = 0; y < 16; ++y) {
      EXPECT_TRUE(Is(blocks.At(x, y), colour::kYellow));
      EXPECT_TRUE(Is(blocks.At(8 + x, y), colour::kBlue));
    }
    EXPECT_TRUE(Is(blocks.At(16 + x, 0), colour::kRed));
    EXPECT_TRUE(Is(blocks.At(16 + x, 15), colour::kWhite));
  }
  // Nothing drawn still makes a picture: one blank row.
  const PngImage empty = DecodePng(CanvasPng(Canvas{}, VgaFont()));
  EXPECT_EQ(empty.width, 640);
  EXPECT_EQ(empty.height, 16);
}

TEST(CanvasViewsTest, TheVgaFontIsReadInCodePage437Order) {
  const Cp437Font& font = VgaFont();
  const FontGlyph blank{};
  FontGlyph full;
  full.fill(0xFF);
  EXPECT_EQ(font[' '], blank);
  EXPECT_EQ(font[0x00], blank);
  EXPECT_EQ(font[0xDB], full);                                 // █
  for (std::uint8_t line : font[0xDD]) EXPECT_EQ(line, 0xF0);  // ▌
  EXPECT_EQ(font[0xDF].front(), 0xFF);                         // ▀
  EXPECT_EQ(font[0xDF].back(), 0x00);
  EXPECT_EQ(font[0xDC].front(), 0x00);  // ▄
  EXPECT_EQ(font[0xDC].back(), 0xFF);
  EXPECT_NE(font['A'], font['B']);
  EXPECT_NE(font[0x01], blank);  // ☺
}

TEST(CanvasViewsTest, ThePageEscapesEveryCharacterAndLoadsNothing) {
  const std::string page = CanvasHtml(
      Draw(DisplayKind::kAnsi, "\x1b[1;33m<script>alert(1)</script> & \"'\x01\r\n\xC9\xCD"),
      "<b>top10.ans");
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" "
                      "content=\"default-src 'none'; style-src 'unsafe-inline'\">"),
            std::string::npos);
  EXPECT_NE(page.find("<title>&lt;b&gt;top10.ans</title>"), std::string::npos);
  // Every cell a box of its own; blanks a space, the face in its text form,
  // the frame's corner and line as shapes.
  EXPECT_NE(page.find("<div><span class=\"f14 b0\"><i>&lt;</i><i>s</i><i>c</i>"),
            std::string::npos);
  EXPECT_NE(page.find("<i>&gt;</i><i> </i><i>&amp;</i><i> </i><i>&quot;</i><i>&#39;</i>"
                      "<i>\xE2\x98\xBA\xEF\xB8\x8E</i></span></div>\n"
                      "<div><span class=\"f14 b0\"><i class=\"gC9\"></i><i class=\"gCD\"></i>"
                      "</span></div>\n"),
            std::string::npos);
  EXPECT_NE(page.find(".f14{color:#ffff55}"), std::string::npos);
  EXPECT_NE(page.find(".b7{background-color:#aaaaaa}"), std::string::npos);
  EXPECT_NE(page.find(".c i.gCD{background:"), std::string::npos);
  EXPECT_EQ(page.find(".c i.gDB{"), std::string::npos) << "only the shapes the page uses";
  std::string lower = page;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  for (const char* loads : {"<script", "src=", "href=", "url(", "@import", "<link", "<img"}) {
    EXPECT_EQ(lower.find(loads), std::string::npos) << loads;
  }
  for (char c : page) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n');
}

}  // namespace
}  // namespace tolvane
