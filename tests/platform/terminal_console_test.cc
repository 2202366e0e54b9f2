// The terminal console on a pseudo-terminal: raw mode on and off, keys
// through the decoder, Ctrl-C, the terminal given back when a signal
// ends the program, the size notice and the stop on Ctrl-Z.
#include "platform/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/program_stop.h"
#include "platform/system_clock.h"

namespace tolvane {
namespace {

class Pty {
 public:
  Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~Pty() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  bool ok() const { return slave_ >= 0; }
  int slave() const { return slave_; }
  void Type(const std::string& bytes) const {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the program has written to the terminal so far.
  std::string Drain() const {
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = read(master_, buffer, sizeof buffer)) > 0)
      out.append(buffer, static_cast<size_t>(n));
    return out;
  }
  void Resize(int columns, int rows) const {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(slave_, TIOCSWINSZ, &size);
  }
  bool Canonical() const {
    termios mode{};
    tcgetattr(slave_, &mode);
    return (mode.c_lflag & ICANON) != 0 && (mode.c_lflag & ECHO) != 0 && (mode.c_lflag & ISIG) != 0;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

TEST(TerminalConsoleTest, RawModeWhileOpenAndKeysDecoded) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  ASSERT_TRUE(pty.Canonical());
  SystemClock clock;
  {
    auto console = TerminalConsole::Open(pty.slave(), pty.slave(), clock);
    ASSERT_NE(console, nullptr);
    EXPECT_FALSE(pty.Canonical());
    EXPECT_EQ(TerminalConsole::Open(pty.slave(), pty.slave(), clock), nullptr);  // one at a time

    console->SetColour(colour::kYellow);
    console->Write("Name : ");
    pty.Type("ab\x1b[Ac\x7F\xC3\xA9\r");
    EXPECT_EQ(console->ReadLine(), "ab\x82");
    const std::string shown = pty.Drain();
    EXPECT_NE(shown.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(shown.find("\x1b[0;93;40mN"), std::string::npos);
    EXPECT_NE(shown.find("é"), std::string::npos);

    pty.Type("\x1b");  // a lone ESC comes through once the gap has passed
    EXPECT_EQ(console->ReadKey(), '\x1b');
    pty.Type("\x03");
    try {
      console->ReadKey();
      FAIL() << "Ctrl-C did not stop";
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.exit_code(), 130);
      EXPECT_EQ(stop.report(), "");
    }
    console->Write("bye");
    console->Finish();
    EXPECT_TRUE(pty.Canonical());
    const std::string end = pty.Drain();
    EXPECT_NE(end.find("bye"), std::string::npos);
    // Default colours and a fresh row for the shell (the pty adds a CR of its own).
    EXPECT_NE(end.find("bye\x1b[2;4H\x1b[?25h\x1b[0m\r"), std::string::npos) << end;
    EXPECT_TRUE(end.ends_with("\n\x1b[?25h")) << end;
  }
  EXPECT_TRUE(pty.Canonical());
}

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

constexpr const char* kNotice = "The screens need 80x25";

TEST(TerminalConsoleTest, BelowTheScreenSizeTheNoticeStandsUntilAResizeWakesTheKeyWait) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  pty.Resize(80, 24);
  SystemClock clock;
  auto console =
      TerminalConsole::Open(pty.slave(), pty.slave(), clock, SmallTerminal::kWaitForScreen);
  ASSERT_NE(console, nullptr);
  console->Write("Hello");
  std::string while_small;
  std::string once_fitting;
  std::thread terminal([&] {
    Pause();
    while_small = pty.Drain();
    pty.Type("x");  // not taken: nobody sees what it would answer
    Pause();
    pty.Resize(81, 25);
    kill(getpid(), SIGWINCH);
    Pause();
    once_fitting = pty.Drain();
    pty.Type("y");
  });
  const char key = console->ReadKey();
  terminal.join();
  EXPECT_EQ(key, 'y');
  EXPECT_NE(while_small.find(kNotice), std::string::npos) << while_small;
  EXPECT_NE(while_small.find("is 80x24."), std::string::npos) << while_small;
  EXPECT_EQ(while_small.find("Hello"), std::string::npos) << while_small;
  EXPECT_NE(once_fitting.find("\x1b[2J"), std::string::npos) << once_fitting;
  EXPECT_NE(once_fitting.find("Hello"), std::string::npos) << once_fitting;
  console->Finish();
  EXPECT_TRUE(pty.Canonical());

