// The console on a real terminal: a ModelConsole whose frames the ANSI
// renderer turns into bytes for the terminal, with keys from the terminal
// in raw mode. It only moves bytes and owns raw mode; what the screen
// shows is decided by the model.
//
// Raw mode is given back on every way out: Finish() and the destructor
// (normal end, ProgramStop, any exception that unwinds), Ctrl-C (the key
// reader turns it into a ProgramStop with exit code 130), and SIGTERM,
// SIGHUP, SIGINT or SIGQUIT, whose handler puts the saved terminal
// settings back and then lets the signal end the program as usual. A
// failed write to the terminal is remembered (OutputLost) and nothing
// more is drawn; the run goes on.
//
// Ctrl-Z, a byte in raw mode, gives the terminal back and stops the
// program with SIGTSTP as a shell's job control expects; once it goes on
// (SIGCONT, which also follows a stop from outside) raw mode is set again
// and the whole screen drawn again from the model.
//
// The terminal's size is read when the console opens and on SIGWINCH;
// the signal handlers write to a pipe that the key reader watches, so a
// resize reaches the console at once, also while it waits for a key. A
// console that waits for the screen (the interactive programs) shows the
// size notice in place of the screen on a terminal smaller than 80x25,
// takes no key while it stands, and draws the whole screen again once the
// size fits; any other draws what fits at the top left.
#pragma once

#include <termios.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ansi_renderer.h"
#include "platform/model_console.h"
#include "platform/terminal_key_reader.h"

namespace tolvane {

enum class SmallTerminal { kClip, kWaitForScreen };

// Whether the terminal on FD has room for the whole screen (or does not
// tell its size).
bool TerminalFits(int fd);

// The wake pipe and the key reader, as a base so they exist before the
// ModelConsole that refers to the reader.
struct TerminalConsoleInput {
  TerminalConsoleInput(int in_fd, const int (&wake)[2], Clock& clock)
      : wake_read_fd(wake[0]), wake_write_fd(wake[1]), key_reader(in_fd, wake[0], clock) {}
  int wake_read_fd;
  int wake_write_fd;
  TerminalKeyReader key_reader;
};

class TerminalConsole : private TerminalConsoleInput,
                        public ModelConsole,
                        private TerminalKeyReader::Events {
 public:
  // Puts the terminal on IN_FD into raw mode and draws on OUT_FD; nullptr
  // when IN_FD is not a terminal whose mode can be set. Only one terminal
  // console may exist at a time. CLOCK must outlive it.
  static std::unique_ptr<TerminalConsole> Open(int in_fd, int out_fd, Clock& clock,
                                               SmallTerminal small = SmallTerminal::kClip);

  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void Finish() override;
  bool OutputLost() const override { return broken_; }
  // To the standard error descriptor: at once before the first frame,
  // else held until the terminal's modes are back.
  void Report(std::string_view line) override;
  // On a terminal at least 80 columns wide the row goes out as a line
  // (RenderCellLine) rather than in a frame: the terminal scrolls as it
  // does for any text, and keeps the rows in its scrollback.
  void WriteCellLine(std::span<const ScreenCell> cells) override;

 private:
  TerminalConsole(int in_fd, int out_fd, const int (&wake)[2], Clock& clock, const termios& saved,
                  SmallTerminal small);

  // TerminalKeyReader::Events
  void Woken() override;
  void Suspend() override;
  bool TakesKeys() override;

  // Acts on the signals that came since the last call: a new size, a
  // continue after a stop.
  void TakeSignals();
  void Resume();
  bool ShowsNotice() const;
  std::string EndBytes() const;
  void Show(const ScreenModel& next);
  void Send(const std::string& bytes);
  void Restore() noexcept;

  int in_fd_;
  int out_fd_;
  termios saved_;
  SmallTerminal small_;
  TerminalSize size_;
  ScreenModel shown_;
  TerminalSize shown_size_;
  std::vector<std::string> held_reports_;  // UTF-8, each with its line end
  bool sent_ = false;                      // something of the screen went out
  bool drawn_ = false;
  // The size notice stands on the terminal in place of the screen.
  bool notice_ = false;
  // The terminal shows the lines WriteCellLine sent, which stand where
  // the terminal scrolled them; shown_ is the model they left. A frame
  // that changes no cell of it sends nothing; any other is drawn whole.
  bool lines_ = false;
  bool writing_line_ = false;
  bool broken_ = false;
  bool finished_ = false;
};

}  // namespace tolvane
