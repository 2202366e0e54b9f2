// One program on a real terminal for end-to-end tests: build/tolvane in
// its own 80 by 25 tmux pane (tests/tmux/tmux_screen.sh), driven by typed
// keys and read back from the pane. Needs tmux (scripts/install-deps.sh
// installs it with the test tools).
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tolvane {

// The pane is ended, and its server with it, when the object goes.
class TmuxPane {
 public:
  // Runs build/tolvane with ARGS in DIRECTORY; NAME tells the test's panes
  // apart from other tests' running at the same time.
  TmuxPane(const std::string& name, const std::filesystem::path& directory,
           const std::vector<std::string>& args, int columns = 80, int rows = 25);
  // An interactive shell with job control in DIRECTORY instead, for the
  // test to type its commands at (Status() then tells nothing).
  static TmuxPane InShell(const std::string& name, const std::filesystem::path& directory);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;
  TmuxPane(TmuxPane&& other) noexcept : name_(std::move(other.name_)) { other.name_.clear(); }

  void Type(const std::string& text);
  // The pane's new size; the program gets SIGWINCH.
  void Resize(int columns, int rows);
  void Enter();
  // Named keys as tmux calls them: BSpace, C-h, Left, F5, C-c.
  void Press(const std::string& key);
  // The pane's text; with COLOURS, with the escape sequences of its colours.
  std::string Capture(bool colours = false);
  // The rows the pane scrolled away, then the pane, as text.
  std::string History();
  // The exit code once the program has ended, else "running".
  std::string Status();

  // The pane's rows from 1 without their trailing blanks, once TEXT shows
  // anywhere on it; throws when it has not shown within 10 seconds.
  std::vector<std::string> WaitFor(const std::string& text);
  // The same, once TEXT shows nowhere on it.
  std::vector<std::string> WaitForGone(const std::string& text);
  // The exit code, once the program has ended (10 seconds at most).
  std::string WaitForExit();

 private:
  explicit TmuxPane(std::string name) : name_(std::move(name)) {}
  std::string Helper(const std::string& command) const;
  std::vector<std::string> WaitUntil(const std::string& text, bool shown);
  std::string name_;
};

// Whether tmux can be run here.
bool HaveTmux();

}  // namespace tolvane
