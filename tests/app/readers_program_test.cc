// End-to-end runs of the two readers of the totals, --export and /E, as a
// user who may read the board but not write it (a web front end's user):
// the board and its files are root's, the reader is the user nobody. They
// read without the board lock, never show half a commit, and wait for a
// stopped update that only the board's owner may finish.
//
// The cases need root, to run the reader as another user; they skip
// elsewhere.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix_file_system.h"
#include "support/other_user.h"
#include "support/program_runner.h"
#include "update/update_journal.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

std::string Poster(const std::string& name, int count) {
  std::string record(259, '\0');
  record[0] = static_cast<char>(name.size());
  name.copy(record.data() + 1, name.size());
  record[256] = static_cast<char>(count & 0xFF);
  record[257] = static_cast<char>((count >> 8) & 0xFF);
  return record;
}

// Runs the program in BOARD as the user nobody.
ProgramResult RunAsReaderIn(const fs::path& board, const std::vector<std::string>& args,
                            const std::string& input = "") {
  return RunTolvane(board, args, input, Stdout::kFile, AsOtherUser());
}

// A board of root's that others may read: directory 0755, files 0644.
class ReadOnlyBoard : public TempBoard {
 public:
  ReadOnlyBoard() {
    Write("TOLVANE.DAT", Poster("ANN LEE", 3) + Poster("BOB RAY", 5) + kFreshPostCounts);
    Open();
  }

  // Gives every file of the board the modes above.
  void Open() const {
    fs::permissions(path(), fs::perms(0755));
    for (const auto& entry : fs::directory_iterator(path())) {
      fs::permissions(entry.path(), fs::perms(0644));
    }
  }

  ProgramResult RunAsReader(const std::vector<std::string>& args,
                            const std::string& input = "") const {
    return RunAsReaderIn(path(), args, input);
  }

  // Every file's name and bytes.
  std::set<std::pair<std::string, std::string>> Contents() const {
    std::set<std::pair<std::string, std::string>> contents;
    for (const std::string& name : List()) contents.emplace(name, Read(name).value_or("?"));
    return contents;
  }
};

bool RunsAsRoot() { return geteuid() == 0; }

const std::string kCsv =
    "rank,name,count,excluded\r\n"
    "1,BOB RAY,5,false\r\n"
    "2,ANN LEE,3,false\r\n";

TEST(ReadersProgramTest, AReaderWhoMayNotWriteTheBoardReadsWithoutTheLock) {
  if (!RunsAsRoot()) GTEST_SKIP() << "running as another user needs root";
  ReadOnlyBoard board;
  for (const bool root_left_a_lock : {false, true}) {
    if (root_left_a_lock) {
      ASSERT_EQ(board.Run({"--export", "csv"}).exit_code, 0);
      ASSERT_TRUE(board.Exists("TOLVANE.LCK"));
      fs::permissions(board.path() / "TOLVANE.LCK", fs::perms(0600));
    }
    const auto before = board.Contents();
    const ProgramResult exported = board.RunAsReader({"--export", "csv"});
    EXPECT_EQ(exported.exit_code, 0) << exported.err;
    EXPECT_EQ(exported.err, "");
    EXPECT_EQ(exported.out, kCsv);
    const ProgramResult browsed = board.RunAsReader({"/E"}, "\n\n\n");
    EXPECT_EQ(browsed.exit_code, 0) << browsed.err;
    EXPECT_NE(browsed.out.find("BOB RAY\nNumber of posts : 5\n"), std::string::npos) << browsed.out;
    EXPECT_EQ(board.Contents(), before) << "the readers made or changed a file";
  }
}

