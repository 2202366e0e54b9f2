// The terminal console on a pseudo-terminal: raw mode on and off, keys
// through the decoder, Ctrl-C, and the terminal given back when a signal
// ends the program.
#include "platform/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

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
