// The commands of --preview and --export on the in-memory platform.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "app/board_lock.h"
#include "app/export_command.h"
#include "app/preview_command.h"
#include "app/program_end.h"
#include "render/console_font.h"
#include "support/fake_platform.h"
#include "support/png_image.h"
#include "support/program_runner.h"
#include "support/record_bytes.h"
#include "update/update_journal.h"

namespace tolvane {
namespace {

// Collects the export in memory. Pieces are appended and nothing here empties bytes between runs,
// so a test with two runs clears it itself.
class StringOutput : public DataOutput {
 public:
  void Write(std::string_view data) override { bytes += data; }
  std::string bytes;
};

class OptionCommandsTest : public ::testing::Test, public FakePlatform {
 protected:
  // The picture needs console-data's font, which the fake file system
  // gets a copy of.
  static bool ConsoleFontInstalled() { return std::filesystem::exists(kConsoleFontPath); }
  // Reads the real font and puts its bytes at the same path in the fake file system. The real file
  // must exist, so callers check ConsoleFontInstalled first.
  void CopyConsoleFont() {
    files.MakeDirectory(DirectoryPart(kConsoleFontPath));
    files.Create(kConsoleFontPath, ReadBytes(kConsoleFontPath));
  }

  StringOutput out_;
};

TEST_F(OptionCommandsTest, TheExportFinishesAStoppedUpdateFirstAndKeepsNoLock) {
  files.Create("TOLVANE.DAT", PosterBytes("ANN", 1) + SentinelBytes());
  {
    // A committed journal that raised ANN's count to 5.
    auto journal = files.Open(kJournalName, OpenMode::kCreate);
    JournalWriter writer(*journal);
    // ANN's record is the first, so an offset in the file is one in the record too. The two bytes
    // are 5 with the low byte first; the explicit length 2 keeps the zero byte, at which a plain
    // literal would end.
    writer.AddPostCountBytes(PosterRecord::kSize - 3, std::string("\x05\x00", 2));
    writer.Finish();
  }
  CommandLine command_line;
  command_line.export_format = "csv";
  RunExport(platform, out_, command_line);
  // 5 and not the stored 1: the journal was applied before the list was read.
  EXPECT_EQ(out_.bytes, "rank,name,count,excluded\r\n1,ANN,5,false\r\n");
  EXPECT_FALSE(files.Exists(kJournalName));
  EXPECT_FALSE(files.lock_held());
}

TEST_F(OptionCommandsTest, AUserWhoMayNotWriteTheBoardExportsWithoutTheLock) {
  files.Create("TOLVANE.DAT", PosterBytes("ANN", 1) + SentinelBytes());
  files.Create("TOLVANE.LCK", "");
  files.SetOwner("TOLVANE.LCK", 0, 0);
  files.SetMode("TOLVANE.LCK", 0600);
  CommandLine command_line;
  command_line.export_format = "csv";
  EXPECT_EQ(RunExport(platform, out_, command_line).exit_code(), 0);
  EXPECT_EQ(out_.bytes, "rank,name,count,excluded\r\n1,ANN,1,false\r\n");

  // A stopped update that only the board's owner may finish.
  out_.bytes.clear();
  files.Create("TOLVANE.JNL", "TOLVJNL1 torn");
  // The listing before and after must agree, so the refused run neither makes nor removes a file;
  // the journal's bytes are compared as well.
  const std::vector<std::string> before = files.List();
  const JobOutcome stopped = RunExport(platform, out_, command_line);
  EXPECT_EQ(stopped.exit_code(), 5);
  EXPECT_EQ(stopped.report(),
            "tolvane: a stopped update waits to be finished by a run of the board's owner");
  EXPECT_EQ(out_.bytes, "");
  EXPECT_EQ(files.List(), before);
  EXPECT_EQ(*files.Read("TOLVANE.JNL"), "TOLVJNL1 torn");
}

TEST_F(OptionCommandsTest, AKeptCopyIsReadAsItIs) {
  files.Create("TOLVANE.DAT", SentinelBytes());
  files.Create("TOLVANE.JNL", "TOLVJNL1 torn");
  files.MakeDirectory("history");
  files.Create("history/TOLVANE-1997-03-07.DAT", PosterBytes("BOB", 4) + SentinelBytes());
  CommandLine command_line;
  command_line.export_format = "json";
  // With a copy named, the board's own list, its torn journal and its lock are left alone. The
  // clock at 0 at the end shows that no time went into waiting.
  command_line.export_from = "history/TOLVANE-1997-03-07.DAT";
  files.lock_held_elsewhere = true;  // an update runs meanwhile: no waiting for it
  RunExport(platform, out_, command_line);
  EXPECT_EQ(out_.bytes, "[\n{\"rank\":1,\"name\":\"BOB\",\"count\":4,\"excluded\":false}\n]\n");
  EXPECT_TRUE(files.Exists("TOLVANE.JNL"));
  EXPECT_EQ(clock.now, 0);
}

TEST_F(OptionCommandsTest, ThePreviewGoesToTheConsoleOrIntoItsFiles) {
  if (!ConsoleFontInstalled()) {
    // A missing font is a failure where CI is set and a skip elsewhere; both macros return from
    // the test.
    if (std::getenv("CI")) FAIL() << kConsoleFontPath << " is missing (console-data)";
    GTEST_SKIP() << kConsoleFontPath << " is missing (console-data)";
  }
  files.Create("hello.txt", "@0E@yellow?");
  CommandLine command_line;
  command_line.preview = "hello.txt";
  RunPreview(platform, command_line);
  EXPECT_EQ(console.RowText(1), "@0E@yellow?") << "any other name is ANSI";

  // Read as ANSI, the code @0E@ is plain text. With the type bbs it is a colour: background 0,
  // foreground hex E, which is 14, yellow.
  command_line.preview_type = "bbs";
  RunPreview(platform, command_line);
  EXPECT_EQ(console.RowText(1), "yellow?");
  EXPECT_EQ(console.ColourAt(1, 1), colour::kYellow);

  // Cleared, since the yellow text of the last run would otherwise still stand in row 1.
  console.Clear();
  CopyConsoleFont();
  command_line.png = "out/hello.png";
  command_line.html = "hello.html";
  files.MakeDirectory("out");
  RunPreview(platform, command_line);
  EXPECT_EQ(console.RowText(1), "") << "with files the console shows nothing";
  const PngImage image = DecodePng(*files.Read("out/hello.png"));
  // 80 columns of 8 pixels, and one row of 16.
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 16);
  EXPECT_NE(files.Read("hello.html")->find("<title>hello.txt</title>"), std::string::npos);
}

TEST_F(OptionCommandsTest, OnlyThePictureNeedsTheFont) {
  files.Create("hello.ans", "hello");
  // Just the directory is there, so opening fails on the font file itself, with error 2.
  files.MakeDirectory(DirectoryPart(kConsoleFontPath));  // the font's package is not installed
  CommandLine command_line;
  command_line.preview = "hello.ans";
  command_line.html = "hello.html";
  EXPECT_EQ(RunJobs([&] { return RunPreview(platform, command_line); }).exit_code, 0);
  EXPECT_EQ(console.RowText(1), "");
  // Without a file to write, the same preview goes to the console.
  command_line.html.reset();
  EXPECT_EQ(RunJobs([&] { return RunPreview(platform, command_line); }).exit_code, 0);
  EXPECT_EQ(console.RowText(1), "hello");

  command_line.png = "hello.png";
  // The page needs no font, yet when the picture asked for with it fails, neither file is left.
  command_line.html = "page.html";
  const ProgramEnd end = RunJobs([&] { return RunPreview(platform, command_line); });
  EXPECT_EQ(end.exit_code, 2);
  EXPECT_EQ(end.report, "Runtime error 2 at opening /usr/share/consolefonts/default8x16.psf.gz.");
  EXPECT_FALSE(files.Exists("hello.png"));
  EXPECT_FALSE(files.Exists("page.html"));
}

TEST_F(OptionCommandsTest, AFailedWriteOfThePictureOrThePageLeavesNoFile) {
  if (!ConsoleFontInstalled()) {
    if (std::getenv("CI")) FAIL() << kConsoleFontPath << " is missing (console-data)";
    GTEST_SKIP() << kConsoleFontPath << " is missing (console-data)";
  }
  CopyConsoleFont();
  std::string tall;
  for (int i = 0; i < 3000; ++i)
    tall += "\x1b[3" + std::to_string(i % 8) + "mrow " + std::to_string(i) + "\r\n";
  files.Create("tall.ans", tall);
  for (const char* output : {"tall.png", "tall.html"}) {
    SCOPED_TRACE(output);
    CommandLine command_line;
    // The conditional below picks one of two options and assigns to it; command_line is new in
    // each pass, so the picture isn't asked for again with the page.
    command_line.preview = "tall.ans";
    (std::string_view(output).ends_with(".png") ? command_line.png : command_line.html) = output;
    // libpng's first piece, the page's only one.
    files.FailNext(FakeFileSystem::Op::kWrite, std::string(output) + ".$$$", dos::kDiskWrite);
    const ProgramEnd end = RunJobs([&] { return RunPreview(platform, command_line); });
    EXPECT_EQ(end.exit_code, dos::kDiskWrite);
    EXPECT_EQ(end.report, "Runtime error 101 at writing " + std::string(output) + ".$$$.");
    // Output is written under the name with .$$$ added; after the failure neither that name nor
    // the final one may exist.
    EXPECT_FALSE(files.Exists(output));
    EXPECT_FALSE(files.Exists(std::string(output) + ".$$$"));
  }
}

}  // namespace
}  // namespace tolvane
