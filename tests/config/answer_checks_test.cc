#include "config/answer_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fake_file_system.h"

namespace tolvane {
namespace {

const std::string kDriveLetter =
    "A drive letter (C:) cannot be used on this system: type a Linux path";
const std::string kShare =
    "A \\\\server\\share path cannot be used on this system: give its mount point";
const std::string kNul = "A path cannot hold a NUL character: type it again";
const std::string kTooLong = "That name is too long to publish on this system: give a shorter one";

TEST(AnswerChecksTest, DirectoriesThatCanNeverWorkHere) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\WILDCAT\\DISP", kDriveLetter},
      {"c:disp", kDriveLetter},
      {"z:", kDriveLetter},
      {"\\\\server\\disp", kShare},
      {std::string("disp\0x", 6), kNul},
      // Taken: a Linux path, a relative one, a DOS path without its drive
      // (found from the board, ignoring case), a "//" that Linux reads as /.
      {"/srv/bbs/disp", ""},
      {"disp", ""},
      {".", ""},
      {"..\\DISP", ""},
      {"\\WILDCAT\\DISP", ""},
      {"//srv/disp", ""},
      {"1:disp", ""},  // no drive letter: a digit
      {"", ""},        // the empty answer has its own message
  };
  for (const auto& [directory, why] : cases) {
    EXPECT_EQ(DirectoryRefusal(directory).value_or(""), why) << directory;
  }
}

TEST(AnswerChecksTest, FileNamesJudgedByBothPublishedScratchNames) {
  FakeFileSystem files;
  files.longest_name = 20;  // a file system of short names
  struct Case {
    std::string ext, name, dir, why;
  };
  const Case cases[] = {
      {".ANS", "top10.ANS", "disp", ""},
      {".ANS", std::string(12, 'a') + ".ANS", "disp", ""},  // 16 + ".$$$" is 20
      {".ANS", std::string(13, 'a') + ".ANS", "disp", kTooLong},
      // The duplicate of a name with the other type's form is the longer
      // one: aaaaaaaaaaa.ans.asc.
      {".BBS", std::string(11, 'a') + ".ans", "disp", kTooLong},
      {".ANS", std::string(11, 'a') + ".ans", "disp", ""},
      // Only the last part is one name; a directory in the name is not.
      {".ANS", "sub/" + std::string(12, 'a') + ".ANS", "disp", ""},
      {".ANS", std::string("top\0.ANS", 8), "disp", kNul},
      {".ANS", "c:top10.ANS", "disp", kDriveLetter},
      // A DOS directory still stored is refused when it is asked.
      {".ANS", std::string(40, 'a'), "C:\\DISP", ""},
  };
  for (const Case& c : cases) {
    SettingsRecord settings;
    settings.display_ext.set(c.ext);
    settings.display_file_name.set(c.name);
    settings.display_dir.set(c.dir);
    EXPECT_EQ(FileNameRefusal(files, settings).value_or(""), c.why) << c.name;
  }
}

}  // namespace
}  // namespace tolvane
