// Benchmark of the update run (/U) on the real file system.
//
//   update_bench make DIR CALLERS LINES PREFIX_MB [unmarked]
//     a board in DIR: TOLVANE.DAT with CALLERS posters, MOTLEY.LOG with
//     PREFIX_MB megabytes of harvested lines, the EndMarker (left out
//     with "unmarked") and LINES new lines (a name line, then actions,
//     over and over, the names drawn from the posters and new ones)
//   update_bench run DIR
//     one update run in DIR; prints the seconds it took and the peak
//     resident memory of the process
//
// bench/run_update_bench.sh runs the cases and an awk tally to compare.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "platform/coding.h"
#include "platform/console.h"
#include "platform/posix_file_system.h"
#include "platform/program_stop.h"
#include "platform/system_clock.h"
#include "platform/system_random.h"
#include "store/poster_record.h"
#include "store/run_state.h"
#include "store/settings_record.h"
#include "update/update_job.h"
#include "update/update_recovery.h"

namespace tolvane {
namespace {

class NullConsole : public Console {
 public:
  void Clear() override {}
  void ClearToEndOfRow() override {}
  void MoveTo(int, int) override {}
  void SetColour(int c) override { colour_ = c; }
  void SetBackground(int b) override { background_ = b; }
  int Colour() const override { return colour_; }
  int Background() const override { return background_; }
  void Write(std::string_view) override {}
  void NewLine() override {}
  int Column() const override { return 1; }
  int Row() const override { return 1; }
  void SetWindow(int, int) override {}
  std::string ReadLine(size_t) override { return ""; }
  char ReadKey() override { return '\r'; }
  void Pause(int) override {}
  void Beep() override {}

 private:
  int colour_ = 7;
  int background_ = 0;
};

class SilentSpeaker : public Speaker {
 public:
  void Tone(int, int) override {}
};

std::string CallerName(long n) {
  char name[32];
  std::snprintf(name, sizeof name, "CALLER %06ld", n);
  return name;
}

int Make(const std::string& dir, long callers, long lines, long prefix_mb, bool unmarked) {
  if (chdir(dir.c_str()) != 0) {
    std::perror(dir.c_str());
    return 1;
  }
  std::ofstream("DOOR.CTL", std::ios::binary);
  SettingsRecord settings;
  settings.day_counter = 1;
  std::ofstream("SYSOP.DAT", std::ios::binary) << settings.Encode();
  {
    std::ofstream dat("TOLVANE.DAT", std::ios::binary);
    for (long n = 0; n < callers; ++n) {
      PosterRecord poster;
      poster.name.set(CallerName(n));
      poster.post_count = static_cast<int16_t>(n % 100);
      dat << poster.Encode();
    }
    PosterRecord sentinel;
    sentinel.end_flag = 1;
    dat << sentinel.Encode();
  }
  std::ofstream log("MOTLEY.LOG", std::ios::binary);
  std::mt19937 random(1997);
  const char* actions[] = {"posting a message 3/7/1997 10:15pm", "read a message 3/7/1997 10:16pm",
                           "reply to message 3/7/1997 10:17pm", "add a file 3/7/1997 10:18pm"};
  auto write_lines = [&](long count) {
    std::string chunk;
    for (long i = 0; i < count; ++i) {
      if (i % 5 == 0) {
        // One in ten name lines is a caller the file does not hold yet.
        long n = static_cast<long>(random() % static_cast<unsigned long>(callers + callers / 10 + 1));
        chunk += CallerName(n) + " 3/7/1997 10:14pm\r\n";
      } else {
        chunk += actions[random() % 4];
        chunk += "\r\n";
      }
      if (chunk.size() > (1 << 20)) {
        log << chunk;
        chunk.clear();
      }
    }
    log << chunk;
  };
  const long prefix_lines = prefix_mb * 1024 * 1024 / 30;
  write_lines(prefix_lines);
  if (!unmarked) log << "\xAF\r\n";
  write_lines(lines);
  return 0;
}

int Run(const std::string& dir) {
  if (chdir(dir.c_str()) != 0) {
    std::perror(dir.c_str());
    return 1;
  }
  PosixFileSystem files;
  SystemClock clock;
  NullConsole console;
  SilentSpeaker speaker;
  SystemRandom random;
  Platform platform{files, console, clock, speaker, random};
  auto run = std::make_unique<RunState>();
  const auto start = std::chrono::steady_clock::now();
  try {
    RecoverUnfinishedUpdate(platform, *run);
    RunUpdate(platform, *run, {"/U"});
  } catch (const ProgramStop& stop) {
    std::cerr << stop.report() << "\n";
    return stop.exit_code();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("update run: %.2f s, peak memory %.1f MiB\n", seconds, usage.ru_maxrss / 1024.0);
  return 0;
}

}  // namespace
}  // namespace tolvane

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 5 && args[0] == "make") {
    return tolvane::Make(args[1], std::stol(args[2]), std::stol(args[3]), std::stol(args[4]),
                         args.size() > 5 && args[5] == "unmarked");
  }
  if (args.size() == 2 && args[0] == "run") return tolvane::Run(args[1]);
  std::cerr << "usage: update_bench make DIR CALLERS LINES PREFIX_MB [unmarked] | run DIR\n";
  return 2;
}
