// Draws a display file as a caller's 80-column BBS terminal draws it, onto
// a canvas that keeps every row the file draws (the rows a caller's
// 25-row screen scrolls away included). The terminal view, the PNG and the
// HTML page of --preview are all made from that canvas.
//
// Every kind of file:
//   - CP437 text; a character in column 80 sends the cursor to column 1
//     of the next row at once (the PC console's wrap).
//   - CR goes to column 1; LF to column 1 of the next row (a lone LF ends
//     a line, as in every text file the program reads); BS one column
//     left; TAB to the next of the columns 9, 17, ...; BEL draws nothing;
//     the byte 0x1A ends the file (what follows, such as a SAUCE record,
//     is not drawn). Every other byte is drawn as its glyph.
//   - The cursor moving below the 25-row screen scrolls it: the screen's
//     top moves down one row, and positions count from the new top.
// ANSI (.ans and any other name):
//   - ESC [ ... with the SGR colours (0, 1, 5, 6, 7, 21, 22, 25, 27, 30-37,
//     39, 40-47, 49, 90-97, 100-107) and concealment (8 draws glyphs as
//     blanks in their background, 28 ends it), CUU, CUD, CUF, CUB (A B C
//     D), CHA (G), CUP (H, f), ED (J; 2 also homes the cursor, as ANSI.SYS
//     does), EL (K), save and restore (s u, and ESC 7, ESC 8), the line
//     wrap off and on (ESC [ ? 7 l and h, ANSI.SYS's ESC [ = 7 l and h:
//     without it a glyph in column 80 takes that cell and the cursor stays
//     there). Other sequences are read and draw nothing; an ESC that starts
//     none is drawn as its glyph.
//   - %PA, Renegade's pause.
// @-code (.bbs):
//   - @XY@ with two hexadecimal digits: background X, text colour Y, as a
//     PC attribute byte (X from 8 blinks); @CLS@ clears the screen;
//     @PAUSE@ pauses. Any other @...@ is drawn as the text it is.
// ASCII (.asc): text only.
//
// A pause code draws the marker [PAUSE] in black on light grey where the
// BBS would wait for a key; drawing goes on behind it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "render/canvas.h"
#include "store/display_kinds.h"  // DisplayKind, and the kind a name or --type gives

namespace tolvane {

inline constexpr std::string_view kPauseMarker = "[PAUSE]";

class BbsTerminal {
 public:
  explicit BbsTerminal(DisplayKind kind) : kind_(kind) {}

  // Draws the next bytes of the file; a file may come in pieces of any
  // size, cut anywhere. Throws CanvasTooTall (canvas.h) for a file that
  // draws below the canvas's last row.
  void Feed(std::string_view bytes);
  // Ends the file: an unfinished code is drawn as the text it is, an
  // unfinished escape sequence draws nothing. Returns what was drawn.
  Canvas Finish();

 private:
  enum class State { kText, kEscape, kControlSequence };
  enum class Match { kNone, kPrefix, kComplete };

  void Take(unsigned char byte);
  void TakeText(unsigned char byte);
  void TakeEscape(unsigned char byte);
  void TakeControlSequence(unsigned char byte);
  void DrawText(unsigned char byte);
  void PutGlyph(unsigned char byte);
  void LineFeed();

  bool StartsCode(unsigned char byte) const;
  Match MatchCode() const;
  void RunCode();
  void ResolvePendingCode();
  void RunControlSequence(unsigned char final_byte);
  void SelectGraphicRendition(int parameter);
  void EraseInDisplay(int mode);
  void EraseInLine(int mode);
  void DrawPauseMarker();

  int CanvasRow(int64_t row) const;
  int64_t ScreenBottom() const;
  ScreenCell Blank() const;
  void MoveToScreenRow(int64_t screen_row);
  void SaveCursor();
  void RestoreCursor();

  DisplayKind kind_;
  Canvas canvas_;
  State state_ = State::kText;
  bool ended_ = false;
  std::string pending_code_;      // the start of a %PA or @-code
  std::string control_sequence_;  // the bytes between ESC [ and the final byte

  int column_ = 1;
  int64_t row_ = 1;         // canvas row of the cursor
  int64_t screen_top_ = 1;  // canvas row of the screen's row 1
  bool wrap_ = true;        // a glyph in column 80 sends the cursor on
  int saved_column_ = 1;
  int64_t saved_screen_row_ = 1;

  // The colours as the PC's attribute byte holds them; a fresh pen is the
  // caller's starting light grey on black.
  struct Pen {
    int foreground = colour::kLightGrey;  // 0 to 15
    int background = colour::kBlack;      // 0 to 7
    bool blink = false;
    bool reverse = false;
    bool concealed = false;  // glyphs drawn as blanks
  };
  Pen pen_;
};

// The canvas FILE draws, read from its start in pieces, so a file of any
// size costs only its canvas. A file that draws more than
// Canvas::kMaxRows rows stops with run-time error 8.
Canvas DrawDisplayFile(File& file, DisplayKind kind);

}  // namespace tolvane
