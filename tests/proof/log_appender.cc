// log_appender: plays the title door for the concurrency suite. It appends
// caller visits (a name line, then posting, reply, add and read lines,
// each carrying a unique tag behind its date) to MOTLEY.LOG while the
// update job runs, and at the end writes every byte it appended, in
// order, to a record file, so the suite can compare the board with one
// run over all of it.
//
//   log_appender LOG RECORD MODE STOPFILE [--random-start N] [--lf]
//
// With --lf every line ends with LF alone, as a door on Linux writes it;
// else with CR LF, as a DOS door does.
//
// MODE is how the door writes:
//   visit  one open, one write of the whole visit, close
//   line   one open, one write and close per line, with small gaps
//   held   one descriptor (O_APPEND) kept open for the whole test, one
//          write per line, as a door under a DOS emulator keeps its log
//   seek   like held, but each write goes to the end found by lseek, as a
//          DOS program appends
// It stops after the visit during which STOPFILE appeared. Opening the log
// never creates it: a moment in which it is missing is counted and
// reported on stderr (exit code 3), as the log must never be missing.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

int OpenLog(const std::string& path, int* missing, int flags = O_WRONLY | O_APPEND) {
  for (;;) {
    int fd = open(path.c_str(), flags);
    if (fd >= 0) return fd;
    if (errno != ENOENT) {
      std::perror("opening the log");
      std::exit(2);
    }
    ++*missing;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::perror("writing the log");
      std::exit(2);
    }
    done += static_cast<size_t>(n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  unsigned start = 1;
  std::string line_end = "\r\n";
  bool usable = argc >= 5;
  for (int i = 5; usable && i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--random-start" && i + 1 < argc) {
      start = static_cast<unsigned>(std::stoul(argv[++i]));
    } else if (option == "--lf") {
      line_end = "\n";
    } else {
      usable = false;
    }
  }
  if (!usable) {
    std::fprintf(stderr,
                 "usage: log_appender LOG RECORD visit|line|held|seek STOPFILE [--random-start N] "
                 "[--lf]\n");
    return 2;
  }
  const std::string log = argv[1];
  const std::string record = argv[2];
  const std::string mode = argv[3];
  const std::string stop_file = argv[4];
  if (mode != "visit" && mode != "line" && mode != "held" && mode != "seek") {
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
  }
  std::mt19937 random(start);
  auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  const char* actions[] = {"posting a message", "reply to message", "add a file", "read a message"};

  std::string written;
  int missing = 0;
  int held = -1;
  if (mode == "held") held = OpenLog(log, &missing);
  if (mode == "seek") held = OpenLog(log, &missing, O_WRONLY);
  unsigned tag = 0;
  unsigned visits = 0;
  for (;;) {
    bool stopping = access(stop_file.c_str(), F_OK) == 0;
    std::vector<std::string> lines;
    lines.push_back("CALLER " + std::to_string(pick(23)) + " 12/25/1996 10:15pm #" +
                    std::to_string(++tag));
    unsigned count = 1 + pick(5);
    for (unsigned i = 0; i < count; ++i) {
      lines.push_back(std::string(actions[pick(4)]) + " 12/25/1996 #" + std::to_string(++tag));
    }
    if (mode == "visit") {
      std::string text;
      for (const std::string& line : lines) text += line + line_end;
      int fd = OpenLog(log, &missing);
      WriteAll(fd, text);
      close(fd);
      written += text;
      std::this_thread::sleep_for(std::chrono::microseconds(pick(1500)));
    } else {
      for (const std::string& line : lines) {
        std::string text = line + line_end;
        if (mode == "line") {
          int fd = OpenLog(log, &missing);
          WriteAll(fd, text);
          close(fd);
        } else {
          if (mode == "seek") lseek(held, 0, SEEK_END);
          WriteAll(held, text);
        }
        written += text;
        std::this_thread::sleep_for(std::chrono::microseconds(pick(400)));
      }
    }
    ++visits;
    if (stopping) break;
  }
  if (held >= 0) close(held);
  std::ofstream(record, std::ios::binary | std::ios::trunc) << written;
  std::fprintf(stderr, "log_appender: %u visits, %u lines\n", visits, tag);
  if (missing > 0) {
    std::fprintf(stderr, "log_appender: the log was missing %d times\n", missing);
    return 3;
  }
  return 0;
}
