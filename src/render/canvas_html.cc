#include "render/canvas_html.h"

#include <array>
#include <cstdio>
#include <optional>

#include "platform/cp437.h"
#include "render/pc_palette.h"

namespace tolvane {
namespace {

constexpr size_t kPieceBytes = 64 * 1024;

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

// One filled rectangle of a shape, in CSS pixels of the 8 by 16 cell.
std::string Bar(int x, int y, int width, int height) {
  return "linear-gradient(currentColor,currentColor) " + std::to_string(x) + "px " +
         std::to_string(y) + "px/" + std::to_string(width) + "px " + std::to_string(height) +
         "px no-repeat";
}

// The box-drawing characters as their arms: 0 none, 1 a single line, 2 a
// double one.
struct Arms {
  int up, down, left, right;
};

std::optional<Arms> BoxArms(unsigned char byte) {
  // B3 to DA, in code page order.
  static constexpr std::array<Arms, 0xDA - 0xB3 + 1> kArms = {{
      {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0}, {0, 1, 2, 0},
      {2, 2, 2, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0}, {2, 0, 1, 0}, {1, 0, 2, 0},
      {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1},
      {1, 1, 1, 1}, {1, 1, 0, 2}, {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2},
      {0, 2, 2, 2}, {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1},
      {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2}, {0, 2, 0, 1},
      {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},
  }};
  if (byte < 0xB3 || byte > 0xDA) return std::nullopt;
  return kArms[byte - 0xB3];
}

// The lines of a box-drawing character. A single line is 2 pixels thick
// through the cell's middle (x 3, y 7); a double one two such lines with
// a gap of 2 (x 1 and 5, y 5 and 9). Where double lines meet, the outer
// ones turn the corner and the inner ones stop at each other, as the
// PC's own characters draw them.
std::string BoxLines(Arms a) {
  const int vertical = std::max(a.up, a.down);
  const int horizontal = std::max(a.left, a.right);
  std::string css;
  const auto add = [&](int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (!css.empty()) css += ",";
    css += Bar(x, y, width, height);
  };
  const auto vertical_arm = [&](int weight, bool up) {
    if (weight == 1) {
      const int meet = horizontal == 0 ? 8
                       : horizontal == 1
                           ? (up ? 9 : 7)
                           : ((up ? a.down : a.up) != 0 ? (up ? 9 : 7) : (up ? 5 : 11));
      up ? add(3, 0, 2, meet) : add(3, meet, 2, 16 - meet);
    } else if (weight == 2) {
      for (const bool left_line : {true, false}) {
        const int near = left_line ? a.left : a.right;
        const int far = left_line ? a.right : a.left;
        const int meet = near == 2        ? (up ? 7 : 9)
                         : far == 2       ? (up ? 11 : 5)
                         : horizontal > 0 ? (up ? 9 : 7)
                                          : 8;
        const int x = left_line ? 1 : 5;
        up ? add(x, 0, 2, meet) : add(x, meet, 2, 16 - meet);
      }
    }
  };
  const auto horizontal_arm = [&](int weight, bool left) {
    if (weight == 1) {
      const int meet = vertical == 0 ? 4
                       : vertical == 1
                           ? (left ? 5 : 3)
                           : ((left ? a.right : a.left) != 0 ? (left ? 5 : 3) : (left ? 3 : 5));
      left ? add(0, 7, meet, 2) : add(meet, 7, 8 - meet, 2);
    } else if (weight == 2) {
      for (const bool upper_line : {true, false}) {
        const int near = upper_line ? a.up : a.down;
        const int far = upper_line ? a.down : a.up;
        const int meet = near == 2      ? (left ? 3 : 5)
                         : far == 2     ? (left ? 7 : 1)
                         : vertical > 0 ? (left ? 5 : 3)
                                        : 4;
        const int y = upper_line ? 5 : 9;
        left ? add(0, y, meet, 2) : add(meet, y, 8 - meet, 2);
      }
    }
  };
  vertical_arm(a.up, true);
  vertical_arm(a.down, false);
  horizontal_arm(a.left, true);
  horizontal_arm(a.right, false);
  return css;
}

// Shades as patterns of 2 by 2 pixels in the text colour: a quarter, half
// and three quarters of the pixels.
constexpr const char* kLightShade = "conic-gradient(currentColor 25%,transparent 0) 0 0/2px 2px";
constexpr const char* kMediumShade =
    "conic-gradient(currentColor 25%,transparent 0 50%,currentColor 0 75%,transparent 0) "
    "0 0/2px 2px";
constexpr const char* kDarkShade = "conic-gradient(transparent 25%,currentColor 0) 0 0/2px 2px";

// The CSS background that draws BYTE's glyph as a shape; nullopt for a
// glyph the font draws.
std::optional<std::string> ShapeOf(unsigned char byte) {
  switch (byte) {
    case 0x08:  // inverse bullet
      return std::string("radial-gradient(circle at 4px 8px,transparent 2.5px,currentColor 3px)");
    case 0x0A:  // inverse white circle
      return std::string(
          "radial-gradient(circle at 4px 8px,currentColor 1.5px,transparent 2px 3px,"
          "currentColor 3.5px)");
    case 0xB0:
      return std::string(kLightShade);
    case 0xB1:
      return std::string(kMediumShade);
    case 0xB2:
      return std::string(kDarkShade);
    case 0xDB:  // full block
      return Bar(0, 0, 8, 16);
    case 0xDC:  // lower half
      return Bar(0, 8, 8, 8);
    case 0xDD:  // left half
      return Bar(0, 0, 4, 16);
    case 0xDE:  // right half
      return Bar(4, 0, 4, 16);
    case 0xDF:  // upper half
      return Bar(0, 0, 8, 8);
    default:
      break;
  }
  if (const std::optional<Arms> arms = BoxArms(byte)) return BoxLines(*arms);
  return std::nullopt;
}

bool IsBlank(unsigned char byte) { return byte == ' ' || byte == 0x00 || byte == 0xFF; }

std::string StyleSheet(const Canvas& canvas) {
  // The rows and cells are fixed boxes, so nothing the font does moves
  // them: the grid is 80 by 16-pixel rows whatever the font's widths and
  // heights. The font size makes an ordinary monospace font (six tenths
  // of an em wide) exactly 8 pixels a character.
  std::string css =
      "html,body{margin:0;background:#000000}"
      ".c{width:640px;font:13.333px/16px monospace}"
      ".c>div{display:flex;height:16px;overflow:hidden}"
      ".c span{display:flex}"
      ".c i{flex:none;width:8px;height:16px;overflow:hidden;font-style:normal;"
      "text-align:center;white-space:pre}";
  for (size_t i = 0; i < kPcPalette.size(); ++i) {
    css += ".f" + std::to_string(i) + "{color:" + HexColour(kPcPalette[i]) + "}";
  }
  for (size_t i = 0; i < 8; ++i) {
    css += ".b" + std::to_string(i) + "{background-color:" + HexColour(kPcPalette[i]) + "}";
  }
  // Only the shapes the canvas uses.
  std::array<bool, 256> used{};
  for (int row = 1; row <= canvas.Rows(); ++row) {
    for (int column = 1, last = canvas.DrawnWidth(row); column <= last; ++column) {
      used[canvas.Cell(column, row).byte] = true;
    }
  }
  for (size_t byte = 0; byte < used.size(); ++byte) {
    if (!used[byte]) continue;
    if (const std::optional<std::string> shape = ShapeOf(static_cast<unsigned char>(byte))) {
      char name[8];
      std::snprintf(name, sizeof name, "g%02X", static_cast<unsigned>(byte));
      css += std::string(".c i.") + name + "{background:" + *shape + "}";
    }
  }
  return css;
}

void AppendCell(std::string& out, unsigned char byte) {
  if (IsBlank(byte)) {
    // A space, so that text copied from the page keeps its gaps.
    out += "<i> </i>";
    return;
  }
  if (ShapeOf(byte)) {
    char cell[24];
    std::snprintf(cell, sizeof cell, "<i class=\"g%02X\"></i>", static_cast<unsigned>(byte));
    out += cell;
    return;
  }
  out += "<i>";
  AppendEscaped(out, Cp437CellToUtf8(byte));
  // Symbols that also have a colourful emoji form (the faces, the card
  // suits, the arrows) are asked for in their text form, in the cell's
  // colour.
  if (Cp437CellCodePoint(byte) >= 0x2000) out += "\xEF\xB8\x8E";  // U+FE0E
  out += "</i>";
}

// The cells of a row in runs of one colour pair. Blanks at the row's end
// that look like untouched cells are left out.
void AppendRow(std::string& out, const Canvas& canvas, int row) {
  out += "<div>";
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
      AppendCell(out, cell.byte);
    }
    out += "</span>";
  }
  out += "</div>\n";
}

}  // namespace

void WriteCanvasHtml(const Canvas& canvas, std::string_view title, const ByteSink& out) {
  std::string piece =
      "<!DOCTYPE html>\n"
      "<html>\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" "
      "content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
      "<title>";
  AppendEscaped(piece, Cp437ToUtf8(title));
  piece +=
      "</title>\n<style>" + StyleSheet(canvas) + "</style>\n</head>\n<body>\n<div class=\"c\">\n";
  for (int row = 1; row <= canvas.Rows(); ++row) {
    AppendRow(piece, canvas, row);
    if (piece.size() >= kPieceBytes) {
      out(piece);
      piece.clear();
    }
  }
  piece += "</div>\n</body>\n</html>\n";
  out(piece);
}

std::string CanvasHtml(const Canvas& canvas, std::string_view title) {
  std::string page;
  WriteCanvasHtml(canvas, title, [&](std::string_view bytes) { page.append(bytes); });
  return page;
}

}  // namespace tolvane