TEST(ReadersProgramTest, AStoppedUpdateIsWaitedForUntilTheOwnersRunFinishesIt) {
  if (!RunsAsRoot()) GTEST_SKIP() << "running as another user needs root";
  ReadOnlyBoard board;
  {
    // A committed journal that raises ANN LEE's count to 9.
    PosixFileSystem files;
    auto journal = files.Open((board.path() / "TOLVANE.JNL").string(), OpenMode::kCreateNew);
    JournalWriter writer(*journal);
    writer.AddPostCountBytes(256, std::string("\x09\x00", 2));
    writer.Finish();
  }
  board.Open();
  auto reader = std::async(std::launch::async, [&] {
    return board.RunAsReader({"--export", "csv"});
  });
  EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout)
      << "the reader did not wait for the journal";
  ASSERT_EQ(board.Run({"--export", "json"}).exit_code, 0) << "the owner's run finishes the update";
  const ProgramResult exported = reader.get();
  EXPECT_EQ(exported.exit_code, 0) << exported.err;
  EXPECT_EQ(exported.out,
            "rank,name,count,excluded\r\n"
            "1,ANN LEE,9,false\r\n"
            "2,BOB RAY,5,false\r\n");
}

// Readers beside a run of updates: every read ends, and shows the counts
// of one commit. Every update adds one post to each caller of an even
// number and none to the others; the commit writes the changed records
// in pieces of 1 MiB, and strace holds every write for 50 ms: a read
// that caught a commit half done would show two counts among the even
// callers.
TEST(ReadersProgramTest, ReadersBesideUpdatesSeeWholeCommits) {
  if (!RunsAsRoot()) GTEST_SKIP() << "running as another user needs root";
  ASSERT_EQ(std::system("command -v strace >/dev/null"), 0)
      << "strace is needed for this test (scripts/install-deps.sh --tests installs it)";
  // 2.6 MB of records: the commit writes them in three pieces.
  constexpr int kCallers = 10000;
  constexpr int kUpdates = 4;
  TempBoard board;
  board.Write("DOOR.CTL", "");
  board.Write("SYSOP.DAT", std::string(1134, '\0'));
  board.Write("TOLVANE.DAT", kFreshPostCounts);
  const auto visits = [](int step) {
    std::string lines;
    for (int i = 0; i < kCallers; i += step) {
      lines += "CALLER " + std::to_string(i) + " 1/5/1997 8:15pm\r\nposting a message 1/5/1997\r\n";
    }
    return lines;
  };
  board.Write("MOTLEY.LOG", visits(1));
  board.Run({"/U"});
  ASSERT_EQ(board.Read("TOLVANE.DAT")->size(), (kCallers + 1) * 259u);
  fs::permissions(board.path(), fs::perms(0755));
  for (const auto& entry : fs::directory_iterator(board.path())) {
    fs::permissions(entry.path(), fs::perms(0644), fs::perm_options::add);
  }

  std::atomic<bool> done = false;
  std::thread updates([&] {
    for (int u = 0; u < kUpdates; ++u) {
      std::ofstream(board.path() / "MOTLEY.LOG", std::ios::binary | std::ios::app) << visits(2);
      RunTolvane(board.path(), {"/U"}, "", Stdout::kFile,
                 {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=pwrite64", "-e",
                  "inject=pwrite64:delay_enter=50ms"});
    }
    done = true;
  });
  int reads = 0;
  std::set<int> seen;
  while (!done) {
    const ProgramResult exported = RunAsReaderIn(board.path(), {"--export", "csv"});
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    // Each row: rank,CALLER N,count,excluded.
    std::set<int> even_counts;
    size_t rows = 0;
    size_t start = exported.out.find("\r\n") + 2;
    for (size_t end; (end = exported.out.find("\r\n", start)) != std::string::npos;
         start = end + 2, ++rows) {
      const std::string row = exported.out.substr(start, end - start);
      const size_t name = row.find("CALLER ") + 7;
      const size_t count = row.find(',', name) + 1;
      if (std::stoi(row.substr(name)) % 2 == 0) even_counts.insert(std::stoi(row.substr(count)));
    }
    EXPECT_EQ(rows, static_cast<size_t>(kCallers));
    EXPECT_EQ(even_counts.size(), 1u) << "a read saw the counts of two commits";
    if (even_counts.size() == 1) seen.insert(*even_counts.begin());
    ++reads;
  }
  updates.join();
  EXPECT_GE(seen.size(), 2u) << "the reads did not overlap the updates (" << reads << " reads)";
}

}  // namespace
}  // namespace tolvane
