/*
 * Checks what the terminal draws from ANSI, @-code and ASCII input, mostly through one table of
 * cases. Each case is fed to a new terminal, and the canvas that comes out is compared by its rows
 * of text and by the colours of chosen cells. A second test runs the same table byte by byte and
 * expects an equal canvas, so a case added to the table is tested both ways. The last tests read
 * whole files from a fake file system, to cover tall drawings and the limit on rows.
 */
#include "render/bbs_terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/program_stop.h"
#include "support/fake_file_system.h"

namespace tolvane {
namespace {

// Columns and rows count from 1. Colours are PC numbers, not ANSI ones: bold adds 8 to the
// foreground and blink adds 16, so blinking red is 4 + 16.
struct CellColours {
  int column;
  int row;
  int foreground;
  int background;
};

struct Case {
  const char* what;
  DisplayKind kind;
  std::string input;
  // The number of rows must match too, so an expected empty row at the end matters. Trimming hides
  // blanks that have a coloured background; only the colour list can check those.
  std::vector<std::string> rows;  // trimmed, CP437
  std::vector<CellColours> colours = {};
};

// Round brackets give 80 copies of x; braces would make a string of two characters. It has to
// stand above the table, which uses it while being initialised.
const std::string kEightyX(80, 'x');

std::vector<std::string> Numbered(int from, int to) {
  std::vector<std::string> rows;
  for (int i = from; i <= to; ++i) rows.push_back(std::to_string(i));
  return rows;
}

std::string NumberedLines(int count) {
  std::string lines;
  for (int i = 1; i <= count; ++i) lines += std::to_string(i) + "\r\n";
  return lines;
}

std::vector<std::string> ScrolledThirty() {
  // After 30 line ends the cursor is in row 31, so a screen of 25 rows begins at row 7, which is
  // index 6. Row 31 has nothing drawn in it and is not counted.
  std::vector<std::string> rows = Numbered(1, 30);
  rows[6] = "X";  // row 1 of the screen once 6 rows have scrolled away
  return rows;
}

const DisplayKind kAnsi = DisplayKind::kAnsi;
const DisplayKind kAt = DisplayKind::kAtCodes;
const DisplayKind kAscii = DisplayKind::kAscii;

// The SGR case shows how colours are worked out. 1;33 is ANSI yellow, PC 6, plus 8 for bold: 14.
// 5;31 on blue gives 4 + 16 on 1; reverse then swaps the colours but leaves the blink on the
// foreground: 1 + 16 on 4. 104 asks for a bright blue background and gets plain 1. Some literals
// are split after \x1b because the digit that follows would become part of the hex escape.
const Case kCases[] = {
    {"CR LF and a lone LF end lines", kAnsi, "ab\r\ncd\nef", {"ab", "cd", "ef"}},
    {"column 80 wraps at once", kAnsi, kEightyX + "y", {kEightyX, "y"}},
    {"80 columns and a line end leave an empty row",
     kAnsi,
     kEightyX + "\r\nz",
     {kEightyX, "", "z"}},
    {"BS, TAB, BEL", kAnsi, "abc\bX\tY\aZ", {"abX     YZ"}},
    {"the end-of-file byte ends the file", kAnsi, "ab\x1A\r\ncd", {"ab"}},
    {"nothing drawn", kAnsi, "\r\n\r\n", {}},
    {"SGR colours, bold, blink, reverse, reset",
     kAnsi,
     "\x1b[1;33mA\x1b[0;44mB\x1b[5;31mC\x1b[7mD\x1b[mE\x1b[92mF\x1b[22mG\x1b[104mH",
     {"ABCDEFGH"},
     {{1, 1, 14, 0},
      {2, 1, 7, 1},
      {3, 1, 4 + 16, 1},
      {4, 1, 1 + 16, 4},
      {5, 1, 7, 0},
      {6, 1, 10, 0},
      {7, 1, 2, 0},
      {8, 1, 2, 1}}},
    {"cursor up, down, forward, back, column",
     kAnsi,
     "\x1b[5;10HX\x1b[2AY\x1b[3CZ\x1b[2DW\x1b[GV\x1b[BU",
     {"", "", "V         Y  WZ", " U", "         X"}},
    {"positions are clamped to the screen", kAnsi, "\x1b[30BZ\x1b[0;0HY\x1b[99;79HX",
     [] {
       // Down 30 stops in row 25, 0;0 becomes 1;1, and 99;79 becomes row 25, column 79. Z, 77
       // blanks and X fill exactly 79 columns; a character in column 80 would scroll, as the next
       // case shows.
       std::vector<std::string> rows(25);
       rows[0] = "Y";
       rows[24] = "Z" + std::string(77, ' ') + "X";
       return rows;
     }()},
    {"a character in column 80 of row 25 scrolls the screen", kAnsi, "\x1b[25;80HX\x1b[1;1HY",
     [] {
       // The X wraps the cursor into row 26, so the screen now begins at row 2 of the canvas, and
       // 1;1 puts the Y there, at index 1.
       std::vector<std::string> rows(25);
       rows[1] = "Y";
       rows[24] = std::string(79, ' ') + "X";
       return rows;
     }()},
    {"save and restore, both forms",
     kAnsi,
     "ab\x1b[sc\x1b[3;1Hd\x1b[ue\x1b"
     "7f\x1b[2;2Hg\x1b"
     "8h",
     {"abeh", " g", "d"}},
    {"erase in line",
     kAnsi,
     "abcdef\x1b[3D\x1b[K\r\nabcdef\x1b[3D\x1b[1K\r\nabcdef\x1b[2K",
     {"abc", "    ef", ""}},
    {"erase the screen homes the cursor", kAnsi, "abc\r\ndef\x1b[2JX", {"X", ""}},
    {"erase below and above the cursor",
     kAnsi,
     "aaa\r\nbbb\r\nccc\x1b[2;2H\x1b[J",
     {"aaa", "b", ""}},
    {"erasing in a colour draws it",
     kAnsi,
     "\x1b[44m\x1b[2J",
     std::vector<std::string>(25),
     {{80, 25, 7, 1}}},
    {"positions count from the top of the scrolled screen", kAnsi, NumberedLines(30) + "\x1b[1;1HX",
     ScrolledThirty()},
    {"other sequences draw nothing",
     kAnsi,
     "\x1b[?7hA\x1b[=1hB\x1b[1;2zC\x1b[255;255;255tD",
     {"ABCD"}},
    {"an ESC that starts no sequence is a glyph", kAnsi, "\x1bxA", {"\x1bxA"}},
    {"a control byte breaks a sequence off", kAnsi, "\x1b[12\nA", {"", "A"}},
    {"%PA is the pause marker",
     kAnsi,
     "\x1b[1;32mab%PAcd",
     {"ab[PAUSE]cd"},
     {{2, 1, 10, 0}, {3, 1, 0, 7}, {9, 1, 0, 7}, {10, 1, 10, 0}}},
    {"what is not %PA is text", kAnsi, "%P%%PA%pa%", {"%P%[PAUSE]%pa%"}},
    {"@XY@ is background X, text colour Y",
     kAt,
     "@1E@A@9f@B@07@C",
     {"ABC"},
     {{1, 1, 14, 1}, {2, 1, 15 + 16, 1}, {3, 1, 7, 0}}},
    {"@CLS@ and @PAUSE@", kAt, "abc\r\n@CLS@X@pause@Y", {"X[PAUSE]Y"}},
    {"other @-codes are text", kAt, "@FOO@x@0G@@@0F@y@", {"@FOO@x@0G@@y@"}, {{12, 1, 15, 0}}},
    {"an @-code file has no escape sequences or %PA",
     kAt,
     "\x1b[1mA%PA",
     {"\x1b[1mA%PA"},
     {{5, 1, 7, 0}}},
    {"an ASCII file has no codes", kAscii, "@0F@%PA\x1b[1mA", {"@0F@%PA\x1b[1mA"}, {{1, 1, 7, 0}}},
    {"an unfinished code at the end is text", kAt, "ab@PAUS", {"ab@PAUS"}},
    {"an unfinished sequence at the end draws nothing", kAnsi, "ab\x1b[3", {"ab"}},
    {"SGR 8 conceals glyphs in their background until 28 or 0",
     kAnsi,
     "\x1b[44;8mab\x1b[28mc\x1b[7;8md\x1b[0me",
     {"  c e"},
     {{1, 1, 7, 1}, {3, 1, 7, 1}, {4, 1, 1, 7}, {5, 1, 7, 0}}},
    {"wrap off keeps the cursor in column 80 until a line end or a move, h turns it on",
     kAnsi,
     "\x1b[?7l" + std::string(79, 'x') + "abc\r\nd\x1b[?7h" + kEightyX +
         "e\x1b[=7l\x1b[5;80HAB\x1b[6;1HC",
     {std::string(79, 'x') + "c", "d" + std::string(79, 'x'), "xe", "", std::string(79, ' ') + "B",
      "C"}},
};

std::vector<std::string> RowsOf(const Canvas& canvas) {
  std::vector<std::string> rows;
  for (int row = 1; row <= canvas.Rows(); ++row) rows.push_back(canvas.TrimmedText(row));
  return rows;
}

TEST(BbsTerminalTest, DrawsEachCodeAsACallersTerminalDoes) {
  for (const Case& c : kCases) {
    // Names the case in a failure message, since all of them share the same few checks.
    SCOPED_TRACE(c.what);
    BbsTerminal terminal(c.kind);
    terminal.Feed(c.input);
    const Canvas canvas = terminal.Finish();
    EXPECT_EQ(RowsOf(canvas), c.rows);
    for (const CellColours& cell : c.colours) {
      EXPECT_EQ(canvas.Cell(cell.column, cell.row).foreground, cell.foreground)
          << "column " << cell.column << " row " << cell.row;
      EXPECT_EQ(canvas.Cell(cell.column, cell.row).background, cell.background)
          << "column " << cell.column << " row " << cell.row;
    }
  }
}

TEST(BbsTerminalTest, AFileCutIntoPiecesAnywhereDrawsTheSame) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    BbsTerminal whole(c.kind);
    whole.Feed(c.input);
    BbsTerminal bytewise(c.kind);
    // Cuts fall inside escape sequences, %PA, @-codes and CR LF pairs, so the terminal has to
    // remember a half-read code between calls. The view points at the loop's own variable and is
    // valid only for that one call.
    for (char byte : c.input) bytewise.Feed(std::string_view(&byte, 1));
    // Compares whole canvases, which also covers cells the table gives no colours for.
    EXPECT_EQ(bytewise.Finish(), whole.Finish());
  }
}

