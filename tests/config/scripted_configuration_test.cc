// The configuration program run as build/tolvane /C in plain mode, with
// its answers as lines on stdin, the way a provisioning script runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "store/settings_record.h"
#include "support/program_runner.h"

namespace tolvane {
namespace {

const std::string kFresh = std::string(1133, '\0') + '\x01';
const std::string kInputEnded = "tolvane: input ended while waiting for an answer\n";

SettingsRecord Configured() {
  SettingsRecord r;
  r.last_run_date.set("3/7/1996");
  r.reset_days = 30;
  r.day_counter = 4;
  r.display_ext.set(".ANS");
  r.display_file_name.set("hello1.ans");
  r.display_dir.set("C:\\BBS\\DISP");
  r.excluded_names[0].set("SYSOP");
  r.created_flag = 1;
  return r;
}

TEST(ScriptedConfigurationTest, ConfiguresABoardInOneLine) {
  TempBoard board;
  ProgramResult result = board.Run({"/C"}, "C\n2\nhello1\n/srv/bbs/disp\n7\nsysop\nN\nQ\n");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");

  SettingsRecord expected;
  expected.reset_days = 7;
  expected.day_counter = 1;
  expected.display_ext.set(".BBS");
  expected.display_file_name.set("hello1.BBS");
  expected.display_dir.set("/srv/bbs/disp");
  expected.excluded_names[0].set("SYSOP");
  EXPECT_EQ(board.Read("Sysop.Dat"), expected.Encode());

  EXPECT_EQ(result.out.rfind("Creating SYSOP.DAT\n", 0), 0u);
  EXPECT_NE(result.out.find("Enter the name to exclude from Top10 list 1 of 5: sysop\nSYSOP\n"),
            std::string::npos);
  EXPECT_NE(result.out.find("\nSYSOP will be excluded\n"), std::string::npos);
  EXPECT_EQ(result.out.substr(result.out.size() - 12), "Command : Q\n");
  // The blanking between the steps is screen work and leaves no trace.
  for (const char* line : {"\nUsing BBS\n", "\nEnter the name of the display file that",
                           "\nTolvane will autoreset after 7 days.\n"}) {
    EXPECT_NE(result.out.find(line), std::string::npos) << line;
  }
}

TEST(ScriptedConfigurationTest, InputThatEndsWhileAQuestionWaitsEndsWithExitCodeOne) {
  // Only one case answers the display type: the pause after it is real.
  const char* inputs[] = {
      "",                 // the main menu
      "C\n",              // display type
      "C\n\n  \n\n",      // display type after empty lines
      "C\nabc\n",         // display type asked again
      "C\n1\nx\ny\n5\n",  // the first name: nothing is stored yet
      "E\n",              // edit screen key
      "E\n4\n",           // edit: reset days
      "H\n\n",            // second help page
  };

  for (const char* input : inputs) {
    TempBoard board;
    ProgramResult result = board.Run({"/C"}, input);
    EXPECT_EQ(result.exit_code, 1) << input;
    EXPECT_EQ(result.err, kInputEnded) << input;
    EXPECT_EQ(board.Read("Sysop.Dat"), kFresh) << input;  // nothing stored
  }
}

TEST(ScriptedConfigurationTest, ARefusedAnswerIsAskedAgainFromTheNextLine) {
  TempBoard board;
  ProgramResult result =
      board.Run({"/C"}, "C\n1\ntop10\nC:\\WILDCAT\\DISP\ndisp\n0\nsysop\nN\nQ\n");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_NE(result.out.find("Enter Path : C:\\WILDCAT\\DISP\n"
                            "A drive letter (C:) cannot be used on this system: type a Linux path\n"
                            "Enter the full path to the directory"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("Enter Path : disp\n"
                            "Note: that directory does not exist yet; create it before tolvane /U "
                            "runs\n"),
            std::string::npos);
  const SettingsRecord stored = SettingsRecord::Decode(board.Read("Sysop.Dat").value_or(""));
  EXPECT_EQ(stored.display_dir.value(), "disp");
  EXPECT_EQ(stored.excluded_names[0].value(), "SYSOP");

  // A script that gives no second answer has every later answer shift:
  // "0" becomes the directory, and no line left answers the days.
  TempBoard shifted;
  result = shifted.Run({"/C"}, "C\n1\ntop10\n\\\\server\\disp\n0\nsysop\nN\nQ\n");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, kInputEnded);
  EXPECT_EQ(shifted.Read("Sysop.Dat"), kFresh);

  // A directory that exists is taken without a note.
  TempBoard ready;
  std::filesystem::create_directory(ready.path() / "disp");
  result = ready.Run({"/C"}, "C\n1\ntop10\nDISP\n0\nsysop\nN\nQ\n");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out.find("Note:"), std::string::npos);
}

TEST(ScriptedConfigurationTest, EditScreenByLines) {
  TempBoard board;
  board.Write("SYSOP.DAT", Configured().Encode());
  // Plain mode takes a key as the first character of a line; an empty
  // line is Enter. \xC3\xA9 is e acute in UTF-8.
  ProgramResult result =
      board.Run({"/C"}, "E\n4\n-5\n45\n6\nren\xC3\xA9 p\n7\n\n2\nwelcome\n\nq\n");
  EXPECT_EQ(result.exit_code, 0) << result.err;

  SettingsRecord expected = Configured();
  expected.reset_days = 45;                     // -5 was refused and asked again
  expected.excluded_names[1].set("REN\x82 P");  // stored as its CP437 byte
  expected.display_file_name.set("welcome.ANS");
  const std::string stored = board.Read("SYSOP.DAT").value_or("");
  EXPECT_EQ(SettingsRecord::Decode(stored).Encode(), expected.Encode());
  EXPECT_EQ(stored.size(), SettingsRecord::kSize);
  EXPECT_NE(result.out.find("6. REN\xC3\xA9 P Is excluded from Top10 list\n"), std::string::npos);
}

}  // namespace
}  // namespace tolvane
