// Turns screen frames into terminal bytes: given the frame the terminal
// shows and the next one, the bytes that make it show the next one. Pure
// functions, so the bytes are tested without a terminal.
//
// The screen is drawn at the terminal's top left; what lies beyond a
// smaller terminal's edge is left out. Every cell is sent with explicit
// colours, light grey on black included, so the terminal's own default
// colours never show through. CP437 becomes UTF-8 here and nowhere else
// on the way to the terminal.
//
// Only plain ECMA-48 (ANSI X3.64) controls are sent: CUP, ED, SGR with
// the 16 colours as 30-37/90-97 and 40-47, and the DEC cursor-visibility
// pair that every terminal emulator accepts. We do not consult terminfo:
// the program needs one fixed 80 by 25 colour screen and nothing else
// from the terminal, every terminal it meets (xterm and its relatives,
// tmux, screen, the Linux console, PuTTY) understands these few controls,
// and it keeps the program free of libraries beyond the standard one.
// Bright colours use 90-97 rather than bold, which many terminals also
// render as a heavier font. No alternate screen: what the program wrote
// stays in the terminal when it ends, as on the PC.
#pragma once

#include <span>
#include <string>

#include "platform/screen_model.h"

namespace tolvane {

struct TerminalSize {
  int columns = kScreenColumns;
  int rows = kScreenRows;
};

// Whether the whole 80 by 25 screen fits on a terminal of SIZE.
constexpr bool ScreenFits(TerminalSize size) {
  return size.columns >= kScreenColumns && size.rows >= kScreenRows;
}

enum class Repaint {
  kChanges,  // the terminal shows LAST: send only the cells that differ
  kAll,      // the terminal's contents are unknown: clear it, draw every cell
};

// ANSI numbers its colours red 1, green 2, blue 4; the PC blue 1, green 2,
// red 4. Swapping the red and blue bits turns either into the other.
constexpr int SwapRedAndBlue(int hue) { return ((hue & 1) << 2) | (hue & 2) | ((hue & 4) >> 2); }

// The SGR sequence for a PC text colour (0 to 31) on a background (0 to 7).
std::string AnsiColours(int foreground, int background);

// The bytes that take the terminal from LAST to NEXT: the cells, the bell
// for every beep NEXT counts beyond LAST, and the cursor at NEXT's cursor
// (clipped to the terminal), visible.
std::string RenderFrame(const ScreenModel& last, const ScreenModel& next, TerminalSize size,
                        Repaint repaint);

// The bytes that write CELLS (up to 80) as a line of the terminal, from
// its cursor in column 1: each cell in its colours, then FOREGROUND on
// BACKGROUND, the colours the terminal fills a new row with, and a line
// end, so the terminal scrolls at its bottom and keeps the row.
std::string RenderCellLine(std::span<const ScreenCell> cells, int foreground, int background);

// The bytes that clear a terminal of SIZE, too small for the screen, and
// show in its place the notice that the screens need 80x25, in lines
// short enough for narrow terminals, the cursor hidden.
std::string RenderSizeNotice(TerminalSize size);

// The bytes that hand the terminal back after the frame LAST: default
// colours, the cursor visible at the start of the row below the last
// output, so the shell's prompt follows the screen.
std::string RenderEnd(const ScreenModel& last, TerminalSize size);

}  // namespace tolvane
