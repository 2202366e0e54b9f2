// End-to-end runs of build/tolvane on boards that someone else can write
// to, or that a slip of the sysop would damage: links planted under the
// names of scratch files, files of other users, a read-only or linked log,
// display names that point at the board's own files. Each run must leave
// every file that is not its to change exactly as it was.
//
// Most cases need root (to plant another user's links and to give files
// away), as CI and the project machine have; they skip elsewhere.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "store/settings_record.h"
#include "support/program_runner.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;  // nobody
const std::string kMarker = "\xAF\r\n";
const std::string kFreshPostCounts = std::string(258, '\0') + '\x01';
const std::string kLog = "ANN 1/5/1997 8:15pm\r\nposting a message 1/5/1997\r\nBOB\r\nreply\r\n";

std::string Settings(const std::string& ext, const std::string& file_name, const std::string& dir) {
  SettingsRecord settings;
  settings.display_ext.set(ext);
  settings.display_file_name.set(file_name);
  settings.display_dir.set(dir);
  settings.created_flag = 1;
  return settings.Encode();
}

struct stat StatOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

// A board that publishes top10.ANS and its duplicate into disp/, with the
// starter templates, an unmarked log (so the run writes the log anew) and
// files outside the board that planted links may point at.
class SafetyBoard : public TempBoard {
 public:
  SafetyBoard() {
    for (const char* name : {"top10.bbs", "top10.ans", "top10.asc", "DOOR.CTL"}) CopyExample(name);
    Write("MOTLEY.LOG", kLog);
    Write("TOLVANE.DAT", kFreshPostCounts);
    Write("SYSOP.DAT", Settings(".ANS", "top10.ANS", "disp"));
    fs::create_directory(path() / "disp");
  }

  // A file outside the board holding its own name; returns its path.
  fs::path Outside(const std::string& name) {
    fs::create_directories(outside_.path());
    fs::path target = outside_.path() / name;
    outside_.Write(name, "precious " + name + "\n");
    targets_[target] = "precious " + name + "\n";
    return target;
  }

  // Plants NAME (relative to the board) as a link to a file outside.
  void PlantLink(const std::string& name, uid_t owner = kOtherUser) {
    fs::path link = path() / name;
    fs::create_symlink(Outside(fs::path(name).filename().string() + ".target"), link);
    EXPECT_EQ(lchown(link.c_str(), owner, owner), 0);
  }

  // Every file outside still holds what it held.
  void ExpectTargetsUntouched() const {
    for (const auto& [target, bytes] : targets_) {
      EXPECT_EQ(*outside_.Read(target.filename().string()), bytes) << target;
    }
  }

 private:
  TempBoard outside_;
  std::map<fs::path, std::string> targets_;
};

bool RunsAsRoot() { return geteuid() == 0; }

TEST(BoardSafetyProgramTest, PlantedLinksUnderScratchNamesAreReplacedNotWrittenThrough) {
  if (!RunsAsRoot()) GTEST_SKIP() << "planting another user's links needs root";
  SafetyBoard board;
  for (const char* name :
       {"disp/top10.ANS.$$$", "disp/top10.asc.$$$", "disp/top10.ANS", "sort.txt", "top10.ANS.fil",
        "top10.asc.fil", "trans.fer.$$$", "MOTLEY.NEW", "TOLVANE.JNL"}) {
    board.PlantLink(name);
  }
  const ProgramResult result = board.Run({"/U"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  board.ExpectTargetsUntouched();
  EXPECT_TRUE(S_ISREG(StatOf(board.path() / "disp/top10.ANS").st_mode));
  EXPECT_NE(board.Read("disp/top10.ANS")->find("ANN"), std::string::npos);
  EXPECT_TRUE(S_ISREG(StatOf(board.path() / "disp/top10.asc").st_mode));
  for (const std::string& name : board.List()) {
    EXPECT_TRUE(name != "MOTLEY.NEW" && name != "TOLVANE.JNL" && name != "sort.txt" &&
                name.find(".fil") == std::string::npos && name.find(".$$$") == std::string::npos)
        << name << " is left";
  }
}

TEST(BoardSafetyProgramTest, ALinkedLockFileStopsTheRunWithNothingChanged) {
  SafetyBoard board;
  board.PlantLink("TOLVANE.LCK", getuid());
  const ProgramResult result = board.Run({"/U"});
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(result.err,
            "Runtime error 5 at locking TOLVANE.LCK (it is a link; only a file will do).\n");
  EXPECT_EQ(*board.Read("MOTLEY.LOG"), kLog);
  board.ExpectTargetsUntouched();
}

}  // namespace
}  // namespace tolvane
