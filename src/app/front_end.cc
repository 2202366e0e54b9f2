#include "app/front_end.h"

#include "app/board_lock.h"
#include "app/board_rights.h"
#include "app/totals_reading.h"
#include "browse/totals_browser.h"
#include "config/configuration_program.h"
#include "door/control_file.h"
#include "platform/ascii_case.h"
#include "store/reset_job.h"
#include "store/setup_job.h"
#include "store/totals_history.h"
#include "update/update_job.h"
#include "update/update_recovery.h"

namespace tolvane {

namespace {

// What a switch needs before its job runs. The jobs that change the
// board's files in one go take the board lock. The browser only reads: it
// gets the totals the readers' way (app/totals_reading.h), with the lock
// for the read alone, so that browsing does not keep a nightly update
// waiting, or without it when the user may not write the board. The
// configuration program is an interactive session and takes no lock.
enum class Needs { kNothing, kTotals, kBoardLock };

// A job gets the board lock to read the totals under (kTotals).
using JobEntry = JobOutcome (*)(Platform&, SettingsRecord&, const std::vector<std::string>&,
                                BoardLock&);

struct Job {
  char letter;
  Needs needs;
  JobEntry run;
};

// Each job gets what it uses; the ones that never end the program go on.
constexpr Job kJobs[] = {
    {'U', Needs::kBoardLock,
     [](Platform& p, SettingsRecord& settings, const std::vector<std::string>& parameters,
        BoardLock&) { return RunUpdate(p, settings, parameters); }},
    {'S', Needs::kBoardLock,
     [](Platform& p, SettingsRecord&, const std::vector<std::string>&, BoardLock&) {
       CreatePostCountFile(p.files, p.clock, p.console);
       return JobOutcome::GoOn();
     }},
    {'C', Needs::kNothing,
     [](Platform& p, SettingsRecord& settings, const std::vector<std::string>&, BoardLock&) {
       RunConfiguration(p.files, p.console, settings);
       return JobOutcome::GoOn();
     }},
    {'E', Needs::kTotals,
     [](Platform& p, SettingsRecord&, const std::vector<std::string>&, BoardLock& lock) {
       PosterList totals;
       JobOutcome read = ReadTotals(p, lock, ListEnd::kEndFlagOne, &totals);
       if (read.ends_program()) return read;
       return BrowseTotals(totals, p.console);
     }},
    {'R', Needs::kBoardLock,
     [](Platform& p, SettingsRecord& settings, const std::vector<std::string>&, BoardLock&) {
       ResetTotals(p.files, p.clock, p.console, settings);
       return JobOutcome::GoOn();
     }},
};

bool ShowsAlternativeUsage(char letter) { return letter == 'A' || letter == 'T' || letter == 'Z'; }

// The switch letter of a parameter: its second character, upper-cased,
// when it begins with "/" and has one; 0 for any other parameter.
char SwitchLetter(const std::string& given) {
  return given.size() >= 2 && given[0] == '/' ? AsciiUpper(given[1]) : '\0';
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

namespace {

bool SelectsJob(char letter) {
  for (const Job& job : kJobs) {
    if (job.letter == letter) return true;
  }
  return false;
}

bool LooksLikePath(FileSystem& files, const std::string& given) {
  if (given.size() < 2 || given[0] != '/' || AsciiUpper(given[1]) == 'P') return false;
  if (given.find_first_of("/\\", 1) != std::string::npos) return true;
  const std::optional<FileFacts> facts = files.Facts(given, true);
  return facts && facts->is_directory;
}

}  // namespace

std::optional<std::string> ParameterFault(FileSystem& files,
                                          const std::vector<std::string>& parameters) {
  for (size_t i = 0; i < parameters.size(); ++i) {
    const std::string& given = parameters[i];
    if (LooksLikePath(files, given)) {
      return given + " looks like a directory; give the board as --board=" + given;
    }
    const char letter = SwitchLetter(given);
    const bool taken = SelectsJob(letter) || ShowsAlternativeUsage(letter) || IsKitSwitch(given) ||
                       (i == 0 && ReadsAsNodeNumber(given));
    if (!taken) return "unknown parameter " + given;
  }
  return std::nullopt;
}

bool SelectsSomething(const std::vector<std::string>& parameters) {
  for (const std::string& parameter : parameters) {
    const char letter = SwitchLetter(parameter);
    if (ShowsAlternativeUsage(letter) || SelectsJob(letter)) return true;
  }
  return false;
}

JobOutcome RunFrontEnd(Platform& platform, SettingsRecord& settings,
                       const std::vector<std::string>& parameters) {
  Console& console = platform.console;
  if (parameters.empty()) {
    console.Clear();
    WriteUsage(console, false);
    return JobOutcome::EndProgram(0);
  }
  BoardLock lock;  // once taken, held until the program ends
  for (const std::string& given : parameters) {
    console.Clear();
    console.SetColour(colour::kWhite);
    console.SetBackground(colour::kBlack);
    const char letter = SwitchLetter(given);
    if (ShowsAlternativeUsage(letter)) {
      console.Clear();
      WriteUsage(console, true);
      return JobOutcome::EndProgram(0);
    }
    for (const Job& job : kJobs) {
      if (job.letter != letter) continue;
      // The first job that takes the lock finishes whatever a stopped
      // update left half done, before anything else touches the board.
      if (job.needs == Needs::kBoardLock && !lock.held()) {
        RefuseWhatRootLeft(platform.files);
        if (!lock.Take(platform.files, platform.clock)) return BoardBusy();
        RecoverUnfinishedUpdate(platform.files);
        RemoveStaleHistoryScratch(platform.files);
      }
      JobOutcome outcome = job.run(platform, settings, parameters, lock);
      if (outcome.ends_program()) return outcome;
    }
  }
  return JobOutcome::EndProgram(0);
}

}  // namespace tolvane
