// The console of a program whose output or input is not a terminal: a
// pipe, a file, a script. Only the text counts. Everything written goes
// to the output in order, CP437 turned into UTF-8, and every line end
// becomes "\n"; clearing, cursor moves, colours, beeps and backspaces
// write nothing, and the other control bytes are written as the glyphs
// the screen shows for them (no raw ESC ever reaches the output). A best-effort column and row are
// kept for Column() and Row().
//
// Input comes a line at a time (ended by LF or CR LF, UTF-8 turned into
// CP437). ReadLine edits the line by the LineEditor rules, so backspaces
// in a script take back characters as they would on the screen, and cuts
// it at its limit. The answer is echoed with a line end, as the screen
// would show it, so a scripted run's output reads like the screen did.
// ReadKey takes the first character of the next line and drops the rest
// of it; an empty line is Enter ('\r'). It is not echoed, as on the
// screen. When input has ended, both throw
// ProgramStop::WithMessage(1, kInputEndedMessage).
//
// Output is flushed before every read and pause and by Finish(); a
// failed write is remembered (OutputLost) and the run goes on.
#pragma once

#include <iostream>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/console.h"

namespace tolvane {

class PlainConsole : public Console {
 public:
  // IN, OUT, CLOCK and ERR (for Report) must outlive the console.
  PlainConsole(std::istream& in, std::ostream& out, Clock& clock, std::ostream& err = std::cerr);

  void Clear() override;
  void ClearToEndOfRow() override {}
  bool ShowsScreen() const override { return false; }
  void MoveTo(int column, int row) override;
  void SetColour(int foreground) override { foreground_ = foreground & 0x1F; }
  void SetBackground(int background) override { background_ = background & 0x07; }
  int Colour() const override { return foreground_; }
  int Background() const override { return background_; }
  void Write(std::string_view text) override;
  void NewLine() override;
  int Column() const override { return column_; }
  int Row() const override { return row_; }
  void SetWindow(int top_row, int bottom_row) override;

  std::string ReadLine(size_t max_length = kMaxInputLine) override;
  char ReadKey() override;
  void Pause(int milliseconds) override;
  void Beep() override {}
  void Finish() override;
  bool OutputLost() const override { return lost_; }
  // The text written so far goes first, so that a log of both streams
  // keeps the order.
  void Report(std::string_view line) override;

 private:
  std::string NextLineOrStop();
  void Flush();
  void StepRight();

  std::istream& in_;
  std::ostream& out_;
  Clock& clock_;
  std::ostream& err_;
  int foreground_ = 7;
  int background_ = 0;
  int column_ = 1;
  int row_ = 1;
  int window_top_ = 1;
  int window_bottom_ = kScreenRows;
  bool lost_ = false;
};

}  // namespace tolvane
