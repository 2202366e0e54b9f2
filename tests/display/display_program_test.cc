// End-to-end update runs (/U) of build/tolvane in a scratch board, in
// plain mode: the display files it publishes, byte for byte, for both
// display types and the ASCII duplicate; where they go and what they
// replace; what a run leaves in the board; and the run-time errors of the
// display chain, each followed by a repaired run that publishes the same
// totals.
//
// The expected files are built here from the starter templates and the
// ranking written out by hand, not by the program's own fill code.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/program_runner.h"
#include "support/text_lines.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCreditLine = "                  This list was made by Tolvane Top10 Creater";
constexpr const char* kNotices =
    "No Multiplexer Detected\nCreating Display file... Please wait...\n";
const std::string kDoneOutput = std::string(kNotices) + "Done...\n";
const std::string kOldList = "an earlier list\r\n";

const std::set<std::string> kBoardFiles = {"DOOR.CTL",    "MOTLEY.LOG",  "SYSOP.DAT",
                                           "TOLVANE.DAT", "TOLVANE.LCK", "TOLVANE.MRK",
                                           "top10.ans",   "top10.asc",   "top10.bbs"};

std::set<std::string> Names(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A caller's name line as the title door writes it, POSTS posting
// actions and a read.
std::string Caller(const std::string& name, int posts) {
  static const char* const kActions[] = {"posting a message", "reply to message", "add a message"};
  std::string lines = name + " 1/5/1997 8:15pm\r\n";
  for (int i = 0; i < posts; ++i) lines += std::string(kActions[i % 3]) + " 1/5/1997\r\n";
  return lines + "read a message\r\n";
}

// SYSOP is excluded, ANN LEE and CAROL VANCE tie (log order decides),
// DAVE HOLT has no posts; seven callers are ranked, so the second column
// shows two entries and three placeholders.
std::string SmallLog() {
  return Caller("ANN LEE", 3) + Caller("SYSOP", 12) + Caller("BOB RAY", 7) +
         Caller("CAROL VANCE", 3) + Caller("DAVE HOLT", 0) + Caller("ELLA FINCH", 9) +
         Caller("FRANK OAK", 1) + Caller("GINA MARSH", 2) + Caller("HAL WINTERS", 5);
}

const std::vector<std::string> kSmallRanking = {
    "ELLA FINCH... 9",  "BOB RAY... 7",    "HAL WINTERS... 5", "ANN LEE... 3",
    "CAROL VANCE... 3", "GINA MARSH... 2", "FRANK OAK... 1"};

// What a display type's file looks like: its template, its columns and
// its closing line.
struct Layout {
  const char* template_name;
  size_t first_column;
  size_t second_column;
  const char* closing;  // nullptr: none
};

constexpr Layout kWildcat{"top10.bbs", 17, 50, "@PAUSE@"};
constexpr Layout kRenegade{"top10.ans", 24, 57, "%PA"};
constexpr Layout kAscii{"top10.asc", 9, 45, nullptr};

const Layout& LayoutFor(const std::string& ext) { return ext == ".BBS" ? kWildcat : kRenegade; }

// ENTRY over LINE's characters from COLUMN on; the starter templates'
// placeholder runs are wide enough for every entry used here.
void WriteOver(std::string& line, const std::string& entry, size_t column) {
  ASSERT_GE(line.size(), column - 1 + entry.size()) << line;
  line.replace(column - 1, entry.size(), entry);
}

// The published file for LAYOUT's starter template and RANKING.
std::string Expected(const Layout& layout, const std::vector<std::string>& ranking) {
  const std::vector<std::string> lines = SplitCrLf(ReadExample(layout.template_name));
  EXPECT_GE(lines.size(), 16u);
  std::vector<std::string> expected(lines.begin(), lines.begin() + 6);
  for (size_t i = 0; i < 5; ++i) {
    std::string line = lines[6 + 2 * i];
    if (i < ranking.size()) WriteOver(line, ranking[i], layout.first_column);
    if (5 + i < ranking.size()) WriteOver(line, ranking[5 + i], layout.second_column);
    expected.push_back(line);
  }
  expected.insert(expected.end(), lines.begin() + 15, lines.end());
  expected.push_back(kCreditLine);
  expected.push_back("");
  if (layout.closing) expected.push_back(layout.closing);
  return JoinCrLf(expected);
}

// A board with the starter templates, DOOR.CTL, a log, an empty
// TOLVANE.DAT and an own display directory "display" beside them.
class UpdateBoard : public TempBoard {
 public:
  explicit UpdateBoard(const std::string& log = SmallLog()) {
    CopyStarterFiles();
    Write("MOTLEY.LOG", log);
    Write("TOLVANE.DAT", kFreshPostCounts);
    fs::create_directory(display());
  }

  fs::path display() const { return path() / "display"; }

  void Configure(const std::string& ext, const std::string& file_name, const std::string& dir) {
    Write("SYSOP.DAT", DisplaySettings(ext, file_name, dir, "SYSOP"));
  }
};

enum class Where {
  kOwnDirectory,
  kOwnDirectoryRelative,  // as "DISPLAY": relative, and spelled otherwise
  kBoardDirectory,
  kEmptyDisplayDir,
};

struct PublishCase {
  const char* label;
  const char* ext;
  const char* file_name;
  const char* duplicate;
  Where where;
};

void PrintTo(const PublishCase& c, std::ostream* os) { *os << c.label; }

class PublishTest : public testing::TestWithParam<PublishCase> {};

TEST_P(PublishTest, PublishesBothFilesByteForByteAndLeavesNoWorkingFiles) {
  const PublishCase& c = GetParam();
  UpdateBoard board;
  const bool own = c.where == Where::kOwnDirectory || c.where == Where::kOwnDirectoryRelative;
  const fs::path target = own ? board.display() : board.path();
  board.Configure(c.ext, c.file_name,
                  c.where == Where::kEmptyDisplayDir        ? ""
                  : c.where == Where::kOwnDirectoryRelative ? "DISPLAY"
                                                            : target.string());

  const ProgramResult result = board.Run({"/U"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, kDoneOutput) << "no indicator in plain mode";

  EXPECT_EQ(ReadBytes(target / c.file_name), Expected(LayoutFor(c.ext), kSmallRanking));
  EXPECT_EQ(ReadBytes(target / c.duplicate), Expected(kAscii, kSmallRanking));

  std::set<std::string> board_files = kBoardFiles;
  board_files.insert("display");
  if (!own) board_files.insert({c.file_name, c.duplicate});
  EXPECT_EQ(Names(board.path()), board_files);
  std::set<std::string> display_files;
  if (own) display_files = {c.file_name, c.duplicate};
  EXPECT_EQ(Names(board.display()), display_files);
  for (const char* name : {"top10.bbs", "top10.ans", "top10.asc"}) {
    if (std::string(name) == c.file_name || std::string(name) == c.duplicate) continue;
    EXPECT_EQ(board.Read(name), ReadExample(name)) << name << " is never written";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PublishTest,
    testing::Values(
        PublishCase{"Wildcat", ".BBS", "hello1.bbs", "hello1.asc", Where::kOwnDirectory},
        PublishCase{"WildcatUpperCaseName", ".BBS", "HELLO6.BBS", "HELLO6.asc",
                    Where::kOwnDirectory},
        PublishCase{"Renegade", ".ANS", "hello1.ANS", "hello1.asc", Where::kOwnDirectory},
        PublishCase{"NameWithoutTheTypesExtension", ".ANS", "hello1.bbs", "hello1.bbs.asc",
                    Where::kOwnDirectory},
        PublishCase{"RelativeDisplayDir", ".BBS", "hello1.bbs", "hello1.asc",
                    Where::kOwnDirectoryRelative},
        PublishCase{"DisplayDirIsTheBoard", ".BBS", "hello1.bbs", "hello1.asc",
                    Where::kBoardDirectory},
        PublishCase{"EmptyDisplayDir", ".ANS", "news.ans", "news.asc", Where::kEmptyDisplayDir}),
    [](const testing::TestParamInfo<PublishCase>& param_info) { return param_info.param.label; });

TEST(DisplayProgramTest, RefusesToPublishOverTheBoardsFiles) {
  // "top10" typed at /C becomes top10.BBS, which in the board directory
  // is the template itself (and its duplicate the ASCII template); a
  // name with a directory reaches the board as well; a hand-edited
  // SYSOP.DAT may name the totals.
  struct Case {
    const char* ext;
    const char* file_name;
    const char* dir;
    const char* refused;
  };
  for (const Case& c :
       {Case{".BBS", "top10.BBS", "", "top10.bbs"}, Case{".BBS", "top10.BBS", ".", "top10.bbs"},
        Case{".ANS", "../top10.ans", "display", "top10.ans"},
        Case{".ANS", "Tolvane.Dat", "", "TOLVANE.DAT"}}) {
    UpdateBoard board;
    board.Configure(c.ext, c.file_name, c.dir);
    const std::map<std::string, std::string> before = FilesUnder(board.path());
    const ProgramResult result = board.Run({"/U"});
    EXPECT_EQ(result.exit_code, 5) << c.file_name;
    EXPECT_NE(result.err.find(std::string("(it would replace ") + c.refused +
                              ", a file of the board; choose another display file name or "
                              "directory)."),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(FilesUnder(board.path()) == before) << c.file_name << ": a file changed";
  }
}

TEST(DisplayProgramTest, SampleLogGivesTheSampleTopTen) {
  UpdateBoard board(ReadExample("MOTLEY.LOG"));
  board.Configure(".ANS", "top10ren.ans", board.display().string());
  const ProgramResult result = board.Run({"/U"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // SYSOP (7) is excluded; JANE ROE and FRANK OAK never posted; NIGHT OWL
  // calls twice.
  const std::vector<std::string> ranking = {"NIGHT OWL... 7",
                                            "JOHN DOE... 5",
                                            "ANN LEE... 4",
                                            "GINA MARSH... 4",
                                            "CAROL VANCE... 3",
                                            "ELLA FINCH... 3",
                                            "ALEXANDRA MONTGOMERY-BYRD... 2",
                                            "BOB RAY... 1",
                                            "DAVE HOLT... 1",
                                            "HAL WINTERS... 1"};
  EXPECT_EQ(ReadBytes(board.display() / "top10ren.ans"), Expected(kRenegade, ranking));
  EXPECT_EQ(ReadBytes(board.display() / "top10ren.asc"), Expected(kAscii, ranking));
}

TEST(DisplayProgramTest, ReplacesTheDisplayFilesOfEarlierRuns) {
  UpdateBoard board;
  board.Configure(".BBS", "hello1.bbs", board.display().string());
  // Spelled otherwise than DisplayFileName: the same file to the board.
  board.Write("display/HELLO1.BBS", kOldList);
  board.Write("display/hello1.asc", kOldList);

  ASSERT_EQ(board.Run({"/U"}).exit_code, 0);
  EXPECT_EQ(Names(board.display()), (std::set<std::string>{"HELLO1.BBS", "hello1.asc"}));
  EXPECT_EQ(ReadBytes(board.display() / "HELLO1.BBS"), Expected(kWildcat, kSmallRanking));
  EXPECT_EQ(ReadBytes(board.display() / "hello1.asc"), Expected(kAscii, kSmallRanking));

  // New lines in the log: FRANK OAK climbs to the top.
  board.Write("MOTLEY.LOG", *board.Read("MOTLEY.LOG") + Caller("FRANK OAK", 9));
  ASSERT_EQ(board.Run({"/U"}).exit_code, 0);
  const std::vector<std::string> ranking = {
      "FRANK OAK... 10", "ELLA FINCH... 9",  "BOB RAY... 7",   "HAL WINTERS... 5",
      "ANN LEE... 3",    "CAROL VANCE... 3", "GINA MARSH... 2"};
  EXPECT_EQ(Names(board.display()), (std::set<std::string>{"HELLO1.BBS", "hello1.asc"}));
  EXPECT_EQ(ReadBytes(board.display() / "HELLO1.BBS"), Expected(kWildcat, ranking));
  EXPECT_EQ(ReadBytes(board.display() / "hello1.asc"), Expected(kAscii, ranking));
}

// A run whose own messages cannot be written (stdout on a full device,
// or piped into a reader that has gone, as "tolvane /U | head -1" leaves
// it) still counts, commits and publishes, then ends with 101.
TEST(DisplayProgramTest, OutputThatCannotBeWrittenEndsWith101AfterThePublish) {
  for (Stdout out : {Stdout::kFullDevice, Stdout::kClosedPipe}) {
    UpdateBoard board;
    board.Configure(".ANS", "hello1.ans", board.display().string());
    const ProgramResult result = board.Run({"/U"}, "", out);
    EXPECT_EQ(result.exit_code, 101);
    EXPECT_EQ(result.err,
              "tolvane: the program's messages could not all be written to standard output; "
              "the jobs ran to their end\n");
    EXPECT_EQ(ReadBytes(board.display() / "hello1.ans"), Expected(kRenegade, kSmallRanking));
    EXPECT_EQ(ReadBytes(board.display() / "hello1.asc"), Expected(kAscii, kSmallRanking));
    std::set<std::string> board_files = kBoardFiles;
    board_files.insert("display");
    EXPECT_EQ(Names(board.path()), board_files);
    EXPECT_EQ(board.Read("MOTLEY.LOG")->substr(board.Read("MOTLEY.LOG")->size() - 3), "\xAF\r\n");
  }
}

enum class DisplayDir { kOwn, kMissing, kDriveLetter };

struct FailureCase {
  const char* label;
  const char* ext;
  const char* missing_template;  // nullptr: all present
  DisplayDir dir;
  int exit_code;
  const char* names;  // what the report mentions; "" for the missing directory's path
  bool publishes_selected_type;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class FailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(FailureTest, StopsWithTheErrorAndTheNextRunRecovers) {
  const FailureCase& c = GetParam();
  UpdateBoard board;
  const std::string file_name =
      std::string("hello1") + (c.ext == std::string(".BBS") ? ".bbs" : ".ans");
  const std::string missing_dir = (board.path() / "nowhere").string();
  board.Configure(c.ext, file_name,
                  c.dir == DisplayDir::kOwn       ? board.display().string()
                  : c.dir == DisplayDir::kMissing ? missing_dir
                                                  : "C:\\BBS");
  board.Write("display/" + file_name, kOldList);
  board.Write("display/hello1.asc", kOldList);
  if (c.missing_template) fs::remove(board.path() / c.missing_template);

  const ProgramResult failed = board.Run({"/U"});
  EXPECT_EQ(failed.exit_code, c.exit_code) << failed.err;
  EXPECT_EQ(failed.err.rfind("Runtime error " + std::to_string(c.exit_code) + " at ", 0), 0u)
      << failed.err;
  EXPECT_NE(failed.err.find(*c.names ? c.names : missing_dir.c_str()), std::string::npos)
      << failed.err;
  EXPECT_EQ(failed.out, kNotices) << "no Done...";

  EXPECT_EQ(ReadBytes(board.display() / file_name),
            c.publishes_selected_type ? Expected(LayoutFor(c.ext), kSmallRanking) : kOldList);
  EXPECT_EQ(ReadBytes(board.display() / "hello1.asc"), kOldList);
  EXPECT_EQ(Names(board.display()), (std::set<std::string>{file_name, "hello1.asc"}));
  std::set<std::string> board_files = kBoardFiles;
  board_files.insert("display");
  if (c.missing_template) board_files.erase(c.missing_template);
  EXPECT_EQ(Names(board.path()), board_files) << "no working file is left";

  // Repaired, the next run publishes the totals counted by the failed one,
  // counted once, and clears what the failed run left.
  if (c.missing_template) board.CopyExample(c.missing_template);
  board.Configure(c.ext, file_name, board.display().string());
  const ProgramResult repaired = board.Run({"/U"});
  EXPECT_EQ(repaired.exit_code, 0) << repaired.err;
  EXPECT_EQ(repaired.out, kDoneOutput);
  EXPECT_EQ(ReadBytes(board.display() / file_name), Expected(LayoutFor(c.ext), kSmallRanking));
  EXPECT_EQ(ReadBytes(board.display() / "hello1.asc"), Expected(kAscii, kSmallRanking));
  board_files = kBoardFiles;
  board_files.insert("display");
  EXPECT_EQ(Names(board.path()), board_files);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FailureTest,
    testing::Values(
        FailureCase{"MissingWildcatTemplate", ".BBS", "top10.bbs", DisplayDir::kOwn, 2, "top10.bbs",
                    false},
        FailureCase{"MissingRenegadeTemplate", ".ANS", "top10.ans", DisplayDir::kOwn, 2,
                    "top10.ans", false},
        // The selected type is out before the duplicate's template is missed.
        FailureCase{"MissingAsciiTemplate", ".BBS", "top10.asc", DisplayDir::kOwn, 2, "top10.asc",
                    true},
        FailureCase{"MissingDisplayDir", ".BBS", nullptr, DisplayDir::kMissing, 3, "", false},
        FailureCase{"DisplayDirWithDriveLetter", ".ANS", nullptr, DisplayDir::kDriveLetter, 15,
                    "drive letters are not supported", false}),
    [](const testing::TestParamInfo<FailureCase>& param_info) { return param_info.param.label; });

}  // namespace
}  // namespace tolvane
