// Builds the real platform and the zero-filled run state, runs the front
// end, and owns the one place where every stop of the program ends: the
// console is restored first, then the report goes to stderr and the exit
// code is returned.
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/front_end.h"
#include "platform/console_factory.h"
#include "platform/console_speaker.h"
#include "platform/cp437.h"
#include "platform/posix_file_system.h"
#include "platform/program_stop.h"
#include "platform/system_clock.h"
#include "platform/system_random.h"

namespace {

constexpr const char* kVersion = "tolvane 1.0.0";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> parameters;
  for (int i = 1; i < argc; ++i) parameters.push_back(tolvane::Utf8ToCp437(argv[i]));
  if (!parameters.empty() && (parameters[0] == "--help" || parameters[0] == "--version")) {
    if (parameters[0] == "--version") {
      std::cout << kVersion << "\n";
    } else {
      for (const std::string& line : tolvane::UsageLines(false)) std::cout << line << "\n";
    }
    return 0;
  }

  int exit_code = 0;
  std::string report;
  std::vector<std::string> notices;
  {
    tolvane::PosixFileSystem files;
    tolvane::SystemClock clock;
    std::unique_ptr<tolvane::Console> console = tolvane::MakeConsole(clock);
    tolvane::ConsoleSpeaker speaker(*console);
    tolvane::SystemRandom random;
    tolvane::Platform platform{files, *console, clock, speaker, random};
    auto run = std::make_unique<tolvane::RunState>();
    try {
      tolvane::RunFrontEnd(platform, *run, parameters);
    } catch (const tolvane::ProgramStop& stop) {
      exit_code = stop.exit_code();
      report = stop.report();
    } catch (const std::bad_alloc&) {
      exit_code = tolvane::dos::kNotEnoughMemory;
      report = "Runtime error 8 at allocating memory (not enough memory).";
    }
    notices = files.TakeNotices();
  }  // the console restores the terminal here, before the report is written
  for (const std::string& notice : notices) std::cerr << tolvane::Cp437ToUtf8(notice) << "\n";
  if (!report.empty()) std::cerr << tolvane::Cp437ToUtf8(report) << std::endl;
  return exit_code;
}
