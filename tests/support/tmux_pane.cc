/*
 * Drives a tmux pane by composing shell command lines, most of them calls to a helper script, and
 * running each to its end. The object holds just the pane's name, which every command carries to
 * find its pane. The constructor or InShell starts the pane and the destructor stops it. The
 * program reacts in its own time, so after sending keys a test polls the pane through the wait
 * methods.
 */
#include "support/tmux_pane.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/program_runner.h"

namespace tolvane {
namespace {

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  // A single quote can't stand inside single quotes, so it closes them, adds an escaped quote and
  // opens them again: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    // Waits for the command to end, so one command is over before the next starts.
    pclose(pipe);
  }
  return out;
}

}  // namespace

TmuxPane::TmuxPane(const std::string& name, const std::filesystem::path& directory,
                   const std::vector<std::string>& args, int columns, int rows)
    : name_(name + std::to_string(getpid())) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on
  // " " + std::string chains here.
  std::string command = Helper("start-sized");
  // The script's arguments go in this order: name, columns, rows, directory, program, then the
  // program's own arguments.
  command += ' ';
  command += std::to_string(columns);
  command += ' ';
  command += std::to_string(rows);
  for (const std::string& word : {directory.string(), TolvaneBinary()}) {
    command += ' ';
    command += Quoted(word);
  }
  for (const std::string& arg : args) {
    command += ' ';
    command += Quoted(arg);
  }
  Shell(command);
}

TmuxPane TmuxPane::InShell(const std::string& name, const std::filesystem::path& directory) {
  // This constructor stores the name and starts nothing, so the process id that keeps parallel
  // test runs apart is added here.
  TmuxPane pane(name + std::to_string(getpid()));
  Shell(pane.Helper("shell") + " " + Quoted(directory.string()));
  return pane;
}

TmuxPane::~TmuxPane() {
  if (name_.empty()) return;  // moved from
  Shell(Helper("stop"));
  // The stopped server's socket file would stay behind.
  const char* dir = std::getenv("TMUX_TMPDIR");
  std::error_code ignored;
  // tmux keeps its sockets in a directory per user: user 1000 and name_ "menu412" give
  // /tmp/tmux-1000/tolvane-menu412. The last part must match the -L name in Press.
  std::filesystem::remove(std::filesystem::path(dir ? dir : "/tmp") /
                              ("tmux-" + std::to_string(getuid())) / ("tolvane-" + name_),
                          ignored);
}

void TmuxPane::Type(const std::string& text) { Shell(Helper("keys") + " " + Quoted(text)); }

void TmuxPane::Resize(int columns, int rows) {
  Shell(Helper("resize") + " " + std::to_string(columns) + " " + std::to_string(rows));
}

void TmuxPane::Enter() { Shell(Helper("enter")); }

void TmuxPane::Press(const std::string& key) {
  Shell("tmux -L tolvane-" + name_ + " -f /dev/null send-keys -t " + name_ + " " + key);
}

std::string TmuxPane::Capture(bool colours) {
  return Shell(Helper("capture") + (colours ? " -e" : ""));
}

std::string TmuxPane::History() { return Shell(Helper("capture") + " -S -"); }

std::string TmuxPane::Status() {
  // The trailing newline is cut off so that WaitForExit can compare the answer with "running".
  std::string status = Shell(Helper("status"));
  while (!status.empty() && status.back() == '\n') status.pop_back();
  return status;
}

std::vector<std::string> TmuxPane::WaitFor(const std::string& text) {
  return WaitUntil(text, true);
}

std::vector<std::string> TmuxPane::WaitForGone(const std::string& text) {
  return WaitUntil(text, false);
}

std::vector<std::string> TmuxPane::WaitUntil(const std::string& text, bool shown) {
  std::string screen;
  const auto done = [&] { return (screen.find(text) != std::string::npos) == shown; };
  // 200 tries with 50 ms between them make the 10 seconds, to which the captures add their own
  // time.
  for (int tries = 0; tries < 200; ++tries) {
    screen = Capture();
    if (done()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Ends the test at once: every later step would only wait in vain.
  if (!done()) {
    throw std::runtime_error(std::string(shown ? "waited in vain for: " : "still shown: ") + text +
                             "\n" + screen);
  }
  // An empty row 0 makes the index equal the pane's row number, counted from 1.
  std::vector<std::string> rows{""};
  std::istringstream lines(screen);
  for (std::string line; std::getline(lines, line);) {
    // In a row of blanks nothing is found, and npos + 1 wraps to 0, so the whole row is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    rows.push_back(line);
  }
  // Row 0 and 25 pane rows: a short capture is filled up with empty rows, so rows[25] can be read,
  // and anything beyond is dropped.
  rows.resize(26);
  return rows;
}

std::string TmuxPane::WaitForExit() {
  for (int tries = 0; tries < 200 && Status() == "running"; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Unlike WaitUntil this doesn't throw when time runs out; the caller then gets "running".
  return Status();
}

std::string TmuxPane::Helper(const std::string& command) const {
  return std::string("sh ") + TOLVANE_TMUX_SCREEN + " " + command + " " + name_;
}

bool HaveTmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

}  // namespace tolvane
