// A board directory on the fake file system with SYSOP.DAT configured for
// the display chain, and recorders for what the chain writes through the
// door kit and to the console.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/display_chain.h"
#include "platform/console.h"
#include "platform/program_stop.h"
#include "store/settings_file.h"
#include "support/fake_file_system.h"
#include "support/fakes.h"

namespace tolvane {

// The kit's output as a list of calls: "colour N" or the text written.
class RecordingKit : public KitOutput {
 public:
  struct Call {
    bool is_colour;
    int colour;
    std::string text;
  };
  std::vector<Call> calls;

  void SetForeground(int colour) override { calls.push_back({true, colour, ""}); }
  void Write(std::string_view text) override { calls.push_back({false, 0, std::string(text)}); }
};

// Records the text written to the console; line ends as "\n".
class RecordingConsole : public Console {
 public:
  std::string text;

  void Clear() override {}
  void ClearToEndOfRow() override {}
  void MoveTo(int, int) override {}
  void SetColour(int foreground) override { colour_ = foreground; }
  void SetBackground(int) override {}
  int Colour() const override { return colour_; }
  int Background() const override { return 0; }
  void Write(std::string_view written) override { text.append(written); }
  void NewLine() override { text.push_back('\n'); }
  int Column() const override { return 1; }
  int Row() const override { return 1; }
  void SetWindow(int, int) override {}
  std::string ReadLine(size_t) override { return ""; }
  char ReadKey() override { return '\r'; }
  void Pause(int) override {}
  void Beep() override {}

 private:
  int colour_ = 7;
};

// Joins lines with CR LF after each, as the program writes text files.
inline std::string CrLf(std::initializer_list<std::string> lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}
inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The transfer list for the given name and count lines, with the
// sentinel's pair at its end.
inline std::string TransferList(std::vector<std::pair<std::string, std::string>> pairs) {
  std::string bytes;
  for (const auto& [name, count] : pairs) bytes += name + "\r\n" + count + "\r\n";
  return bytes + "\r\n0\r\n";
}

struct DisplayBoard {
  FakeFileSystem files;
  RecordingConsole console;
  FakeClock clock;
  FakeSpeaker speaker;
  FakeRandom random;
  Platform platform{files, console, clock, speaker, random};
  RunState run;
  RecordingKit kit;

  // The update job's state at the hand-over: the start directory current
  // and recorded, SYSOP.DAT open and loaded.
  DisplayBoard(std::string_view ext = ".BBS", std::string_view file_name = "hello1.bbs",
               std::string_view display_dir = "/board/disp",
               std::vector<std::string> excluded = {}) {
    files.MakeDirectory("/board/disp");
    run.start_directory = files.CurrentDirectory();
    SettingsRecord settings;
    settings.display_ext.set(ext);
    settings.display_file_name.set(file_name);
    settings.display_dir.set(display_dir);
    for (size_t i = 0; i < excluded.size() && i < 5; ++i)
      settings.excluded_names[i].set(excluded[i]);
    files.Create("SYSOP.DAT", settings.Encode());
    OpenSettings(files, run, kSettingsNameJobs);
    LoadSettings(run);
  }

  // Runs the chain and gives back how it ended.
  ProgramStop Run(DisplayType type) {
    try {
      RunDisplayChain(platform, run, kit, type);
    } catch (const ProgramStop& stop) {
      return stop;
    }
  }

  // Runs a step that stops the program and gives back how it stopped.
  template <typename Step>
  static ProgramStop StopOf(Step step) {
    try {
      step();
    } catch (const ProgramStop& stop) {
      return stop;
    }
    return ProgramStop::WithMessage(-1, "the step did not stop");
  }
};

}  // namespace tolvane
