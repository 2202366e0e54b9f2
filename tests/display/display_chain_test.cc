/*
 * Runs the display chain on a fake board directory and compares the published files byte for byte,
 * along with exit codes, error reports, console text and renames. ChainBoard supplies the
 * templates and the totals; Template builds the input and Published the expected output from the
 * same FillLine, so both agree on the columns. The display type selects the template and closing
 * code of the display file, while its duplicate comes from top10.asc and has no closing code.
 * Failures are armed after the old files are set up and just before Run, so that they strike the
 * chain and not the preparation.
 */
#include "display/display_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "display/credit_stamp.h"
#include "display_board.h"
#include "support/text_lines.h"

namespace tolvane {
namespace {

using Lines = std::vector<std::string>;

// A fill line with a run of dots at each column.
std::string FillLine(size_t first, size_t second) {
  // Columns count from 1, so FIRST must be at least 1. For 17 and 50 this gives 16 '>' and 45
  // dots: one unbroken run over columns 17 to 61, with 12 dots from the second column on.
  return std::string(first - 1, '>') + std::string(second - first + 12, '.');
}

// The fill line with the two entries written over its dots.
std::string Filled(size_t first, size_t second, const std::string& a, const std::string& b) {
  // Each entry replaces as many dots as it has characters, so the line keeps its length if the
  // first entry ends before SECOND and the second has at most 12 characters. "A1... 7" at 17
  // covers columns 17 to 23 and the dots go on from 24; an empty entry changes nothing.
  std::string line = FillLine(first, second);
  line.replace(first - 1, a.size(), a);
  line.replace(second - 1, b.size(), b);
  return line;
}

// A template of 17 lines with the runs at FIRST and SECOND.
std::string Template(size_t first, size_t second) {
  Lines lines = {"HEAD1", "HEAD2", "HEAD3", "HEAD4", "HEAD5", "HEAD6"};
  for (int i = 0; i < 5; ++i) {
    lines.push_back(FillLine(first, second));
    if (i < 4) lines.push_back("dropped");
  }
  lines.push_back("FOOT16");
  lines.push_back("FOOT17");
  return JoinCrLf(lines);
}

// The published file for seven ranked posters E1... 7 .. G7... 1.
std::string Published(size_t first, size_t second, std::string_view closing) {
  Lines lines = {"HEAD1", "HEAD2", "HEAD3", "HEAD4", "HEAD5", "HEAD6"};
  const Lines entries = {"A1... 7", "B2... 6", "C3... 5", "D4... 4",
                         "E5... 3", "F6... 2", "G7... 1"};
  // The ranking runs down the left column first: places 1 to 5 stand on the left and 6 and 7 on
  // the right of the first two lines, as in A1 beside F6. The last three lines keep their
  // right-hand dots.
  for (size_t i = 0; i < 5; ++i) {
    lines.push_back(
        Filled(first, second, entries[i], i + 5 < entries.size() ? entries[i + 5] : ""));
  }
  lines.insert(lines.end(), {"FOOT16", "FOOT17", std::string(kCreditLine), ""});
  if (!closing.empty()) lines.emplace_back(closing);
  return JoinCrLf(lines);
}

// The order is mixed so that the chain has to sort. Z0 with a total of 0 is not ranked, which
// leaves seven of the eight.
const std::vector<ListedPoster> kSevenPosters = {{"D4", 4}, {"A1", 7}, {"Z0", 0}, {"B2", 6},
                                                 {"C3", 5}, {"G7", 1}, {"E5", 3}, {"F6", 2}};

// A board with the three templates and the totals of seven posters.
struct ChainBoard : DisplayBoard {
  explicit ChainBoard(std::string_view ext = ".BBS", std::string_view file_name = "hello1.bbs",
                      std::string_view display_dir = "/board/disp")
      : DisplayBoard(ext, file_name, display_dir) {
    // Each template has its own pair of columns, so a file made from the wrong one cannot match
    // the expected text.
    files.Create("top10.bbs", Template(17, 50));
    files.Create("top10.ans", Template(24, 57));
    files.Create("top10.asc", Template(9, 45));
    totals = kSevenPosters;
  }

