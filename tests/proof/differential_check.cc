// differential_check: runs generated boards through "tolvane /U" and
// through the independent model of the update run, and compares what
// they leave: MOTLEY.LOG, TOLVANE.DAT and trans.fer byte for byte, and
// SYSOP.DAT field by field.
//
// Each board then has a second day: its log changes in one of the ways a
// log can change between runs (lines appended, nothing new, cut, replaced
// by a copy, a line put in at the start, a byte edited in the first 4 KiB
// or right in front of the marker, a second marker put in front), and
// /U runs on it with the note the first run left and on a copy without
// the note. Both must leave the same board, byte for byte, and the
// model's: the note's fast path and every fallback give what a read of
// the whole log gives.
//
//   differential_check TOLVANE CASES [--random-start S] [--keep DIR]
//
// --keep DIR saves every differing case's board as it was before the run
// (DIR/case-N), so that it can be run again by hand. Exit code 0 when all
// cases agree, 1 otherwise.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "proof/board_checks.h"
#include "proof/board_fixtures.h"
#include "proof/differential_cases.h"

// Boards that the model can finish are written to a scratch directory, the real program is started
// there as a child process, and CompareWithModel sets what it left against the board as it was
// before. The model runs first, so a board it does not finish costs no child process. One date
// text, read at the start of a case, serves the generator, the model and the comparison, so a case
// during which the date changes is repeated. The count of differing cases decides the exit code
// after the last case.
extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace proof = tolvane::proof;

// The stream is a temporary that closes at the end of the statement, so its buffer is written out
// before a child process reads the file.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The cases share one directory, so it is cleared first: files left by the previous run would
// otherwise count as part of this board. A part without a value gets no file, which is not the
// same as an empty one.
void WriteBoard(const fs::path& dir, const proof::BoardImage& board) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  if (board.log) WriteFile(dir / "MOTLEY.LOG", *board.log);
  if (board.post_counts) WriteFile(dir / "TOLVANE.DAT", *board.post_counts);
  if (board.settings) WriteFile(dir / "SYSOP.DAT", *board.settings);
  WriteFile(dir / "DOOR.CTL", "");
}

// The end of a run on a board without a display type: exit code 13 and
// this line last, the posts counted and nothing published; a good end for
// such a board.
const std::string kCountedOnly =
    "tolvane: SYSOP.DAT names no display type: the posts were counted, nothing was published "
    "(tolvane /C sets it)\n";

// Runs "tolvane /U" in DIR in plain mode; returns the exit status, 0 for
// the good end of a board without a display type.
int RunUpdate(const std::string& tolvane, const fs::path& dir) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::string out = (dir.parent_path() / "run.out").string();
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::string program = tolvane;
  std::string option = "/U";
  char* argv[] = {program.data(), option.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    std::perror("starting tolvane");
    std::exit(2);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (code == 13 && proof::ReadFile(out).value_or("").ends_with(kCountedOnly)) return 0;
  return code;
}

std::string ReadAll(const fs::path& path) { return proof::ReadFile(path).value_or(""); }

// The board's own files but the marker's note, whose bytes name the
// log's inode.
std::map<std::string, std::string> FilesOf(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name != "TOLVANE.MRK" && name != "TOLVANE.LCK") {
      files[name] = ReadAll(entry.path());
    }
  }
  return files;
}

constexpr int kChanges = 8;
const char* const kChangeNames[kChanges] = {"appended",
                                            "nothing new",
                                            "cut, then appended",
                                            "replaced by a copy",
                                            "a line put in at the start",
                                            "a byte of the first 4 KiB edited",
                                            "a byte in front of the marker edited",
                                            "a second marker put in front"};

