// The display names a run could never put in place are refused before the
// run changes anything: a NUL byte, a scratch name or a scratch path past
// what the file system takes (here the fake's limits, set small).
#include "display/publisher.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fake_file_system.h"
#include "support/program_stop_of.h"

namespace tolvane {
namespace {

TEST(PublisherTest, DisplayNamesThatCannotBePublishedHereAreRefused) {
  struct Case {
    std::string dir;
    std::string name;
    std::string why;  // "" when the name can be published
  };
  // The board is /board; a name part takes 20 bytes, a path 40 with its
  // NUL. Each name ends in .BBS, so its duplicate (.asc) is as long.
  const Case cases[] = {
      {"disp", "top10.BBS", ""},
      {"disp", std::string("top\0.BBS", 8), "it holds a NUL byte"},
      {"", std::string(12, 'a') + ".BBS", ""},
      {"", std::string(13, 'a') + ".BBS",
       "the name of its scratch file would have 21 bytes, more than the 20 a name may have here"},
      {"disp", std::string(8, 'a') + ".BBS", ""},  // /board/disp/, 12 bytes, and .$$$: 28
      {"disp/sub/deeper", std::string(12, 'a') + ".BBS",
       "the full path of its scratch file would have 43 bytes, more than the 39 a path may have "
       "here"},
      {"/elsewhere/far/away", std::string(12, 'a') + ".BBS",
       "the full path of its scratch file would have 40 bytes, more than the 39 a path may have "
       "here"},
      {"/elsewhere/far/awa", std::string(12, 'a') + ".BBS", ""},
  };
  for (const Case& c : cases) {
    FakeFileSystem files;
    files.longest_name = 20;
    files.longest_path = 40;
    SettingsRecord settings;
    settings.display_ext.set(".BBS");
    settings.display_dir.set(c.dir);
    settings.display_file_name.set(c.name);
    const ProgramStop stop = StopOf([&] { RefuseUnpublishableDisplayNames(files, settings); });
    if (c.why.empty()) {
      EXPECT_EQ(stop.exit_code(), -1) << c.name << ": " << stop.report();
      continue;
    }
    EXPECT_EQ(stop.exit_code(), 13) << c.name;
    EXPECT_EQ(
        stop.report(),
        "tolvane: the display file name in SYSOP.DAT cannot be published here (" + c.why + ")")
        << c.name;
  }
}

}  // namespace
}  // namespace tolvane
