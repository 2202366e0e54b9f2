// totals_generator: writes a TOLVANE.DAT and a SYSOP.DAT for the export
// benchmarks and prints "POSTERS NAME_BYTES", the posters listed and the
// bytes of their names.
//
//   totals_generator DIR POSTERS [HOLE_RECORDS]
//
// Names are callers' names of 5 to 40 characters, some with CP437
// letters, a few with a comma or a double quote (which CSV quotes); the
// counts fall off with the poster's place as a board's do, one in five is
// 0 (callers who only read), and many are equal. SYSOP.DAT excludes
// SYSOP. HOLE_RECORDS zero records (a hole of the file system: no disk)
// stand in front of the sentinel, as a stopped run on a sparse file can
// leave them: posters with empty names and count 0. The same arguments
// always give the same bytes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "store/poster_record.h"
#include "store/settings_record.h"
#include "support/split_mix.h"

namespace tolvane {
namespace {

const char* const kFirst[] = {"JOHN",     "MARY",    "ROBERT",    "LINDA",   "MICHAEL",
                              "BARBARA",  "WILLIAM", "SUSAN",     "DAVID",   "KAREN",
                              "RICHARD",  "NANCY",   "J\x8CRGEN", "REN\x90", "FRAN\x87OIS",
                              "BJ\x94RN", "AL",      "MAXIMILIAN"};
const char* const kLast[] = {"SMITH",     "JOHNSON",         "WILLIAMS",   "BROWN",
                             "JONES",     "MILLER",          "DAVIS",      "GARCIA",
                             "M\x9ALLER", "O'NEIL",          "LEE",        "VAN DER BERG",
                             "WILSON",    "ANDERSON-TAYLOR", "TH\x84OMAS", "MOORE"};

int Make(const std::string& dir, long posters, long holes) {
  SplitMix64 random(1997);
  std::string list;
  long name_bytes = 0;
  for (long n = 0; n < posters; ++n) {
    std::string name = std::string(kFirst[random.Below(std::size(kFirst))]) + " " +
                       kLast[random.Below(std::size(kLast))];
    if (random.Chance(30)) name.append(" ").append(std::to_string(n));
    if (random.Below(200) == 0) name += ", JR";
    if (random.Below(500) == 0) {
      name.insert(name.begin(), '"');
      name.push_back('"');
    }
    if (name.size() > 40) name.resize(40);
    PosterRecord poster;
    poster.name.set(name);
    const double place = static_cast<double>(random.Below(static_cast<uint32_t>(posters)) + 1);
    const long count = random.Chance(20) ? 0 : static_cast<long>(20000.0 / place) + 1;
    poster.post_count = static_cast<int16_t>(count > 32767 ? 32767 : count);
    list += poster.Encode();
    name_bytes += static_cast<long>(name.size());
  }
  const std::string path = dir + "/TOLVANE.DAT";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << list;
    if (!out) {
      std::perror(path.c_str());
      return 1;
    }
  }
  PosterRecord sentinel;
  sentinel.end_flag = 1;
  const int fd = open(path.c_str(), O_WRONLY);
  const auto end =
      static_cast<off_t>(list.size() + static_cast<size_t>(holes) * PosterRecord::kSize);
  const std::string bytes = sentinel.Encode();
  if (fd < 0 || pwrite(fd, bytes.data(), bytes.size(), end) != static_cast<ssize_t>(bytes.size()) ||
      close(fd) != 0) {
    std::perror(path.c_str());
    return 1;
  }
  SettingsRecord settings;
  settings.excluded_names[0].set("SYSOP");
  std::ofstream(dir + "/SYSOP.DAT", std::ios::binary) << settings.Encode();
  std::printf("%ld %ld\n", posters + holes, name_bytes);
  return 0;
}

}  // namespace
}  // namespace tolvane

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: totals_generator DIR POSTERS [HOLE_RECORDS]\n");
    return 2;
  }
  return tolvane::Make(argv[1], std::atol(argv[2]), argc == 4 ? std::atol(argv[3]) : 0);
}
