// End-to-end runs of --preview and --export of build/tolvane on a board
// whose update run published its Top-10, in plain mode and on a real
// terminal (tmux).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/page_text.h"
#include "support/png_image.h"
#include "support/program_runner.h"
#include "support/tmux_pane.h"

namespace tolvane {
namespace {

constexpr const char* kScriptCaller = "<script>alert(1)</script>";

// The example board after one update run: the sample log and a caller
// whose name is markup, SYSOP excluded, the Renegade file disp/hello.ans.
class PublishedBoard : public TempBoard {
 public:
  PublishedBoard() {
    CopyStarterFiles();
    // The caller's two posts put the markup in eighth place, so the name passes through the
    // published file, the preview, the page and the export.
    Write("MOTLEY.LOG", ReadExample("MOTLEY.LOG") + kScriptCaller +
                            " 1/5/1997 8:15pm\r\nposting a message\r\nposting a message\r\n");
    Write("TOLVANE.DAT", kFreshPostCounts);
    Write("SYSOP.DAT", DisplaySettings(".ANS", "hello.ans", "disp", "SYSOP"));
    std::filesystem::create_directory(path() / "disp");
    const ProgramResult update = Run({"/U"});
    // GoogleTest's ASSERT macros can't be used in a constructor, as they return from the function,
    // so a failed update is noted with EXPECT and the test goes on.
    EXPECT_EQ(update.exit_code, 0) << update.err;
  }
};

// Splits at each newline and drops what follows the last one, so text without a newline gives no
// lines. A blank line stays as an empty string.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// The published screen's rows as UTF-8, written out by hand.
const std::vector<std::string> kScreen = {
    "  \u2554" +
        [] {
          // The bar is three bytes in UTF-8, so it is added as a string and not as a repeated
          // char. 74 of them between two corners, after two spaces, make 78 columns.
          std::string bars;
          for (int i = 0; i < 74; ++i) bars += "\u2550";
          return bars;
        }() +
        "\u2557",
    "  \u2551                       T O P   1 0   P O S T E R S                        \u2551",
    "  \u2551          the callers who wrote the most messages on this board           \u2551",
};
// Two columns of five: a row holds place n on the left and n + 5 on the right, so 1 with 6 and 3
// with 8.
const std::string kFirstRanks = "         1. NIGHT OWL... 7                6. ELLA FINCH... 3";
const std::string kThirdRanks =
    "         3. ANN LEE... 4                  8. <script>alert(1)</script>... 2";

TEST(OptionsProgramTest, PreviewInPlainModeIsTextWithThePauseMarker) {
  PublishedBoard board;
  // The file was published as hello.ans; the name is found in spite of its capitals.
  const ProgramResult result = board.Run({"--preview", "disp/HELLO.ANS"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::vector<std::string> lines = Lines(result.out);
  // Fifteen rows of the screen and the pause marker. The count is asserted so that the indexes
  // below stay in range.
  ASSERT_EQ(lines.size(), 16u) << result.out;
  EXPECT_EQ(lines[0], kScreen[0]);
  EXPECT_EQ(lines[1], kScreen[1]);
  EXPECT_EQ(lines[6], kFirstRanks);
  EXPECT_EQ(lines[8], kThirdRanks);
  EXPECT_EQ(lines[13], "                  This list was made by Tolvane Top10 Creater");
  EXPECT_EQ(lines[15], "[PAUSE]");
  EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << "no colour codes";
  EXPECT_EQ(result.err, "");
}

TEST(OptionsProgramTest, PictureAndPageOfThePublishedFile) {
  PublishedBoard board;
  const ProgramResult result =
      board.Run({"--preview=disp/hello.ans", "--png", "top10.png", "--html", "top10.html"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "");
  const PngImage image = DecodePng(*board.Read("top10.png"));
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 16 * 16);
  // The title's T in yellow, on row 2 at column 27.
  bool yellow = false;
  // Row 2 covers y 16 to 31 and column 27 covers x 208 to 215. One pixel in colour 14 is enough,
  // as a letter fills just part of its cell.
  for (int y = 16; y < 32; ++y) {
    for (int x = 26 * 8; x < 27 * 8; ++x) yellow = yellow || image.At(x, y) == kPcPalette[14];
  }
  EXPECT_TRUE(yellow);
  const std::string page = *board.Read("top10.html");
  EXPECT_NE(PageText(page).find("&lt;script&gt;alert(1)&lt;/script&gt;... 2"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
}

TEST(OptionsProgramTest, ExportOfTheTotalsAndOfAKeptCopy) {
  PublishedBoard board;
  const ProgramResult csv = board.Run({"--export", "csv"});
  ASSERT_EQ(csv.exit_code, 0) << csv.err;
  // Ranks run on past ten for callers with posts who aren't excluded. SYSOP's 7 would share first
  // place, but being excluded it gets an empty rank, as does a caller with 0 posts.
  EXPECT_EQ(csv.out,
            "rank,name,count,excluded\r\n"
            "1,NIGHT OWL,7,false\r\n"
            "2,JOHN DOE,5,false\r\n"
            "3,ANN LEE,4,false\r\n"
            "4,GINA MARSH,4,false\r\n"
            "5,CAROL VANCE,3,false\r\n"
            "6,ELLA FINCH,3,false\r\n"
            "7,ALEXANDRA MONTGOMERY-BYRD,2,false\r\n"
            "8,<script>alert(1)</script>,2,false\r\n"
            "9,BOB RAY,1,false\r\n"
            "10,DAVE HOLT,1,false\r\n"
            "11,HAL WINTERS,1,false\r\n"
            ",JANE ROE,0,false\r\n"
            ",SYSOP,7,true\r\n"
            ",FRANK OAK,0,false\r\n");
  std::filesystem::create_directory(board.path() / "history");
  // The copy is taken before /R resets the counts, so the 7 in the JSON must have come from it.
  std::filesystem::copy_file(board.path() / "TOLVANE.DAT",
                             board.path() / "history" / "TOLVANE-1997-01-05.DAT");
  ASSERT_EQ(board.Run({"/R"}).exit_code, 0);
  const ProgramResult json = board.Run({"--from=history/TOLVANE-1997-01-05.DAT", "--export=json"});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  // rfind from position 0 tests for a prefix: it yields 0 when the text begins so.
  EXPECT_EQ(
      json.out.rfind("[\n{\"rank\":1,\"name\":\"NIGHT OWL\",\"count\":7,\"excluded\":false},\n", 0),
      0u)
      << json.out;
  EXPECT_NE(json.out.find("{\"rank\":null,\"name\":\"SYSOP\",\"count\":7,\"excluded\":true},"),
            std::string::npos);
}

TEST(OptionsProgramTest, FailuresAreRunTimeErrors) {
  PublishedBoard board;
  const ProgramResult missing = board.Run({"--preview", "disp/nothere.ans"});
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_EQ(missing.err, "Runtime error 2 at opening disp/nothere.ans.\n");
  EXPECT_EQ(missing.out, "");

  // A list without its sentinel: the export stops as the browser does.
  const std::string list = *board.Read("TOLVANE.DAT");
  // Cutting the last 259 bytes removes the sentinel record and leaves the callers' records whole,
  // so both readers run off the end of a list that is otherwise good.
  board.Write("TOLVANE.DAT", list.substr(0, list.size() - 259));
  const ProgramResult browse = board.Run({"/E"}, "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n");
  const ProgramResult exported = board.Run({"--export", "json"});
  EXPECT_EQ(browse.exit_code, 100);
  // Held against the browser's own end, so that the two can't drift apart unnoticed.
  EXPECT_EQ(exported.exit_code, browse.exit_code);
  EXPECT_EQ(exported.err, browse.err);
  EXPECT_EQ(exported.out, "");
}

TEST(OptionsProgramTest, PreviewOnATerminalInColour) {
  ASSERT_TRUE(HaveTmux()) << "tmux is needed for this test (scripts/install-deps.sh installs it)";
  PublishedBoard board;
  const std::vector<std::string> plain = Lines(board.Run({"--preview", "disp/hello.ans"}).out);
  TmuxPane pane("preview", board.path(), {"--preview", "disp/hello.ans"});
  const std::vector<std::string> rows = pane.WaitFor("[PAUSE]");
  EXPECT_EQ(pane.WaitForExit(), "0");
  // rows is shifted by one against plain: the first preview row stands at index 1.
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(rows[i + 1], plain[i]) << "row " << i + 1;
  const std::string coloured = pane.Capture(true);
  // 93 is bright yellow, and the code stands before the spaces because the colour holds for the
  // whole run of text.
  EXPECT_NE(coloured.find("\x1b[93m                       T O P"), std::string::npos)
      << "the title in yellow";
  EXPECT_NE(coloured.find("\x1b[36m          the callers"), std::string::npos)
      << "the subtitle in cyan";
}

TEST(OptionsProgramTest, ATallPreviewScrollsEveryRowIntoTheTerminalsScrollback) {
  ASSERT_TRUE(HaveTmux()) << "tmux is needed for this test (scripts/install-deps.sh installs it)";
  PublishedBoard board;
  std::string tall;
  for (int i = 1; i <= 60; ++i)
    tall += "\x1b[3" + std::to_string(i % 8) + "mrow " + std::to_string(i) + "\r\n";
  board.Write("tall.ans", tall);
  TmuxPane pane("tall-preview", board.path(), {"--preview", "tall.ans"});
  EXPECT_EQ(pane.WaitForExit(), "0");
  const std::vector<std::string> lines = Lines(pane.History());
  std::vector<std::string> rows;
  // Lines that aren't rows of the file are passed over, and trailing blanks are cut.
  for (const std::string& line : lines) {
    if (line.starts_with("row ")) rows.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
  }
  std::vector<std::string> expected;
  for (int i = 1; i <= 60; ++i) expected.push_back("row " + std::to_string(i));
  EXPECT_EQ(rows, expected);
  // The screen ends with the last rows above the line the prompt takes.
  const std::vector<std::string> screen = Lines(pane.Capture());
  ASSERT_GE(screen.size(), 24u);
  // 24 rows fit above the prompt's line: 60 - 24 + 1 = 37.
  EXPECT_EQ(screen[0].substr(0, 6), "row 37");
  EXPECT_EQ(screen[23].substr(0, 6), "row 60");
}

TEST(OptionsProgramTest, PreviewOnASmallTerminalIsWrittenAsInPlainMode) {
  ASSERT_TRUE(HaveTmux()) << "tmux is needed for this test (scripts/install-deps.sh installs it)";
  PublishedBoard board;
  const std::vector<std::string> plain = Lines(board.Run({"--preview", "disp/hello.ans"}).out);
  TmuxPane pane("small-preview", board.path(), {"--preview", "disp/hello.ans"}, 80, 24);
  EXPECT_EQ(pane.WaitForExit(), "0");
  std::vector<std::string> shown = Lines(pane.History());
  // For a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line is
  // erased.
  for (std::string& line : shown) line.erase(line.find_last_not_of(' ') + 1);
  // Checked before resize, which would pad a short history with empty lines; what follows the
  // preview is cut off.
  ASSERT_GE(shown.size(), plain.size());
  shown.resize(plain.size());
  EXPECT_EQ(shown, plain);
  EXPECT_EQ(pane.Capture(true).find("\x1b[93m"), std::string::npos) << "no colours";
}

}  // namespace
}  // namespace tolvane
