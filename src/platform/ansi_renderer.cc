#include "platform/ansi_renderer.h"

#include <algorithm>

#include "platform/cp437.h"

namespace tolvane {
namespace {

constexpr const char* kHideCursor = "\x1b[?25l";
constexpr const char* kShowCursor = "\x1b[?25h";

std::string CursorTo(int column, int row) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

// The leading 0 resets first, because blink is only ever added here and would otherwise carry
// over. Foreground 28 (16 + 8 + 4) on background 1 gives "0;5;91;44".
std::string AnsiColours(int foreground, int background) {
  std::string sgr = "\x1b[0;";
  if (foreground & 0x10) sgr += "5;";
  sgr += std::to_string(((foreground & 0x08) ? 90 : 30) + SwapRedAndBlue(foreground & 7));
  sgr += ";";
  sgr += std::to_string(40 + SwapRedAndBlue(background & 7));
  sgr += "m";
  return sgr;
}

std::string RenderFrame(const ScreenModel& last, const ScreenModel& next, TerminalSize size,
                        Repaint repaint) {
  const int columns = std::clamp(size.columns, 1, kScreenColumns);
  const int rows = std::clamp(size.rows, 1, kScreenRows);
  std::string out = kHideCursor;
  if (repaint == Repaint::kAll) out += "\x1b[0m\x1b[H\x1b[2J";

  // Where the terminal's cursor stands and which colours are in force;
  // unknown (0, -1) until this frame sets them.
  int cursor_column = 0;
  int cursor_row = 0;
  int fg = -1;
  int bg = -1;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const ScreenCell& cell = next.Cell(column, row);
      // Skipped cells leave the tracked cursor behind, so changes in columns 5, 6 and 9 need a
      // move before 5 and before 9 only.
      if (repaint == Repaint::kChanges && cell == last.Cell(column, row)) continue;
      if (column != cursor_column || row != cursor_row) out += CursorTo(column, row);
      if (cell.foreground != fg || cell.background != bg) {
        fg = cell.foreground;
        bg = cell.background;
        out += AnsiColours(fg, bg);
      }
      out += Cp437CellToUtf8(cell.byte);
      // After the terminal's last column the cursor waits to wrap; where it
      // then stands differs between terminals, so it counts as unknown.
      cursor_row = row;
      cursor_column = column < size.columns ? column + 1 : 0;
    }
  }

  // Bells follow the difference in counts even on a full repaint; an equal or lower count sends
  // none.
  for (long long beeps = next.Beeps() - last.Beeps(); beeps > 0; --beeps) out += '\a';
  out += CursorTo(std::min(next.Column(), columns), std::min(next.Row(), rows));
  out += kShowCursor;
  return out;
}

std::string RenderCellLine(std::span<const ScreenCell> cells, int foreground, int background) {
  std::string out;
  int fg = -1;
  int bg = -1;
  for (const ScreenCell& cell : cells.first(std::min<size_t>(cells.size(), kScreenColumns))) {
    if (cell.foreground != fg || cell.background != bg) {
      fg = cell.foreground;
      bg = cell.background;
      out += AnsiColours(fg, bg);
    }
    out += Cp437CellToUtf8(cell.byte);
  }
  // After a full row the terminal waits to wrap; CR LF then goes on to the
  // next row once, as the model does.
  out += AnsiColours(foreground, background);
  out += "\r\n";
  return out;
}

std::string RenderSizeNotice(TerminalSize size) {
  const std::string lines[] = {
      "The screens need 80x25; this terminal",
      "is " + std::to_string(size.columns) + "x" + std::to_string(size.rows) +
          ". Make it larger to go on.",
      "For plain mode instead, press Ctrl-C",
      "and run the command piped, as in",
      "tolvane /C | cat",
  };
  std::string out = std::string(kHideCursor) + "\x1b[0m\x1b[H\x1b[2J";
  for (const std::string& line : lines) {
    if (&line != &lines[0]) out += "\r\n";
    out += line;
  }
  return out;
}

std::string RenderEnd(const ScreenModel& last, TerminalSize size) {
  std::string out = "\x1b[0m";
  // A cursor past column 1, or one clipped to a shorter terminal's bottom row, may stand on drawn
  // text, so the prompt gets a fresh line.
  if (last.Column() > 1 || last.Row() > size.rows) out += "\r\n";
  out += kShowCursor;
  return out;
}

}  // namespace tolvane
