#include "render/canvas_html.h"

#include <cstdio>

#include "platform/cp437.h"
#include "render/pc_palette.h"

namespace tolvane {
namespace {

std::string HexColour(const Rgb& rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
  return text;
}

// Text as HTML character data and attribute values alike.
void AppendEscaped(std::string& out, std::string_view utf8) {
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
}

std::string StyleSheet() {
  // One row is exactly 16 pixels, as in the PNG; the block is 80
  // characters wide whatever the font.
  std::string css =
      "html,body{margin:0;background:#000000}"
      "pre{margin:0;width:80ch;font-family:monospace;font-size:16px;line-height:16px}";
  for (size_t i = 0; i < kPcPalette.size(); ++i) {
    css += ".f" + std::to_string(i) + "{color:" + HexColour(kPcPalette[i]) + "}";
  }
  for (size_t i = 0; i < 8; ++i) {
    css += ".b" + std::to_string(i) + "{background:" + HexColour(kPcPalette[i]) + "}";
  }
  return css;
}

// The cells of a row in runs of one colour pair. Blanks at the row's end
// that look like untouched cells are left out.
void AppendRow(std::string& out, const Canvas& canvas, int row) {
  const int last = canvas.DrawnWidth(row);
  int column = 1;
  while (column <= last) {
    const ScreenCell first = canvas.Cell(column, row);
    const int foreground = SteadyForeground(first);
    const int background = SteadyBackground(first);
    out +=
        "<span class=\"f" + std::to_string(foreground) + " b" + std::to_string(background) + "\">";
    for (; column <= last; ++column) {
      const ScreenCell cell = canvas.Cell(column, row);
      if (SteadyForeground(cell) != foreground || SteadyBackground(cell) != background) break;
      AppendEscaped(out, Cp437CellToUtf8(cell.byte));
    }
    out += "</span>";
  }
  out += "\n";
}

}  // namespace

std::string CanvasHtml(const Canvas& canvas, std::string_view title) {
  std::string out =
      "<!DOCTYPE html>\n"
      "<html>\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" "
      "content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
      "<title>";
  AppendEscaped(out, Cp437ToUtf8(title));
  out += "</title>\n<style>" + StyleSheet() + "</style>\n</head>\n<body>\n<pre>";
  for (int row = 1; row <= canvas.Rows(); ++row) AppendRow(out, canvas, row);
  out += "</pre>\n</body>\n</html>\n";
  return out;
}

}  // namespace tolvane
