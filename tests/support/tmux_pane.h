// One program on a real terminal for end-to-end tests: build/tolvane in
// its own 80 by 25 tmux pane (tests/tmux/tmux_screen.sh), driven by typed
// keys and read back from the pane. Needs tmux (scripts/install-deps.sh
// installs it with the test tools).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tolvane {

// The pane is ended, and its server with it, when the object goes.
class TmuxPane {
 public:
  // Runs build/tolvane with ARGS in DIRECTORY; NAME tells the test's panes
  // apart from other tests' running at the same time.
  TmuxPane(const std::string& name, const std::filesystem::path& directory,
           const std::vector<std::string>& args);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  void Type(const std::string& text);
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
  // The exit code, once the program has ended (10 seconds at most).
  std::string WaitForExit();

 private:
  std::string Helper(const std::string& command) const;
  std::string name_;
};

// Whether tmux can be run here.
bool HaveTmux();

}  // namespace tolvane
