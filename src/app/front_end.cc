#include "app/front_end.h"

#include "app/board_lock.h"
#include "app/board_rights.h"
#include "app/totals_reading.h"
#include "browse/totals_browser.h"
#include "config/configuration_program.h"
#include "door/control_file.h"
#include "door/door_kit.h"
#include "platform/ascii_case.h"
#include "store/board_files.h"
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
// configuration program is an interactive session: it takes the lock for
// each store alone.
enum class Needs { kNothing, kTotals, kBoardLock };

// A job gets the board lock to read the totals under (kTotals), or to
// store the settings under (the configuration program).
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
     [](Platform& p, SettingsRecord& settings, const std::vector<std::string>&, BoardLock& lock) {
       LockForEachStore store_lock(lock, p.files, p.clock, p.console);
       RunConfiguration(p.files, p.console, settings, &store_lock);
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

// Whether the current directory is a board for the job of LETTER,
// decided before the job takes the lock, so that a run outside a board
// leaves no lock file there: an update run needs the door control file,
// the reset job the totals. The setup job makes a board; the browser
// decides as it reads (totals_reading.h).
bool IsBoardFor(char letter, Platform& platform, const std::vector<std::string>& parameters) {
  switch (letter) {
    case 'U':
      return DoorKit(platform.files, platform.console, parameters)
          .FindsControlFile(kDoorControlFile);
    case 'R':
      return platform.files.Exists(kPostCountName);
    default:
      return true;
  }
}

// The end of the job of LETTER outside a board, as the job itself ends
// there, without running it: a writer that ran unlocked could meet a
// board that has just appeared.
[[noreturn]] void StopOutsideABoard(char letter, Platform& platform,
                                    const std::vector<std::string>& parameters) {
  if (letter == 'U') {
    DoorKit(platform.files, platform.console, parameters)
        .StopForMissingControlFile(kDoorControlFile);
  }
  // The reset job, as its open of TOLVANE.DAT ends it.
  throw ProgramStop::RuntimeError(dos::kFileNotFound,
                                  std::string("opening ") + kPostCountNameReset);
}

// The switch letter of a parameter: its second character, upper-cased,
// when it begins with "/" and has one; 0 for any other parameter.
char SwitchLetter(const std::string& given) {
  return given.size() >= 2 && given[0] == '/' ? AsciiUpper(given[1]) : '\0';
}

void WriteUsage(Console& console, UsageForm form) {
  for (const std::string& line : UsageLines(form)) console.WriteLine(line);
}

}  // namespace

std::vector<std::string> UsageLines(UsageForm form) {
  return {
      "Tolvane /U - Update Tolvane",
      "Tolvane /E - Edit Tolvane Users",
      "Tolvane /C - Configuration",
      "Tolvane /R - Reset Tolvane",
      form == UsageForm::kAlternative ? "Tolvane /S - Tolvane SetUp" : "Tolvane /S - Setup",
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

bool ReadsKeys(const std::vector<std::string>& parameters) {
  for (const std::string& parameter : parameters) {
    const char letter = SwitchLetter(parameter);
    if (letter == 'C' || letter == 'E') return true;
  }
  return false;
}

JobOutcome RunFrontEnd(Platform& platform, SettingsRecord& settings,
                       const std::vector<std::string>& parameters) {
  Console& console = platform.console;
  if (parameters.empty()) {
    console.Clear();
    WriteUsage(console, UsageForm::kPlain);
    return JobOutcome::EndProgram(0);
  }
  BoardLock lock;        // once taken for a job that changes the board, held until the program ends
  int failing_code = 0;  // a job that went on but failed ends the program with it
  for (const std::string& given : parameters) {
    const char letter = SwitchLetter(given);
    const Job* job = nullptr;
    for (const Job& entry : kJobs) {
      if (entry.letter == letter) job = &entry;
    }
    // The lock is taken before the screen is cleared, so that the line of
    // a wait shows on a terminal before the first frame. The first job
    // that takes it finishes whatever a stopped update left half done,
    // before anything else touches the board.
    bool outside_board = false;
    if (job && job->needs == Needs::kBoardLock && !lock.held()) {
      outside_board = !IsBoardFor(letter, platform, parameters);
      if (!outside_board) {
        RefuseWhatRootLeft(platform.files);
        if (!lock.Take(platform.files, platform.clock, console)) return BoardBusy();
        RecoverUnfinishedUpdate(platform.files);
        RemoveStaleHistoryScratch(platform.files);
      }
    }
    console.Clear();
    console.SetColour(colour::kWhite);
    console.SetBackground(colour::kBlack);
    if (ShowsAlternativeUsage(letter)) {
      console.Clear();
      WriteUsage(console, UsageForm::kAlternative);
      return JobOutcome::EndProgram(failing_code);
    }
    if (!job) continue;
    if (outside_board) StopOutsideABoard(letter, platform, parameters);
    JobOutcome outcome = job->run(platform, settings, parameters, lock);
    if (outcome.ends_program()) {
      if (outcome.exit_code() == 0 && failing_code != 0) {
        return JobOutcome::EndProgram(failing_code, outcome.report());
      }
      return outcome;
    }
    if (outcome.exit_code() != 0) {
      console.Report(outcome.report());
      failing_code = outcome.exit_code();
    }
  }
  return JobOutcome::EndProgram(failing_code);
}

}  // namespace tolvane
