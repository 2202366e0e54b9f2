// End-to-end runs of build/tolvane in plain mode in a scratch board.
#include <gtest/gtest.h>

#include "support/program_runner.h"

namespace tolvane {
namespace {

const char* kUsage =
    "Tolvane /U - Update Tolvane\n"
    "Tolvane /E - Edit Tolvane Users\n"
    "Tolvane /C - Configuration\n"
    "Tolvane /R - Reset Tolvane\n";

TEST(ProgramTest, UsageScreensHelpAndVersion) {
  TempBoard board;
  ProgramResult usage = board.Run({});
  EXPECT_EQ(usage.exit_code, 0);
  EXPECT_EQ(usage.out, std::string(kUsage) + "Tolvane /S - Setup\n");
  ProgramResult alternative = board.Run({"/t", "/S"});
  EXPECT_EQ(alternative.exit_code, 0);
  EXPECT_EQ(alternative.out, std::string(kUsage) + "Tolvane /S - Tolvane SetUp\n");
  EXPECT_FALSE(board.Exists("Tolvane.Dat"));
  EXPECT_EQ(board.Run({"--help"}).out, std::string(kUsage) + "Tolvane /S - Setup\n");
  ProgramResult version = board.Run({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out.rfind("tolvane ", 0), 0u);
  EXPECT_TRUE(board.List().empty()) << "usage and help touch no file";
}

TEST(ProgramTest, SetupThenResetInOneRun) {
  TempBoard board;
  board.Write("SYSOP.DAT", std::string(1133, '\0') + "\x01");
  ProgramResult result = board.Run({"/S", "/R"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out,
            "Creating Tolvane.Dat\nSetup complete. Run Tolvane /C for configuration\n"
            "Reseting User Stats\n\u2593\nDone...\n");
  EXPECT_EQ(*board.Read("Tolvane.Dat"), std::string(258, '\0') + "\x01");
  std::string settings = *board.Read("SYSOP.DAT");
  EXPECT_EQ(settings.substr(258, 2), std::string("\x01\x00", 2));
  EXPECT_EQ(result.err, "");
}

TEST(ProgramTest, RunTimeErrorsGoToStderrWithTheirNumber) {
  TempBoard board;
  ProgramResult missing = board.Run({"/R"});
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_EQ(missing.err, "Runtime error 2 at opening TOLVANE.DAT.\n");
  board.Write("tolvane.dat", std::string(258, '\0') + "\x01");
  ProgramResult no_settings = board.Run({"/R"});
  EXPECT_EQ(no_settings.exit_code, 2);
  EXPECT_EQ(no_settings.err, "Runtime error 2 at opening sysop.dat.\n");
}

}  // namespace
}  // namespace tolvane