  std::vector<std::string> StartDirectoryFiles() {
    std::vector<std::string> names = files.List("/board");
    std::sort(names.begin(), names.end());
    return names;
  }
};

struct TypeCase {
  DisplayType type;
  const char* ext;
  const char* file_name;
  const char* duplicate_name;
  size_t first;
  size_t second;
  const char* closing;
};

// gtest finds this overload through the argument's namespace and prints the case as "BBS" instead
// of its raw bytes; the + 1 skips the dot.
void PrintTo(const TypeCase& c, std::ostream* out) { *out << c.ext + 1; }

class DisplayChainTypeTest : public testing::TestWithParam<TypeCase> {};

TEST_P(DisplayChainTypeTest, PublishesBothFilesDeletesTheTransferListAndEnds) {
  const TypeCase& c = GetParam();
  ChainBoard board(c.ext, c.file_name);
  JobOutcome stop = board.Run(c.type);

  EXPECT_EQ(stop.exit_code(), 0);
  EXPECT_EQ(stop.report(), "");
  EXPECT_EQ(board.files.Read(std::string("/board/disp/") + c.file_name),
            Published(c.first, c.second, c.closing));
  EXPECT_EQ(board.files.Read(std::string("/board/disp/") + c.duplicate_name), Published(9, 45, ""));
  EXPECT_EQ(board.files.List("/board/disp").size(), 2u);  // no scratch file left
  // trans.fer, created by the base board, is missing from this list because the chain has deleted
  // it.
  EXPECT_EQ(board.StartDirectoryFiles(), (Lines{"top10.ans", "top10.asc", "top10.bbs"}));
  EXPECT_EQ(board.files.CurrentDirectory(), "/board") << "the directory never changes";
  EXPECT_EQ(board.console.transcript(), "Done...\n");
}

INSTANTIATE_TEST_SUITE_P(BothTypes, DisplayChainTypeTest,
                         testing::Values(TypeCase{DisplayType::kWildcat, ".BBS", "hello1.bbs",
                                                  "hello1.asc", 17, 50, "@PAUSE@"},
                                         TypeCase{DisplayType::kRenegade, ".ANS", "HELLO1.ANS",
                                                  "HELLO1.asc", 24, 57, "%PA"}),
                         [](const testing::TestParamInfo<TypeCase>& param_info) {
                           // Test names may not contain a dot, so ".BBS" becomes "BBS".
                           return std::string(param_info.param.ext + 1);
                         });

TEST(DisplayChainTest, DoneStandsWhereTheIndicatorStoodInItsColour) {
  ChainBoard board;
  board.random.values = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  // This line takes row 1, which puts the indicator on row 2. The kit has to write to the console
  // here, since the recording one would leave no indicator on the screen.
  board.console.WriteLine("Creating Display file... Please wait...");
  ConsoleKit kit(board.console);
  EXPECT_EQ(board.Run(DisplayType::kWildcat, kit).exit_code(), 0);
  EXPECT_EQ(board.console.RowText(2), "Done...");
  // Drawings count from 0, so the 500th has index 499: 33 rounds of the fifteen values and 4 more,
  // which gives colour 4.
  EXPECT_EQ(board.console.ColourAt(1, 2), 499 % 15);  // the 500th drawing's colour
  EXPECT_EQ(board.console.Row(), 3);
}

TEST(DisplayChainTest, ANameCannotSendControlsToTheCallers) {
  ChainBoard board(".ANS", "hello1.ans");
  board.totals = {{"\x1B[2J\x1B[31mEVIL", 3}};
  EXPECT_EQ(board.Run(DisplayType::kRenegade).exit_code(), 0);
  for (const char* published : {"/board/disp/hello1.ans", "/board/disp/hello1.asc"}) {
    const std::string bytes = *board.files.Read(published);
    // Each escape byte turns into one blank, and the rest of its sequence stays as harmless text.
    EXPECT_NE(bytes.find(" [2J [31mEVIL... 3"), std::string::npos) << published;
    EXPECT_EQ(bytes.find('\x1B'), std::string::npos) << published;
  }
}

TEST(DisplayChainTest, ANameFormsNoCodeInEitherFile) {
  for (const auto& [type, ext, file] : {std::tuple{DisplayType::kWildcat, ".BBS", "hello1.bbs"},
                                        std::tuple{DisplayType::kRenegade, ".ANS", "hello1.ans"}}) {
    ChainBoard board(ext, file);
    board.totals = {{"@CLS@", 9}, {"@0C@RED", 8}, {"%PA", 7}, {"NOW%pa", 6}, {"ANN", 5}};
    EXPECT_EQ(board.Run(type).exit_code(), 0);
    const std::string dir = "/board/disp/";
    for (const std::string& published : {dir + file, dir + "hello1.asc"}) {
      std::string bytes = *board.files.Read(published);
      // The literal is split after \xE0 because C is a hex digit and would otherwise be read as
      // part of the escape.
      EXPECT_NE(bytes.find("\xE0"
                           "CLS\xE0... 9"),
                std::string::npos)
          << published;
      // Only the closing code may pause.
      if (published.ends_with(".ans")) bytes.erase(bytes.rfind("%PA"));
      // Searching from the end takes off only the closing code, so one formed by a name would
      // still be there for the loop below. If the closing code is missing, erase throws and the
      // test fails. The duplicate has none and is searched whole.
      if (published.ends_with(".bbs")) bytes.erase(bytes.rfind("@PAUSE@"));
      for (const char* code : {"@", "%PA", "%pa"}) {
        EXPECT_EQ(bytes.find(code), std::string::npos) << published << ": " << code;
      }
    }
  }
}

TEST(DisplayChainTest, ReplacesTheDisplayFilesInOneRenameEach) {
  ChainBoard board;
  // The old file is spelled in upper case and the setting in lower case. The rename must hit this
  // same file and keep its spelling, not add a second one.
  board.files.Create("/board/disp/HELLO1.BBS", "old bulletin");
  board.files.Create("/board/disp/hello1.asc", "old copy");
  EXPECT_EQ(board.Run(DisplayType::kWildcat).exit_code(), 0);

  EXPECT_EQ(board.files.Read("/board/disp/hello1.bbs"), Published(17, 50, "@PAUSE@"));
  EXPECT_EQ(board.files.Spelling("/board/disp/hello1.bbs"), "HELLO1.BBS");
  EXPECT_EQ(board.files.Read("/board/disp/hello1.asc"), Published(9, 45, ""));
  // The old files were never deleted: each was replaced by the rename.
  for (const std::string& removed : board.files.removed) {
    EXPECT_EQ(removed.find("disp"), std::string::npos) << removed;
  }
  // The order counts as well: the display file is renamed before its duplicate.
  EXPECT_EQ(board.files.renamed, (std::vector<std::pair<std::string, std::string>>{
                                     {"/board/disp/hello1.bbs.$$$", "/board/disp/hello1.bbs"},
                                     {"/board/disp/hello1.asc.$$$", "/board/disp/hello1.asc"}}));
}

TEST(DisplayChainTest, AStopWhilePublishingLeavesTheOldFileWhole) {
  struct Case {
    FakeFileSystem::Op op;
    int error;
  };
  for (Case c : {Case{FakeFileSystem::Op::kCreate, 5}, Case{FakeFileSystem::Op::kWrite, 101},
                 Case{FakeFileSystem::Op::kSync, 101}, Case{FakeFileSystem::Op::kRename, 5}}) {
    ChainBoard board;
    board.files.Create("/board/disp/hello1.bbs", "old bulletin");
    // The failure is tied to the scratch name, on which all four steps work. The old file changes
    // only through a successful rename, so a stop at any of them leaves it as it was.
    board.files.FailNext(c.op, "hello1.bbs.$$$", c.error);
    JobOutcome stop = board.Run(DisplayType::kWildcat);
    EXPECT_EQ(stop.exit_code(), c.error);
    EXPECT_EQ(board.files.Read("/board/disp/hello1.bbs"), "old bulletin");
    EXPECT_EQ(board.console.transcript(), "");
  }
}

// The two files are written before either is renamed: a stop on the
// duplicate's way leaves both old, unless it comes at the duplicate's own
// rename, after the display file's.
TEST(DisplayChainTest, AStopAtTheDuplicateLeavesBothOldUntilTheRenames) {
  struct Case {
    FakeFileSystem::Op op;
    int error;
    bool display_file_new;
  };
  for (Case c :
       {Case{FakeFileSystem::Op::kCreate, 5, false}, Case{FakeFileSystem::Op::kWrite, 101, false},
        Case{FakeFileSystem::Op::kSync, 101, false}, Case{FakeFileSystem::Op::kRename, 5, true}}) {
    ChainBoard board;
    board.files.Create("/board/disp/hello1.bbs", "old bulletin");
    board.files.Create("/board/disp/hello1.asc", "old copy");
    board.files.FailNext(c.op, "hello1.asc.$$$", c.error);
    JobOutcome stop = board.Run(DisplayType::kWildcat);
    EXPECT_EQ(stop.exit_code(), c.error);
    EXPECT_EQ(board.files.Read("/board/disp/hello1.bbs"),
              c.display_file_new ? Published(17, 50, "@PAUSE@") : "old bulletin");
    EXPECT_EQ(board.files.Read("/board/disp/hello1.asc"), "old copy");
    // Two files means that neither scratch file stays behind, not even the display file's, which
    // was already written when the duplicate failed.
    EXPECT_EQ(board.files.List("/board/disp").size(), 2u);
  }
}

TEST(DisplayChainTest, PublishedFilesInTheStartDirectorySurvive) {
  // All five spellings lead to /board, where the templates and the transfer list also live.
  // Deleting the list there must not take the published files along.
  for (const char* display_dir : {"", "/board", ".", "\\BOARD", "disp\\.."}) {
    ChainBoard board(".BBS", "hello1.bbs", display_dir);
    EXPECT_EQ(board.Run(DisplayType::kWildcat).exit_code(), 0) << display_dir;
    EXPECT_EQ(board.files.Read("/board/hello1.bbs"), Published(17, 50, "@PAUSE@")) << display_dir;
    EXPECT_EQ(board.files.Read("/board/hello1.asc"), Published(9, 45, "")) << display_dir;
    EXPECT_EQ(board.StartDirectoryFiles(),
              (Lines{"hello1.asc", "hello1.bbs", "top10.ans", "top10.asc", "top10.bbs"}))
        << display_dir;
    EXPECT_EQ(board.console.transcript(), "Done...\n");
  }
}

TEST(DisplayChainTest, DisplayDirectoryIsFoundWithEitherSeparatorInAnyCase) {
  for (const char* display_dir : {"\\Board\\DISP", "DISP", "disp/", "/BOARD/Disp"}) {
    ChainBoard board(".BBS", "hello1.bbs", display_dir);
    EXPECT_EQ(board.Run(DisplayType::kWildcat).exit_code(), 0) << display_dir;
    EXPECT_EQ(board.files.Read("/board/disp/hello1.bbs"), Published(17, 50, "@PAUSE@"))
        << display_dir;
  }
}

TEST(DisplayChainTest, DisplayFileNamedLikeATemplateLeavesTheTemplatesAlone) {
  // The display file and its duplicate both share a name with a template. They differ only by
  // directory, so writing to the start directory by mistake would destroy the templates.
  ChainBoard board(".BBS", "TOP10.BBS");
  EXPECT_EQ(board.Run(DisplayType::kWildcat).exit_code(), 0);
  EXPECT_EQ(board.files.Read("/board/disp/top10.bbs"), Published(17, 50, "@PAUSE@"));
  EXPECT_EQ(board.files.Read("/board/disp/TOP10.asc"), Published(9, 45, ""));
  EXPECT_EQ(board.files.Read("/board/top10.bbs"), Template(17, 50));
  EXPECT_EQ(board.files.Read("/board/top10.asc"), Template(9, 45));
}

TEST(DisplayChainTest, DisplayFileNameWithADirectory) {
  // The path in the file name wins over the display directory, and the duplicate goes beside the
  // display file.
  ChainBoard board(".BBS", "/board/disp/hello1.bbs", "/board");
  EXPECT_EQ(board.Run(DisplayType::kWildcat).exit_code(), 0);
  EXPECT_EQ(board.files.Read("/board/disp/hello1.bbs"), Published(17, 50, "@PAUSE@"));
  EXPECT_EQ(board.files.Read("/board/disp/hello1.asc"), Published(9, 45, ""));
  EXPECT_EQ(board.StartDirectoryFiles(), (Lines{"top10.ans", "top10.asc", "top10.bbs"}));
}

TEST(DisplayChainTest, NameWithoutTheTypesExtensionStillGetsItsDuplicate) {
  ChainBoard board(".BBS", "hello1.ans");
  EXPECT_EQ(board.Run(DisplayType::kWildcat).exit_code(), 0);
  EXPECT_EQ(board.files.Read("/board/disp/hello1.ans"), Published(17, 50, "@PAUSE@"));
  // Only the type's own extension is replaced by .asc, as in hello1.bbs to hello1.asc. Another one
  // is kept and .asc is added after it.
  EXPECT_EQ(board.files.Read("/board/disp/hello1.ans.asc"), Published(9, 45, ""));
}

TEST(DisplayChainTest, FailuresStopWithTheRuntimeErrorReport) {
  struct Case {
    const char* what;
    const char* file_name;
    const char* display_dir;
    const char* missing;  // a template taken away
    FakeFileSystem::Op failing_op;
    const char* failing_name;
    int code;
    const char* report;
    size_t published;  // files in /board/disp
  };
  // A filler for cases that arm no failure: FailNext is called only when failing_name is not
  // empty, so this operation never fails here.
  constexpr auto kNoFailure = FakeFileSystem::Op::kOpen;
  const Case cases[] = {
      {"missing DisplayDir", "hello1.bbs", "/board/nodir", "", kNoFailure, "", 3,
       "Runtime error 3 at finding directory /board/nodir.", 0},
      {"drive letter", "hello1.bbs", "C:\\WILDCAT\\DISP", "", kNoFailure, "", 15,
       "Runtime error 15 at finding directory C:\\WILDCAT\\DISP (drive letters are not "
       "supported).",
       0},
      {"drive letter in the file name", "C:\\WC\\hello1.bbs", "/board/disp", "", kNoFailure, "", 15,
       "Runtime error 15 at creating C:\\WC\\hello1.bbs (drive letters are not supported).", 0},
      {"missing template", "hello1.bbs", "/board/disp", "top10.bbs", kNoFailure, "", 2,
       "Runtime error 2 at opening top10.bbs.", 0},
      {"missing ASCII template", "hello1.bbs", "/board/disp", "top10.asc", kNoFailure, "", 2,
       "Runtime error 2 at opening top10.asc.", 1},
      {"empty DisplayFileName", "", "/board/disp", "", kNoFailure, "", 2,
       "Runtime error 2 at creating the display file (DisplayFileName is empty).", 0},
      {"the transfer list kept", "hello1.bbs", "/board/disp", "", FakeFileSystem::Op::kRemove,
       "trans.fer", 5, "Runtime error 5 at deleting trans.fer.", 0},
  };
  for (const Case& c : cases) {
    ChainBoard board(".BBS", c.file_name, c.display_dir);
    if (*c.missing) board.files.TryRemove(c.missing);
    if (*c.failing_name) board.files.FailNext(c.failing_op, c.failing_name, c.code);
    JobOutcome stop = board.Run(DisplayType::kWildcat);
    EXPECT_EQ(stop.exit_code(), c.code) << c.what;
    EXPECT_EQ(stop.report(), c.report) << c.what;
    // When trans.fer cannot be deleted nothing is published, so the deletion comes before the
    // first rename.
    EXPECT_EQ(board.files.List("/board/disp").size(), c.published) << c.what;
    EXPECT_EQ(board.console.transcript(), "") << c.what;
  }
}

TEST(DisplayChainTest, AnEmptyRankingLeavesThePlaceholders) {
  ChainBoard board;
  board.totals = {{"ANN", 0}};
  EXPECT_EQ(board.Run(DisplayType::kWildcat).exit_code(), 0);
  std::string line = FillLine(17, 50);
  EXPECT_EQ(board.files.Read("/board/disp/hello1.bbs"),
            JoinCrLf({"HEAD1", "HEAD2", "HEAD3", "HEAD4", "HEAD5", "HEAD6", line, line, line, line,
                      line, "FOOT16", "FOOT17", std::string(kCreditLine), "", "@PAUSE@"}));
}

TEST(DisplayChainTest, TemplatesAreReadByTheTextRules) {
  // A line over 255 characters keeps its first 255; 0x1A ends the template.
  ChainBoard board;
  const std::string long_line(300, 'L');
  board.files.Create("top10.bbs", JoinCrLf({"HEAD1", long_line, "HEAD3", "HEAD4", "HEAD5", "HEAD6",
                                            FillLine(17, 50)}) +
                                      "\x1A" + JoinCrLf({"after the end"}));
  EXPECT_EQ(board.Run(DisplayType::kWildcat).exit_code(), 0);
  EXPECT_EQ(board.files.Read("/board/disp/hello1.bbs"),
            JoinCrLf({"HEAD1", long_line.substr(0, 255), "HEAD3", "HEAD4", "HEAD5", "HEAD6",
                      Filled(17, 50, "A1... 7", "F6... 2"),
                      // A fill line too short for a column gets its entries appended.
                      "B2... 6G7... 1", "C3... 5", "D4... 4", "E5... 3", "",
                      std::string(kCreditLine), "", "@PAUSE@"}));
}

}  // namespace
}  // namespace tolvane
