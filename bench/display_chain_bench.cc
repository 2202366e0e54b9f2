// Times the display chain on the real file system with the totals of
// many posters (100,000 unless a number is given), using the starter
// templates, and reports the time and the process's peak memory.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/display_chain.h"
#include "platform/posix_file_system.h"
#include "platform/program_stop.h"
#include "platform/system_random.h"
#include "store/display_kinds.h"

namespace tolvane {
namespace {

// Drops output, so terminal speed stays out of the time, and answers input at once: an empty line,
// or Enter for a key, so a prompt cannot hold up the run.
class SilentConsole : public Console {
 public:
  void Clear() override {}
  void ClearToEndOfRow() override {}
  void MoveTo(int, int) override {}
  void SetColour(int) override {}
  void SetBackground(int) override {}
  int Colour() const override { return 7; }
  int Background() const override { return 0; }
  void Write(std::string_view) override {}
  void NewLine() override {}
  int Column() const override { return 1; }
  int Row() const override { return 1; }
  void SetWindow(int, int) override {}
  std::string ReadLine(size_t) override { return ""; }
  char ReadKey() override { return '\r'; }
  void Pause(int) override {}
  void Beep() override {}
  void Report(std::string_view) override {}
};

class SilentKit : public KitOutput {
 public:
  void SetForeground(int) override {}
  void Write(std::string_view) override {}
};

// Time stands still at 0 and Sleep returns at once. Code that polls NowMilliseconds until a
// deadline, as BoardLock::Wait does, would never reach it with this clock.
class NoClock : public Clock {
 public:
  Date Today() override { return {1997, 1, 1}; }
  void Sleep(int) override {}
  long long NowMilliseconds() override { return 0; }
  long long WallClockNanoseconds() override { return 0; }
};

class NoSpeaker : public Speaker {
 public:
  void Tone(int, int) override {}
};

// The stream is a temporary, so the file is flushed and closed before the function returns. Binary
// mode keeps CR LF as given.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

int Main(int posters) {
  namespace fs = std::filesystem;
  // The process id in the name keeps benchmarks that run at the same time out of each other's
  // boards.
  const fs::path board = fs::temp_directory_path() / ("tolvane-bench-" + std::to_string(getpid()));
  fs::create_directories(board / "disp");
  for (const DisplayKindFacts& kind : kDisplayKinds) {
    fs::copy_file(fs::path(TOLVANE_EXAMPLES_DIR) / kind.template_name, board / kind.template_name);
  }
  std::vector<ListedPoster> totals;
  for (int i = 0; i < posters; ++i) {
    // 7919 shares no factor with 3000, so 3000 posters in a row get every count from 0 to 2999
    // once, in mixed order: poster 1 gets 1919, poster 2 gets 838. With 100,000 posters each count
    // therefore occurs 33 or 34 times, which gives a sort many ties.
    totals.push_back({"CALLER NUMBER " + std::to_string(i), static_cast<int16_t>(i * 7919 % 3000)});
  }
  WriteFile(board / "trans.fer", "the update job's transfer list, which the chain deletes\r\n");
  SettingsRecord settings;
  settings.display_ext.set(".BBS");
  settings.display_file_name.set("HELLO1.BBS");
  settings.display_dir.set("DISP");
  settings.excluded_names[0].set("SYSOP");

  PosixFileSystem files;
  SilentConsole console;
  NoClock clock;
  NoSpeaker speaker;
  SystemRandom random;
  SilentKit kit;
  Platform platform{files, console, clock, speaker, random};
  // The settings name the display directory relative to the board, so the process has to stand in
  // it before the chain starts.
  files.ChangeDirectory(board.string());

  auto start = std::chrono::steady_clock::now();
  int exit_code = 0;
  // A ProgramStop is caught here so that the figures are still printed and the board removed. Exit
  // code 0 counts as a normal end and prints no report.
  try {
    RunDisplayChain(platform, kit, settings, totals, DisplayType::kWildcat);
  } catch (const ProgramStop& stop) {
    exit_code = stop.exit_code();
    if (exit_code != 0) std::fprintf(stderr, "%s\n", stop.report().c_str());
  }
  auto elapsed =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
  // The peak covers the whole process since its start, the list of totals included. Linux gives
  // ru_maxrss in KiB, hence the division by 1024.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("display chain, %d posters: %.1f ms, exit code %d, peak memory %.1f MB\n", posters,
              elapsed.count(), exit_code, static_cast<double>(usage.ru_maxrss) / 1024.0);
  fs::remove_all(board);
  return exit_code;
}

}  // namespace
}  // namespace tolvane

// atoi turns an argument that is not a number into 0, which times the chain with an empty list.
int main(int argc, char** argv) { return tolvane::Main(argc > 1 ? std::atoi(argv[1]) : 100000); }
