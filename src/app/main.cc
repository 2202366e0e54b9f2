// Builds the real platform and the settings record that the jobs share,
// runs the front end, and owns the one place where every end of the
// program arrives: the console is restored first, then the report goes to
// stderr and the exit code is returned.
#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/board_rights.h"
#include "app/command_line.h"
#include "app/export_command.h"
#include "app/front_end.h"
#include "app/help_text.h"
#include "app/preview_command.h"
#include "app/program_end.h"
#include "app/version.h"
#include "platform/console_factory.h"
#include "platform/console_speaker.h"
#include "platform/cp437.h"
#include "platform/data_output.h"
#include "platform/posix_file_system.h"
#include "platform/posix_run_identity.h"
#include "platform/program_stop.h"
#include "platform/standard_streams.h"
#include "platform/system_clock.h"
#include "platform/system_random.h"
#include "store/board_files.h"

namespace {

constexpr const char* kVersion = "tolvane " TOLVANE_VERSION;
constexpr const char* kNothingToDo = "nothing to do: no parameter selects a job (/U /S /C /E /R)";

// Flushes OUT. Text for standard output that could not be written ends
// the run with 101, as a job's output would.
int EndWritten(std::ostream& out, int exit_code) {
  out.flush();
  if (out || &out != &std::cout) return exit_code;
  const tolvane::ProgramEnd lost = tolvane::CountLostOutput({exit_code, ""}, true);
  std::cerr << lost.report << "\n";
  return lost.exit_code;
}

int WriteLines(std::ostream& out, const std::vector<std::string>& lines, int exit_code) {
  for (const std::string& line : lines) out << line << "\n";
  return EndWritten(out, exit_code);
}

// A command line with parameters or a board, but nothing that acts on
// them: in a nightly event a mistyped switch would pass for a run. A bare
// "tolvane" is the usage screen.
bool DoesNothing(const tolvane::CommandLine& command_line) {
  const bool option_acts = command_line.help || command_line.version || command_line.preview ||
                           command_line.export_format;
  return !option_acts && !tolvane::SelectsSomething(command_line.parameters) &&
         (command_line.board || !command_line.parameters.empty());
}

// --board=DIR: the run works in DIR as if it had been started there.
void ChangeToBoard(tolvane::FileSystem& files, const std::string& board) {
  if (int error = files.TryChangeDirectory(board)) {
    throw tolvane::ProgramStop::RuntimeError(
        error, "changing to the board directory " + tolvane::Utf8ToCp437(board));
  }
}

}  // namespace

// Every end of the jobs is caught in RunJobs. What is left outside it is
// the copying of the command line and the reports, which can fail only
// when memory runs out before the terminal is touched or after it is given
// back; the default end (abort) is then all there is.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  // Before anything is opened: no board file may land on a standard
  // descriptor and receive the screen.
  if (const int error = tolvane::OpenClosedStandardStreams()) {
    std::cerr << "tolvane: /dev/null cannot be opened for a closed standard descriptor\n";
    return error;
  }
  // A closed pipe (tolvane /U | head -1) must not kill the run half-way
  // through a commit: a write to it fails with EPIPE instead, which the
  // console remembers.
  std::signal(SIGPIPE, SIG_IGN);
  auto parsed = tolvane::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto* error = std::get_if<tolvane::UsageError>(&parsed)) {
    return WriteLines(std::cerr, tolvane::UsageErrorLines(error->fault), tolvane::kUsageExitCode);
  }
  tolvane::CommandLine& command_line = std::get<tolvane::CommandLine>(parsed);
  {
    tolvane::PosixFileSystem files;
    files.KeepRunRecord();  // it only looks
    if (const auto fault = tolvane::ParameterFault(files, command_line.parameters)) {
      return WriteLines(std::cerr, tolvane::UsageErrorLines(*fault), tolvane::kUsageExitCode);
    }
  }
  if (DoesNothing(command_line)) {
    return WriteLines(std::cerr, tolvane::UsageErrorLines(kNothingToDo), tolvane::kUsageExitCode);
  }
  if (command_line.help) return WriteLines(std::cout, tolvane::HelpLines(), 0);
  if (command_line.version) {
    std::cout << kVersion << "\n";
    return EndWritten(std::cout, 0);
  }
  std::vector<std::string> parameters;
  for (const std::string& parameter : command_line.parameters) {
    parameters.push_back(tolvane::Utf8ToCp437(parameter));
  }

  tolvane::ProgramEnd end;
  std::vector<std::string> notices;
  {
    tolvane::PosixFileSystem files;
    tolvane::SystemClock clock;
    tolvane::SystemRandom random;
    tolvane::StreamOutput data(std::cout);
    tolvane::SettingsRecord settings;  // shared by the jobs, zero-filled
    // Made inside RunJobs, so that a failure while the terminal is being
    // set up ends the run as any other stop does; it outlives the jobs so
    // that it can give the terminal back before the report is written.
    std::unique_ptr<tolvane::Console> console;
    end = tolvane::RunJobs([&] {
      // The export's data and the preview's files leave the terminal alone.
      const bool screen_wanted =
          !command_line.export_format && !command_line.png && !command_line.html;
      const bool reads_keys = !command_line.preview && tolvane::ReadsKeys(parameters);
      console = tolvane::MakeConsole(clock, !screen_wanted ? tolvane::ScreenUse::kNone
                                            : reads_keys   ? tolvane::ScreenUse::kKeys
                                                           : tolvane::ScreenUse::kOutput);
      tolvane::ConsoleSpeaker speaker(*console);
      tolvane::Platform platform{files, *console, clock, speaker, random};
      // Looked up on the way there: once the run stands in the board
      // directory, the way to it no longer shows.
      std::vector<tolvane::WayStep> way;
      if (command_line.board) {
        if (files.RunUser() == 0) way = tolvane::WayTo(files, *command_line.board);
        for (tolvane::WayStep& step : way) step.directory = tolvane::Utf8ToCp437(step.directory);
        ChangeToBoard(files, *command_line.board);
      }
      if (command_line.preview) return tolvane::RunPreview(platform, command_line);
      // Every job and the export work with the board owner's rights; the
      // usage screen of a bare "tolvane" opens no board file.
      if (command_line.export_format || !parameters.empty()) {
        tolvane::PosixRunIdentity identity;
        // What the run looks up stays true for it, unless a person at the
        // keys may change the board meanwhile; begun anew once the run works
        // as the board's owner, who may see less than root.
        if (!reads_keys) files.KeepRunRecord();
        platform.works_for_root =
            tolvane::TakeBoardRights(identity, files, way) == tolvane::BoardRights::kBoardOwner;
        if (!reads_keys && platform.works_for_root) files.KeepRunRecord();
        tolvane::RefuseBoardFilesUnderTwoNames(files);
      }
      if (command_line.export_format) return tolvane::RunExport(platform, data, command_line);
      return tolvane::RunFrontEnd(platform, settings, parameters);
    });
    if (console) {
      console->Finish();  // the last output is written (and the terminal given back) first
      end = tolvane::CountLostOutput(std::move(end), console->OutputLost());
    }
    notices = files.TakeNotices();
  }
  for (const std::string& notice : notices) std::cerr << tolvane::Cp437ToUtf8(notice) << "\n";
  if (!end.report.empty()) std::cerr << tolvane::Cp437ToUtf8(end.report) << std::endl;
  return end.exit_code;
}
