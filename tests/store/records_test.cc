/*
 * Checks that SettingsRecord and PosterRecord encode to fixed layouts of 1134 and 259 bytes. Text
 * fields are a length byte followed by characters, and the two-byte numbers put the low byte
 * first. The tests set fields, call Encode() and compare slices at literal offsets, so a field
 * that moves or changes size breaks them.
 */
#include <gtest/gtest.h>

#include "store/poster_record.h"
#include "store/settings_record.h"

namespace tolvane {
namespace {

TEST(SettingsRecordTest, FieldsSitAtTheirOffsets) {
  SettingsRecord record;
  record.last_run_date.set("12/25/1996");
  record.reset_days = -2;
  record.day_counter = 258;
  record.display_ext.set(".BBS");
  record.display_file_name.set("hello1.bbs");
  record.display_dir.set("C:\\Wildcat\\disp");
  record.excluded_names[0].set("SYSOP");
  record.excluded_names[4].set("LOCAL");
  record.created_flag = 1;
  const std::string bytes = record.Encode();
  ASSERT_EQ(bytes.size(), 1134u);
  // The literal is split because the digits 1 and 2 after \x0A would otherwise be read as part of
  // the hex escape.
  EXPECT_EQ(bytes.substr(0, 11),
            "\x0A"
            "12/25/1996");
  // -2 is 0xFFFE and 258 is 0x0102, each stored low byte first.
  EXPECT_EQ(bytes.substr(256, 4), std::string("\xFE\xFF\x02\x01", 4));
  EXPECT_EQ(bytes.substr(260, 5), "\x04.BBS");
  EXPECT_EQ(bytes.substr(516, 11), "\x0Ahello1.bbs");
  EXPECT_EQ(bytes.substr(772, 1), "\x0F");
  EXPECT_EQ(bytes.substr(1028, 6), "\x05SYSOP");
  // Each name takes 21 bytes, so entry 4 starts at 1028 + 4 * 21 = 1112 and the flag follows at
  // 1133.
  EXPECT_EQ(bytes.substr(1112, 6), "\x05LOCAL");
  EXPECT_EQ(bytes[1133], 1);
  EXPECT_EQ(SettingsRecord::Decode(bytes).Encode(), bytes);
}

TEST(SettingsRecordTest, BytesBehindAShorterValueStayAndAreNotRead) {
  std::string bytes(1134, '\0');
  bytes.replace(516, 11, "\x0Ahello1.bbs");
  SettingsRecord record = SettingsRecord::Decode(bytes);
  record.display_file_name.set("a.bbs");
  const std::string stored = record.Encode();
  // Only the length and the first five characters are overwritten; "1.bbs" remains from
  // "hello1.bbs".
  EXPECT_EQ(stored.substr(516, 11),
            "\x05"
            "a.bbs1.bbs");
  EXPECT_EQ(SettingsRecord::Decode(stored).display_file_name.value(), "a.bbs");
}

TEST(SettingsRecordTest, ValuesAreCutAtTheirCapacity) {
  SettingsRecord record;
  record.excluded_names[0].set("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  record.display_dir.set(std::string(300, 'd'));
  EXPECT_EQ(record.excluded_names[0].value(), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(record.display_dir.value().size(), 255u);
  // A length byte beyond the capacity reads as the whole field.
  std::string bytes = record.Encode();
  bytes[1028] = static_cast<char>(255);
  EXPECT_EQ(SettingsRecord::Decode(bytes).excluded_names[0].value().size(), 20u);
}

TEST(PosterRecordTest, LayoutAndSaturatingCounts) {
  PosterRecord record;
  record.name.set("JOHN DOE");
  record.post_count = -1;
  record.end_flag = 0;
  const std::string bytes = record.Encode();
  ASSERT_EQ(bytes.size(), 259u);
  EXPECT_EQ(bytes.substr(0, 9), "\x08JOHN DOE");
  // The explicit length keeps the zero byte, which would otherwise end the literal.
  EXPECT_EQ(bytes.substr(256, 3), std::string("\xFF\xFF\x00", 3));
  EXPECT_EQ(AddCounts(32766, 1), 32767);
  EXPECT_EQ(AddCounts(32767, 1), 32767);
  EXPECT_EQ(AddCounts(-32768, -1), -32768);
  EXPECT_EQ(AddCounts(-5, 1), -4);
}

}  // namespace
}  // namespace tolvane
