#include "platform/terminal_console.h"

#include <fcntl.h>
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
// The news the console acts on when it next draws or waits for a key.
constexpr std::array<int, 2> kNewsSignals = {SIGWINCH, SIGCONT};

// What a signal handler needs to give the terminal back. A handler can
// reach nothing but process-wide state, so this is the one place the
// console keeps some; it is set while a terminal console is in raw mode.
struct SignalRestore {
  volatile sig_atomic_t armed = 0;
  int in_fd = -1;
  int out_fd = -1;
  int wake_fd = -1;  // the write end of the console's wake pipe
  termios saved{};
  std::array<struct sigaction, kEndingSignals.size()> previous{};
  std::array<struct sigaction, kNewsSignals.size()> previous_news{};
};
SignalRestore g_restore;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_continued = 0;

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

void OnNews(int signal_number) {
  const int saved_errno = errno;
  if (signal_number == SIGWINCH) g_resized = 1;
  if (signal_number == SIGCONT) g_continued = 1;
  // A full pipe already holds news enough.
  ssize_t ignored = write(g_restore.wake_fd, "!", 1);
  (void)ignored;
  errno = saved_errno;
}

void ArmSignals(int in_fd, int out_fd, int wake_fd, const termios& saved) {
  g_restore.in_fd = in_fd;
  g_restore.out_fd = out_fd;
  g_restore.wake_fd = wake_fd;
  g_restore.saved = saved;
  g_restore.armed = 1;
  g_resized = 0;
  g_continued = 0;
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
  struct sigaction news {};
  news.sa_handler = OnNews;
  news.sa_flags = SA_RESTART;
  sigemptyset(&news.sa_mask);
  for (size_t i = 0; i < kNewsSignals.size(); ++i) {
    sigaction(kNewsSignals[i], &news, &g_restore.previous_news[i]);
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
  for (size_t i = 0; i < kNewsSignals.size(); ++i) {
    sigaction(kNewsSignals[i], &g_restore.previous_news[i], nullptr);
  }
  g_restore.armed = 0;
}

// Keys one by one, unechoed, Ctrl-C and Ctrl-Z as bytes, CR as CR.
termios RawMode(const termios& saved) {
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// The terminal's size; 80 by 25 when it does not tell.
TerminalSize ReadSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return TerminalSize{};
  }
  return TerminalSize{size.ws_col, size.ws_row};
}

}  // namespace

bool TerminalFits(int fd) { return ScreenFits(ReadSize(fd)); }

std::unique_ptr<TerminalConsole> TerminalConsole::Open(int in_fd, int out_fd, Clock& clock,
                                                       SmallTerminal small) {
  termios saved{};
  if (!isatty(in_fd) || tcgetattr(in_fd, &saved) != 0 || g_restore.armed) return nullptr;
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
  const termios raw = RawMode(saved);
  // Arm first: a signal between the two calls must find the saved mode.
  ArmSignals(in_fd, out_fd, wake[1], saved);
  auto give_back = [&] {
    DisarmSignals();
    close(wake[0]);
    close(wake[1]);
  };
  if (tcsetattr(in_fd, TCSAFLUSH, &raw) != 0) {
    give_back();
    return nullptr;
  }
  try {
    return std::unique_ptr<TerminalConsole>(
        new TerminalConsole(in_fd, out_fd, wake, clock, saved, small));
  } catch (...) {
    // Nothing owns raw mode until the console exists: give it back here,
    // before the failure goes on to the top of the program.
    tcsetattr(in_fd, TCSADRAIN, &saved);
    give_back();
    throw;
  }
}

TerminalConsole::TerminalConsole(int in_fd, int out_fd, const int (&wake)[2], Clock& clock,
                                 const termios& saved, SmallTerminal small)
    : TerminalConsoleInput(in_fd, wake, clock),
      ModelConsole(key_reader, clock),
      in_fd_(in_fd),
      out_fd_(out_fd),
      saved_(saved),
      small_(small),
      size_(ReadSize(out_fd)) {
  SetFrameListener([this](const ScreenModel& next) { Show(next); });
  key_reader.SetEvents(this);
}

TerminalConsole::~TerminalConsole() {
  Restore();
  close(wake_read_fd);
  close(wake_write_fd);
}

void TerminalConsole::Finish() { Restore(); }

// The bytes that hand the terminal back: after the screen, or after the
// size notice, whose last line the shell's prompt must not follow on.
std::string TerminalConsole::EndBytes() const {
  return notice_ ? std::string("\x1b[0m\r\n\x1b[?25h") : RenderEnd(shown_, shown_size_);
}

void TerminalConsole::Restore() noexcept {
  if (finished_) return;
  finished_ = true;
  try {
    Show(screen());
    Send(EndBytes());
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

void TerminalConsole::TakeSignals() {
  if (finished_) return;
  if (g_continued) {
    g_continued = 0;
    Resume();
  }
  if (g_resized) {
    g_resized = 0;
    size_ = ReadSize(out_fd_);
    notice_ = false;  // a notice stands, if at all, in the old size
  }
}

// After a stop the terminal's mode and contents are whatever the shell
// left: both are set again, the screen drawn whole.
void TerminalConsole::Resume() {
  const termios raw = RawMode(saved_);
  tcsetattr(in_fd_, TCSADRAIN, &raw);
  size_ = ReadSize(out_fd_);
  drawn_ = false;
  lines_ = false;
  notice_ = false;
}

void TerminalConsole::Woken() {
  TakeSignals();
  Show(screen());
}

void TerminalConsole::Suspend() {
  Send(EndBytes());
  tcsetattr(in_fd_, TCSADRAIN, &saved_);
  // The stop is the default action of SIGTSTP whatever the program was
  // started with; the handler of SIGCONT notes the continue.
  struct sigaction stop {};
  struct sigaction previous {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &previous);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &previous, nullptr);
  g_continued = 0;
  Resume();
  TakeSignals();
  Show(screen());
}

bool TerminalConsole::ShowsNotice() const {
  return small_ == SmallTerminal::kWaitForScreen && !ScreenFits(size_);
}

bool TerminalConsole::TakesKeys() { return !ShowsNotice(); }

void TerminalConsole::WriteCellLine(std::span<const ScreenCell> cells) {
  TakeSignals();
  if (broken_ || size_.columns < kScreenColumns || ShowsNotice()) {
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
  shown_size_ = size_;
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
  TakeSignals();
  if (ShowsNotice()) {
    if (!notice_) Send(RenderSizeNotice(size_));
    notice_ = true;
    // Once the size fits, the screen is drawn whole from the model.
    drawn_ = false;
    lines_ = false;
    return;
  }
  notice_ = false;
  if (lines_) {
    if (SameCells(shown_, next)) return;
    lines_ = false;
    drawn_ = false;
  }
  const TerminalSize size = size_;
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
