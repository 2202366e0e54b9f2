#include "platform/terminal_console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/cp437.h"

namespace tolvane {
namespace {

constexpr const char* kResetBytes = "\x1b[0m\x1b[?25h\r\n";
constexpr std::array<int, 4> kEndingSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// What a signal handler needs to give the terminal back. A handler can
// reach nothing but process-wide state, so this is the one place the
// console keeps some; it is set while a terminal console is in raw mode.
struct SignalRestore {
  volatile sig_atomic_t armed = 0;
  int in_fd = -1;
  int out_fd = -1;
  termios saved{};
  std::array<struct sigaction, kEndingSignals.size()> previous{};
};
SignalRestore g_restore;

void OnEndingSignal(int signal_number) {
  if (g_restore.armed) {
    tcsetattr(g_restore.in_fd, TCSANOW, &g_restore.saved);
    ssize_t ignored = write(g_restore.out_fd, kResetBytes, std::strlen(kResetBytes));
    (void)ignored;  // nothing more can be done inside a signal handler
  }
  // SA_RESETHAND has put the default action back; it ends the program
  // with the usual status once the handler returns.
  raise(signal_number);
}

void ArmSignals(int in_fd, int out_fd, const termios& saved) {
  g_restore.in_fd = in_fd;
  g_restore.out_fd = out_fd;
  g_restore.saved = saved;
  g_restore.armed = 1;
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  action.sa_flags = static_cast<int>(SA_RESETHAND);
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kEndingSignals.size(); ++i) {
    sigaction(kEndingSignals[i], nullptr, &g_restore.previous[i]);
    // A signal the caller chose to ignore (nohup) stays ignored.
    if (g_restore.previous[i].sa_handler == SIG_IGN) continue;
    sigaction(kEndingSignals[i], &action, nullptr);
  }
}

// Nobody is left to tell when stderr itself fails.
void WriteToStderr(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(STDERR_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

void DisarmSignals() {
  for (size_t i = 0; i < kEndingSignals.size(); ++i) {
    sigaction(kEndingSignals[i], &g_restore.previous[i], nullptr);
  }
  g_restore.armed = 0;
}

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::Open(int in_fd, int out_fd, Clock& clock) {
  termios saved{};
  if (!isatty(in_fd) || tcgetattr(in_fd, &saved) != 0 || g_restore.armed) return nullptr;
  termios raw = saved;
  // Keys one by one, unechoed, Ctrl-C and Ctrl-Z as bytes, CR as CR.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Arm first: a signal between the two calls must find the saved mode.
  ArmSignals(in_fd, out_fd, saved);
  if (tcsetattr(in_fd, TCSAFLUSH, &raw) != 0) {
    DisarmSignals();
    return nullptr;
  }
  try {
    return std::unique_ptr<TerminalConsole>(new TerminalConsole(in_fd, out_fd, clock, saved));
  } catch (...) {
    // Nothing owns raw mode until the console exists: give it back here,
    // before the failure goes on to the top of the program.
    tcsetattr(in_fd, TCSADRAIN, &saved);
    DisarmSignals();
    throw;
  }
}

TerminalConsole::TerminalConsole(int in_fd, int out_fd, Clock& clock, const termios& saved)
    : TerminalConsoleInput(in_fd, clock),
      ModelConsole(key_reader, clock),
      in_fd_(in_fd),
      out_fd_(out_fd),
      saved_(saved) {
  SetFrameListener([this](const ScreenModel& next) { Show(next); });
}

TerminalConsole::~TerminalConsole() { Restore(); }

void TerminalConsole::Finish() { Restore(); }

void TerminalConsole::Restore() noexcept {
  if (finished_) return;
  finished_ = true;
  try {
    Show(screen());
    Send(RenderEnd(shown_, shown_size_));
  } catch (const std::exception&) {
    // Building the last frame can run out of memory; there is nobody left
    // to tell on it, and the mode below must still be put back.
  }
  tcsetattr(in_fd_, TCSADRAIN, &saved_);
  DisarmSignals();
  for (const std::string& report : held_reports_) WriteToStderr(report);
  held_reports_.clear();
}

void TerminalConsole::Report(std::string_view line) {
  std::string text = Cp437ToUtf8(line) + "\n";
  if (sent_ && !finished_) {
    held_reports_.push_back(std::move(text));
  } else {
    WriteToStderr(text);
  }
}

TerminalSize TerminalConsole::Size() const {
  winsize size{};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return TerminalSize{};
  }
  return TerminalSize{size.ws_col, size.ws_row};
}

void TerminalConsole::WriteCellLine(std::span<const ScreenCell> cells) {
  const TerminalSize size = Size();
  if (broken_ || size.columns < kScreenColumns) {
    ModelConsole::WriteCellLine(cells);
    return;
  }
  // What came before the first line (a cleared screen) is shown first.
  if (!lines_) Show(screen());
  Send(RenderCellLine(cells, Colour(), Background()));
  writing_line_ = true;
  ModelConsole::WriteCellLine(cells);
  writing_line_ = false;
  shown_ = screen();
  shown_size_ = size;
  drawn_ = true;
  lines_ = true;
}

namespace {

bool SameCells(const ScreenModel& a, const ScreenModel& b) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (!(a.Cell(column, row) == b.Cell(column, row))) return false;
    }
  }
  return a.Column() == b.Column() && a.Row() == b.Row() && a.Beeps() == b.Beeps();
}

}  // namespace

void TerminalConsole::Show(const ScreenModel& next) {
  if (broken_ || writing_line_) return;
  if (lines_) {
    if (SameCells(shown_, next)) return;
    lines_ = false;
    drawn_ = false;
  }
  const TerminalSize size = Size();
  const bool resized = size.columns != shown_size_.columns || size.rows != shown_size_.rows;
  const Repaint repaint = (!drawn_ || resized) ? Repaint::kAll : Repaint::kChanges;
  Send(RenderFrame(shown_, next, size, repaint));
  shown_ = next;
  shown_size_ = size;
  drawn_ = true;
}

void TerminalConsole::Send(const std::string& bytes) {
  if (broken_) return;
  if (!bytes.empty()) sent_ = true;
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = write(out_fd_, bytes.data() + sent, bytes.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      broken_ = true;
      return;
    }
    sent += static_cast<size_t>(n);
  }
}

}  // namespace tolvane