  // Ended while the notice stands: the shell's prompt goes below it.
  pty.Resize(80, 24);
  console = TerminalConsole::Open(pty.slave(), pty.slave(), clock, SmallTerminal::kWaitForScreen);
  ASSERT_NE(console, nullptr);
  console->Write("Hello");
  console->Finish();
  const std::string ended = pty.Drain();
  EXPECT_NE(ended.find("| cat\x1b[0m\r"), std::string::npos) << ended;
  EXPECT_TRUE(ended.ends_with("\n\x1b[?25h")) << ended;
}

TEST(TerminalConsoleTest, AConsoleThatDoesNotWaitDrawsWhatFits) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  pty.Resize(40, 10);
  SystemClock clock;
  auto console = TerminalConsole::Open(pty.slave(), pty.slave(), clock);
  ASSERT_NE(console, nullptr);
  console->Write("Hello");
  console->Finish();
  const std::string shown = pty.Drain();
  EXPECT_NE(shown.find("Hello"), std::string::npos) << shown;
  EXPECT_EQ(shown.find(kNotice), std::string::npos) << shown;
}

// The child's stops as its parent sees them: STOPPED when it stopped,
// and the terminal back in raw mode once it went on.
TEST(TerminalConsoleTest, CtrlZStopsWithTheTerminalGivenBackAndAContinueDrawsAgain) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  pty.Resize(80, 25);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A group of its own whose parent is outside it, as a shell's job:
    // the kernel stops no orphaned group.
    setpgid(0, 0);
    SystemClock clock;
    auto console =
        TerminalConsole::Open(pty.slave(), pty.slave(), clock, SmallTerminal::kWaitForScreen);
    if (!console) _exit(3);
    console->Write("Hello");
    if (write(ready[1], "r", 1) != 1) _exit(4);
    const char key = console->ReadKey();  // Ctrl-Z and the stops come first
    _exit(key == 'k' ? 0 : 5);
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  auto wait_until_raw = [&] {
    for (int tries = 0; tries < 100 && pty.Canonical(); ++tries) Pause();
    return !pty.Canonical();
  };
  ASSERT_TRUE(wait_until_raw());
  Pause();
  pty.Drain();

  pty.Type("\x1a");
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
  EXPECT_TRUE(pty.Canonical());
  EXPECT_TRUE(pty.Drain().ends_with("\x1b[?25h")) << "the cursor shown";
  kill(child, SIGCONT);
  EXPECT_TRUE(wait_until_raw());
  Pause();
  std::string again = pty.Drain();
  EXPECT_NE(again.find("\x1b[2J"), std::string::npos) << again;
  EXPECT_NE(again.find("Hello"), std::string::npos) << again;

  // A stop from outside, while a shell puts its own mode on the terminal.
  kill(child, SIGSTOP);
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  termios cooked{};
  tcgetattr(pty.slave(), &cooked);
  cooked.c_lflag |= ICANON | ECHO | ISIG;
  tcsetattr(pty.slave(), TCSANOW, &cooked);
  kill(child, SIGCONT);
  EXPECT_TRUE(wait_until_raw());
  Pause();
  again = pty.Drain();
  EXPECT_NE(again.find("\x1b[2J"), std::string::npos) << again;
  EXPECT_NE(again.find("Hello"), std::string::npos) << again;

  pty.Type("k");
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Standard error on a pipe for the life of the object.
class CapturedStderr {
 public:
  CapturedStderr() : saved_(dup(STDERR_FILENO)) {
    if (pipe(pipe_) != 0) return;
    fcntl(pipe_[0], F_SETFL, fcntl(pipe_[0], F_GETFL) | O_NONBLOCK);
    dup2(pipe_[1], STDERR_FILENO);
  }
  ~CapturedStderr() {
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    close(pipe_[0]);
    close(pipe_[1]);
  }
  std::string Drain() const {
    std::string text;
    char buffer[512];
    ssize_t n;
    while ((n = read(pipe_[0], buffer, sizeof buffer)) > 0)
      text.append(buffer, static_cast<size_t>(n));
    return text;
  }

 private:
  int saved_;
  int pipe_[2] = {-1, -1};
};

TEST(TerminalConsoleTest, AReportWaitsForTheTerminalOnceTheScreenIsDrawn) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  SystemClock clock;
  CapturedStderr err;
  auto console = TerminalConsole::Open(pty.slave(), pty.slave(), clock);
  ASSERT_NE(console, nullptr);
  console->Report("tolvane: waiting \xAF");
  EXPECT_EQ(err.Drain(), "tolvane: waiting \u00bb\n") << "before the first frame: at once";
  console->Write("screen");
  console->Pause(0);  // the frame goes out
  console->Report("tolvane: kept");
  EXPECT_EQ(err.Drain(), "") << "it would land in the drawn screen";
  console->Finish();
  EXPECT_TRUE(pty.Canonical());
  EXPECT_EQ(err.Drain(), "tolvane: kept\n") << "once the terminal is given back";
}

TEST(TerminalConsoleTest, ASignalGivesTheTerminalBack) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SystemClock clock;
    auto console = TerminalConsole::Open(pty.slave(), pty.slave(), clock);
    if (!console) _exit(3);
    if (write(ready[1], "r", 1) != 1) _exit(4);
    console->ReadKey();  // waits until the signal ends the process
    _exit(5);
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  EXPECT_FALSE(pty.Canonical());
  kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(pty.Canonical());
}

}  // namespace
}  // namespace tolvane
