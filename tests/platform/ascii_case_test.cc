#include "platform/ascii_case.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(AsciiCaseTest, ChangesOnlyTheLettersAToZ) {
  EXPECT_EQ(AsciiUpperCased("sysop jones"), "SYSOP JONES");
  EXPECT_EQ(AsciiUpperCased("o'brien-2{z}@`"), "O'BRIEN-2{Z}@`");
  EXPECT_EQ(AsciiLowerCased("TOLVANE.DAT[Z]"), "tolvane.dat[z]");
  // CP437 letters above 127 (\x82 is e acute, \x84 a diaeresis, \x90 E
  // acute) stay, whatever the locale says about those bytes.
  EXPECT_EQ(AsciiUpperCased("ren\x82 \x84x"), "REN\x82 \x84X");
  EXPECT_EQ(AsciiLowerCased("\x90T\x8E"), "\x90t\x8E");
  EXPECT_EQ(AsciiUpperCased(""), "");
}

TEST(AsciiCaseTest, NamesEqualIgnoringCaseOnlyByTheirAsciiLetters) {
  EXPECT_TRUE(EqualIgnoringAsciiCase("Tolvane.Dat", "TOLVANE.DAT"));
  EXPECT_TRUE(EqualIgnoringAsciiCase("", ""));
  EXPECT_FALSE(EqualIgnoringAsciiCase("TOLVANE.DAT", "TOLVANE.DA"));
  EXPECT_FALSE(EqualIgnoringAsciiCase("caf\x82", "CAF\x90"));  // e acute and E acute differ
  EXPECT_FALSE(EqualIgnoringAsciiCase("[", "{"));              // 0x5B and 0x7B are no letters
}

}  // namespace
}  // namespace tolvane
