// Builds the real platform and the zero-filled run state, runs the front
// end, and owns the one place where every stop of the program ends: the
// console is restored first, then the report goes to stderr and the exit
// code is returned.
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "app/front_end.h"
#include "app/help_text.h"
#include "platform/console_factory.h"
#include "platform/console_speaker.h"
#include "platform/cp437.h"
#include "platform/posix_file_system.h"
#include "platform/program_stop.h"
#include "platform/system_clock.h"
#include "platform/system_random.h"

namespace {

constexpr const char* kVersion = "tolvane 1.0.0";

int WriteLines(std::ostream& out, const std::vector<std::string>& lines, int exit_code) {
  for (const std::string& line : lines) out << line << "\n";
  out.flush();
  return exit_code;
}

// The options whose jobs are still to come end the run as unfinished work.
int NotAvailableYet(const char* option) {
  std::cerr << "tolvane: " << option << " is not available yet\n";
  return 70;
}

// --board=DIR: the run works in DIR as if it had been started there.
void ChangeToBoard(tolvane::FileSystem& files, const std::string& board) {
  if (int error = files.TryChangeDirectory(board)) {
    throw tolvane::ProgramStop::RuntimeError(
        error, "changing to the board directory " + tolvane::Utf8ToCp437(board));
  }
}

}  // namespace

int main(int argc, char** argv) {
  auto parsed = tolvane::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto* error = std::get_if<tolvane::UsageError>(&parsed)) {
    return WriteLines(std::cerr, tolvane::UsageErrorLines(error->fault), tolvane::kUsageExitCode);
  }
  tolvane::CommandLine& command_line = std::get<tolvane::CommandLine>(parsed);
  if (command_line.help) return WriteLines(std::cout, tolvane::HelpLines(), 0);
  if (command_line.version) {
    std::cout << kVersion << "\n";
    return 0;
  }
  if (command_line.preview) return NotAvailableYet("--preview");
  if (command_line.export_format) return NotAvailableYet("--export");
  std::vector<std::string> parameters;
  for (const std::string& parameter : command_line.parameters) {
    parameters.push_back(tolvane::Utf8ToCp437(parameter));
  }

  int exit_code = 0;
  std::string report;
  {
    tolvane::PosixFileSystem files;
    tolvane::SystemClock clock;
    std::unique_ptr<tolvane::Console> console = tolvane::MakeConsole(clock);
    tolvane::ConsoleSpeaker speaker(*console);
    tolvane::SystemRandom random;
    tolvane::Platform platform{files, *console, clock, speaker, random};
    auto run = std::make_unique<tolvane::RunState>();
    try {
      if (command_line.board) ChangeToBoard(files, *command_line.board);
      tolvane::RunFrontEnd(platform, *run, parameters);
    } catch (const tolvane::ProgramStop& stop) {
      exit_code = stop.exit_code();
      report = stop.report();
    } catch (const std::bad_alloc&) {
      exit_code = tolvane::dos::kNotEnoughMemory;
      report = "Runtime error 8 at allocating memory (not enough memory).";
    }
  }  // the console restores the terminal here, before the report is written
  if (!report.empty()) std::cerr << tolvane::Cp437ToUtf8(report) << std::endl;
  return exit_code;
}