TEST(BbsTerminalTest, ATallFileKeepsEveryRow) {
  FakeFileSystem files;
  // More than one piece of reading, and far more rows than a screen.
  std::string bytes;
  for (int i = 1; i <= 20000; ++i)
    bytes += "\x1b[1;3" + std::to_string(i % 8) + "mline " + std::to_string(i) + "\r\n";
  files.Create("tall.ans", bytes);
  const Canvas canvas =
      DrawDisplayFile(*files.Open("tall.ans", OpenMode::kRead), DisplayKind::kAnsi);
  // The last line end moves the cursor to row 20001 but draws nothing there, so it adds no row.
  ASSERT_EQ(canvas.Rows(), 20000);
  EXPECT_EQ(canvas.TrimmedText(1), "line 1");
  EXPECT_EQ(canvas.TrimmedText(20000), "line 20000");
  EXPECT_EQ(canvas.Cell(1, 12345).foreground, 8 + colour::kRed);  // 12345 % 8 is 1, ANSI's red
}

TEST(BbsTerminalTest, MoreThanTheLimitOfRowsStopsWithError8) {
  FakeFileSystem files;
  std::string rows;
  // Draws exactly as many rows as are allowed; the single x added for over.ans begins one row
  // more.
  for (int i = 0; i < Canvas::kMaxRows; ++i) rows += "x\n";
  files.Create("limit.ans", rows);
  files.Create("over.ans", rows + "x");
  // Line ends alone draw no rows.
  files.Create("ends.ans", std::string(2 * Canvas::kMaxRows, '\n'));
  EXPECT_EQ(DrawDisplayFile(*files.Open("limit.ans", OpenMode::kRead), DisplayKind::kAnsi).Rows(),
            Canvas::kMaxRows);
  EXPECT_EQ(DrawDisplayFile(*files.Open("ends.ans", OpenMode::kRead), DisplayKind::kAnsi).Rows(),
            0);
  // Caught by hand, because both the exit code and the text of the report are checked.
  try {
    DrawDisplayFile(*files.Open("over.ans", OpenMode::kRead), DisplayKind::kAnsi);
    FAIL() << "no stop";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.exit_code(), 8);
    // The report names the file that was being drawn. It has the limit written out in words, while
    // the inputs above follow Canvas::kMaxRows, so a new limit means looking at this text as well.
    EXPECT_EQ(stop.report(),
              "Runtime error 8 at drawing over.ans (it draws more than 100,000 rows, the "
              "preview's limit).");
  }
}

}  // namespace
}  // namespace tolvane
