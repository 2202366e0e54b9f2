// Boards for timing the update run (/U) on the real file system.
//
//   update_bench DIR CALLERS LINES PREFIX_MB [unmarked]
//
// makes a board in DIR: an empty DOOR.CTL, SYSOP.DAT with the ANSI
// display type (the display file TOP10.ANS into the board's disp, named
// relative so that a copy of the board publishes into its own), the
// templates top10.ans and top10.asc from examples/, TOLVANE.DAT with
// CALLERS posters, and MOTLEY.LOG with PREFIX_MB megabytes of harvested
// lines, the EndMarker (left out with "unmarked") and LINES new lines (a
// name line, then actions, over and over; the names drawn from the
// posters and one in ten new).
//
// bench/run_update_bench.sh times build/tolvane /U on such boards beside
// an awk tally and a cat of the same log.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "store/poster_record.h"
#include "store/settings_record.h"

namespace tolvane {
namespace {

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
  settings.display_ext.set(".ANS");
  settings.display_file_name.set("TOP10.ANS");
  settings.display_dir.set("disp");
  if (mkdir("disp", 0755) != 0) {
    std::perror("disp");
    return 1;
  }
  for (const char* name : {"top10.ans", "top10.asc"}) {
    std::error_code error;
    std::filesystem::copy_file(std::filesystem::path(TOLVANE_EXAMPLES_DIR) / name, name, error);
    if (error) {
      std::cerr << name << ": " << error.message() << "\n";
      return 1;
    }
  }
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
        long n =
            static_cast<long>(random() % static_cast<unsigned long>(callers + callers / 10 + 1));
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

}  // namespace
}  // namespace tolvane

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 4) {
    std::cerr << "usage: update_bench DIR CALLERS LINES PREFIX_MB [unmarked]\n";
    return 2;
  }
  return tolvane::Make(args[0], std::stol(args[1]), std::stol(args[2]), std::stol(args[3]),
                       args.size() > 4 && args[4] == "unmarked");
}
