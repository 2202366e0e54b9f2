#include "app/front_end.h"

#include <array>
#include <functional>

#include "app/board_lock.h"
#include "platform/program_stop.h"
#include "store/reset_job.h"
#include "store/setup_job.h"

namespace tolvane {

namespace {

// What a switch needs before its job runs.
enum class Needs { kNothing, kBoardLock };

struct Job {
  char letter;
  Needs needs;
  std::function<void(Platform&, RunState&, const std::vector<std::string>&)> run;
};

const std::array<Job, 2>& JobTable() {
  static const std::array<Job, 2> table = {{
      {'S', Needs::kBoardLock,
       [](Platform& p, RunState& r, const std::vector<std::string>&) { CreatePostCountFile(p, r); }},
      {'R', Needs::kBoardLock,
       [](Platform& p, RunState& r, const std::vector<std::string>&) { ResetTotals(p, r); }},
  }};
  return table;
}

std::string UpperCased(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

void WriteUsage(Console& console, bool alternative) {
  for (const std::string& line : UsageLines(alternative)) console.WriteLine(line);
}

}  // namespace

std::vector<std::string> UsageLines(bool alternative) {
  return {
      "Tolvane /U - Update Tolvane",
      "Tolvane /E - Edit Tolvane Users",
      "Tolvane /C - Configuration",
      "Tolvane /R - Reset Tolvane",
      alternative ? "Tolvane /S - Tolvane SetUp" : "Tolvane /S - Setup",
  };
}

void RunFrontEnd(Platform& platform, RunState& run, const std::vector<std::string>& parameters) {
  Console& console = platform.console;
  if (parameters.empty()) {
    console.Clear();
    WriteUsage(console, false);
    return;
  }
  for (const std::string& given : parameters) {
    const std::string parameter = UpperCased(given.substr(0, 255));
    console.Clear();
    console.SetColour(colour::kWhite);
    console.SetBackground(colour::kBlack);
    if (parameter.size() < 2 || parameter[0] != '/') continue;
    const char letter = parameter[1];
    if (letter == 'A' || letter == 'T' || letter == 'Z') {
      console.Clear();
      WriteUsage(console, true);
      throw ProgramStop::End(0);
    }
    for (const Job& job : JobTable()) {
      if (job.letter != letter) continue;
      if (job.needs == Needs::kBoardLock) LockBoard(platform.files, platform.clock, run);
      job.run(platform, run, parameters);
    }
  }
}

}  // namespace tolvane