// The log of the second day: LOG changed the CHANGE-th way, with NEW
// lines behind it; MARKER is where the note puts the marker.
std::string SecondDay(const std::string& log, int change, uint64_t marker,
                      const std::string& more) {
  auto line_start_near = [&](size_t at) {
    const size_t lf = log.rfind('\n', at);
    return lf == std::string::npos ? size_t{0} : lf + 1;
  };
  std::string edited = log;
  switch (change) {
    case 1:
      return log;
    case 2:
      return log.substr(0, static_cast<size_t>(marker / 2)) + more;
    case 4:
      return "EARLY CALLER 1/1/1997\r\n" + log + more;
    case 5:
      if (!edited.empty()) edited[std::min<size_t>(edited.size() - 1, 7)] ^= 0x01;
      return edited + more;
    case 7:
      edited.insert(line_start_near(static_cast<size_t>(marker / 2)), "\xAF\r\n");
      return edited + more;
    case 6:
      if (marker >= 2) edited[static_cast<size_t>(marker - 2)] ^= 0x01;
      return edited + more;
    default:  // 0 appended, 3 replaced (by the caller)
      return log + more;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: differential_check TOLVANE CASES [--random-start S] [--keep DIR]\n";
    return 2;
  }
  const std::string tolvane = fs::absolute(argv[1]).string();
  const uint64_t cases = std::strtoull(argv[2], nullptr, 10);
  uint64_t start = 1;
  std::string keep;
  for (int i = 3; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--random-start") start = std::strtoull(argv[i + 1], nullptr, 10);
    if (option == "--keep") keep = argv[i + 1];
  }
  std::string pattern = (fs::temp_directory_path() / "tolvane-differential-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 2;
  const fs::path work = pattern;
  const fs::path board = work / "board";
  const fs::path whole = work / "whole";

  uint64_t differing = 0, skipped = 0, resets = 0, displays = 0, lines = 0, carried = 0;
  uint64_t second_days = 0, by_note = 0;
  for (uint64_t index = 0; index < cases; ++index) {
    std::string today = proof::TodayText();
    proof::DifferentialCase c = proof::MakeDifferentialCase(start, index, today);
    if (c.with_display) {
      proof::SettingsView s = proof::DecodeSettings(*c.board.settings);
      s.display_dir = (board / "disp").string();
      c.board.settings = proof::EncodeSettings(s);
    }
    proof::RunOutcome expected = proof::ModelUpdateRun(c.board, today);
    if (expected.end != proof::RunEnd::kFinished) {
      ++skipped;
      continue;
    }
    WriteBoard(board, c.board);
    if (c.with_display) {
      fs::create_directories(board / "disp");
      proof::WriteTemplates(board);
    }
    int rc = RunUpdate(tolvane, board);
    if (proof::TodayText() != today) {  // midnight passed: run the case again
      --index;
      continue;
    }
    proof::Problems problems;
    if (rc != 0) {
      problems.push_back("tolvane /U ended with exit code " + std::to_string(rc) + ": " +
                         proof::ReadFile(work / "run.out").value_or("").substr(0, 200));
    } else {
      problems = proof::CompareWithModel(c.board, board, today);
    }
    resets += expected.reset_done;
    displays += c.with_display;
    lines += expected.tally_lines.size();
    bool leading_action =
        !expected.tally_lines.empty() &&
        proof::ClassifyLine(expected.tally_lines.front()) != proof::LineKind::kName;
    carried += !expected.carried_caller.empty() && leading_action;
    // The second day, on the board as the first run left it.
    const std::optional<uint64_t> marker = proof::NotedMarker(board);
    if (problems.empty() && rc == 0 && marker) {
      const int change = static_cast<int>(index % kChanges);
      const std::string more =
          proof::MakeDifferentialCase(start, index + cases, today).board.log.value_or("");
      const std::string log = SecondDay(ReadAll(board / "MOTLEY.LOG"), change, *marker, more);
      if (change == 3) {
        WriteFile(board / "MOTLEY.NEXT", log);
        fs::rename(board / "MOTLEY.NEXT", board / "MOTLEY.LOG");
      } else {
        // In place, as the door writes: the log keeps its inode.
        std::ofstream(board / "MOTLEY.LOG", std::ios::binary | std::ios::in | std::ios::out) << log;
        fs::resize_file(board / "MOTLEY.LOG", log.size());
      }
      const proof::BoardImage second = proof::ReadBoard(board);
      if (proof::ModelUpdateRun(second, today).end == proof::RunEnd::kFinished) {
        ++second_days;
        by_note += proof::NotedMarker(board).has_value();
        fs::remove_all(whole);
        fs::copy(board, whole, fs::copy_options::recursive);
        fs::remove(whole / "TOLVANE.MRK");
        const int rc_whole = RunUpdate(tolvane, whole);
        const int rc_noted = RunUpdate(tolvane, board);
        const std::string what = std::string("second day, ") + kChangeNames[change] + ": ";
        if (rc_whole != 0 || rc_noted != 0) {
          problems.push_back(what + "tolvane /U ended with exit codes " + std::to_string(rc_noted) +
                             " (with the note) and " + std::to_string(rc_whole) + " (without)");
        } else if (FilesOf(board) != FilesOf(whole)) {
          problems.push_back(what +
                             "the run with the note left another board than the run "
                             "that read the whole log");
        } else {
          for (const std::string& p : proof::CompareWithModel(second, board, today)) {
            problems.push_back(what + p);
          }
        }
      }
    }
    if (problems.empty()) continue;
    ++differing;
    std::cout << "case " << index << ":";
    for (const std::string& problem : problems) std::cout << " " << problem << ";";
    std::cout << "\n";
    if (!keep.empty()) WriteBoard(fs::path(keep) / ("case-" + std::to_string(index)), c.board);
  }
  fs::remove_all(work);
  std::cout << "differential check: " << cases - skipped << " cases (" << skipped
            << " that the model does not finish, skipped), " << lines << " tally lines, " << resets
            << " automatic resets, " << carried
            << " with actions carried over to the caller in front of the marker, " << displays
            << " with the display chain, " << second_days << " second days (" << by_note
            << " of them on the note's fast path): " << differing << " differ\n";
  return differing == 0 ? 0 : 1;
}
