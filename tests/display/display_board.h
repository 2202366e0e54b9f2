// A board directory on the fake file system with the settings and the
// totals the display chain is handed, a recorder of what the chain
// writes through the door kit, and the test console.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/display_chain.h"
#include "platform/console.h"
#include "platform/job_outcome.h"
#include "platform/program_stop.h"
#include "store/poster_record.h"
#include "store/settings_record.h"
#include "support/fake_file_system.h"
#include "support/fake_platform.h"
#include "support/fakes.h"
#include "support/test_console.h"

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

// The kit's output on the console, as the update job hands it over.
class ConsoleKit : public KitOutput {
 public:
  explicit ConsoleKit(Console& console) : console_(console) {}
  void SetForeground(int colour) override { console_.SetColour(colour); }
  void Write(std::string_view text) override { console_.Write(text); }

 private:
  Console& console_;
};

struct DisplayBoard : FakePlatform {
  SettingsRecord settings;
  std::vector<ListedPoster> totals;
  RecordingKit kit;

  // The update job's state at the hand-over: the board directory current,
  // the settings loaded, the transfer list written.
  DisplayBoard(std::string_view ext = ".BBS", std::string_view file_name = "hello1.bbs",
               std::string_view display_dir = "/board/disp",
               std::vector<std::string> excluded = {}) {
    files.MakeDirectory("/board/disp");
    settings.display_ext.set(ext);
    settings.display_file_name.set(file_name);
    settings.display_dir.set(display_dir);
    for (size_t i = 0; i < excluded.size() && i < 5; ++i)
      settings.excluded_names[i].set(excluded[i]);
    files.Create("trans.fer", "the transfer list\r\n");
  }

  // Runs the chain; exit code 0 when it returns, else its stop's.
  JobOutcome Run(DisplayType type) { return Run(type, kit); }
  JobOutcome Run(DisplayType type, KitOutput& output) {
    try {
      RunDisplayChain(platform, output, settings, totals, type);
    } catch (const ProgramStop& stop) {
      return JobOutcome::EndProgram(stop.exit_code(), stop.report());
    }
    return JobOutcome::EndProgram(0);
  }
};

}  // namespace tolvane
