#include "config/text_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane {
namespace {

TEST(ExtensionRuleTest, AppendsTheDisplayExtensionOnlyWithoutARecognisedForm) {
  struct Case {
    std::string name;
    std::string ext;
    std::string result;
  };
  const Case cases[] = {
      {"hello1", ".BBS", "hello1.BBS"},
      {"hello1", ".ANS", "hello1.ANS"},
      {"HELLO1.BBS", ".BBS", "HELLO1.BBS"},
      {"hello1.bbs", ".BBS", "hello1.bbs"},
      {"hello1.ans", ".BBS", "hello1.ans"},  // the other type's form stays too
      {"hello1.ANS", ".BBS", "hello1.ANS"},
      {"x.bbs.old", ".ANS", "x.bbs.old"},  // found anywhere in the name
      {"hello1.Bbs", ".BBS", "hello1.Bbs.BBS"},
      {"hello.txt", ".BBS", "hello.txt.BBS"},
      {"hello1", "", "hello1"},  // no display type: nothing appended
      {"hello1", ".ans", "hello1"},
      {"hello1", ".TXT", "hello1"},
      {std::string(253, 'a'), ".BBS", std::string(253, 'a') + ".B"},  // cut at 255
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplyExtensionRule(c.name, c.ext), c.result) << c.name << " with " << c.ext;
  }
}

}  // namespace
}  // namespace tolvane
