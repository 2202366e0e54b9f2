// The text console: an 80 by 25 screen of cells (a CP437 character and a
// colour each) with a cursor, as the PC console has it. Rows and columns
// count from 1. All text passed in and out is CP437 bytes; conversion to
// and from UTF-8 happens only inside the terminal and plain renderers.
//
// Three implementations: the screen model that tests read by row and
// column, the terminal (the model drawn on a real terminal) and plain mode
// for pipes, which writes only the text. When input ends while the
// program waits for it, reading throws ProgramStop with exit code 1.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tolvane {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

// How a written byte moves the cursor along a row, the rule every screen
// of the program follows: a glyph moves it one column right, and from
// column 80 to column 1 of the next row; a backspace one column left,
// never past column 1. What the next row is stays each screen's own: the
// screen model scrolls its window, the plain console and the door kit's
// hidden screen stop at their last row, a BBS terminal's canvas grows.
struct CursorStep {
  int column;
  bool next_row;
};
constexpr CursorStep StepPastGlyph(int column) {
  return column < kScreenColumns ? CursorStep{column + 1, false} : CursorStep{1, true};
}
constexpr int StepBack(int column) { return column > 1 ? column - 1 : 1; }
inline constexpr size_t kMaxInputLine = 126;
// The report when input ends while the program waits for an answer.
inline constexpr const char* kInputEndedMessage =
    "tolvane: input ended while waiting for an answer";

// PC text colours.
namespace colour {
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kRed = 4;
inline constexpr int kLightGrey = 7;
inline constexpr int kDarkGrey = 8;
inline constexpr int kLightBlue = 9;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;
}  // namespace colour

// One cell of the screen: a CP437 byte shown as its glyph, and its
// colours.
struct ScreenCell {
  unsigned char byte = ' ';
  std::uint8_t foreground = colour::kLightGrey;  // 0 to 31, 16 to 31 blink
  std::uint8_t background = colour::kBlack;      // 0 to 7

  bool operator==(const ScreenCell&) const = default;
};

class Console {
 public:
  virtual ~Console() = default;

  // Clears the window (normally the whole screen) in the current
  // background; the cursor goes to its top left.
  virtual void Clear() = 0;
  virtual void ClearToEndOfRow() = 0;
  virtual void MoveTo(int column, int row) = 0;
  // Text colour 0 to 31 (16 to 31 blink); background 0 to 7.
  virtual void SetColour(int foreground) = 0;
  virtual void SetBackground(int background) = 0;
  virtual int Colour() const = 0;
  virtual int Background() const = 0;
  // Writes text at the cursor, wrapping at column 80. BEL beeps, BS moves
  // one column left, CR goes to column 1, LF one row down.
  virtual void Write(std::string_view text) = 0;
  // Cursor to column 1 of the next row; the window scrolls at its bottom.
  virtual void NewLine() = 0;
  // Writes CELLS (up to 80) from column 1 of the cursor's row, each byte
  // as its glyph in the cell's own colours, and goes on to column 1 of the
  // next row, scrolling at the window's bottom; the current colours stay.
  // A terminal is sent the row as a line of its own, so rows scrolled off
  // its top stay in its scrollback, as on a caller's screen.
  virtual void WriteCellLine(std::span<const ScreenCell> cells) {
    const int foreground = Colour();
    const int background = Background();
    MoveTo(1, Row());
    for (const ScreenCell& cell : cells.first(std::min<size_t>(cells.size(), kScreenColumns))) {
      SetColour(cell.foreground);
      SetBackground(cell.background);
      const char byte = static_cast<char>(cell.byte);
      Write(std::string_view(&byte, 1));
    }
    if (cells.size() < kScreenColumns) NewLine();
    SetColour(foreground);
    SetBackground(background);
  }
  virtual int Column() const = 0;
  virtual int Row() const = 0;
  // Limits clearing and scrolling to rows TOP to BOTTOM (the door kit's
  // work area is rows 1 to 24).
  virtual void SetWindow(int top_row, int bottom_row) = 0;

  // Reads a typed line of at most MAX_LENGTH characters, echoed, with
  // backspace editing; Enter moves the cursor to the next row.
  virtual std::string ReadLine(size_t max_length = kMaxInputLine) = 0;
  // Reads one key press without echo. Enter is '\r'.
  virtual char ReadKey() = 0;
  virtual void Pause(int milliseconds) = 0;
  virtual void Beep() = 0;

  // Shows the last output and hands the device back (the terminal leaves
  // raw mode); called once at the end of the program, before the report
  // goes to stderr. Never throws. Output after it is not shown.
  virtual void Finish() {}

  // True once some of the program's own text could not be written (a
  // closed pipe, a full disk, a terminal gone). A failed write never
  // stops the program: a run must not stop half-way through a commit or
  // a publish for its messages. Output is dropped from then on, and the
  // top level ends an otherwise good run with exit code 101.
  virtual bool OutputLost() const { return false; }

  // False in plain mode, which writes only text: drawings that live by
  // cursor moves and colours (the ranking indicator) are left out there.
  virtual bool ShowsScreen() const { return true; }

  // Writes LINE (CP437) as one line of standard error, in UTF-8, for a
  // report that a run's log should keep (a wait, a kept copy): at once
  // where that leaves the screen whole (plain mode, a terminal before its
  // first frame), else once the terminal is given back, before the
  // report of the program's end.
  virtual void Report(std::string_view line) = 0;

  void WriteLine(std::string_view text) {
    Write(text);
    NewLine();
  }
};

}  // namespace tolvane
