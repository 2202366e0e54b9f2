/*
 * Fixes the line format of text files in both directions against a fake file system. Reading
 * accepts CR LF, a lone LF or a lone CR as a line end, stops at byte 0x1A and cuts long lines,
 * while writing ends lines with CR LF only.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_file_system.h"
#include "support/text_lines.h"

namespace tolvane {
namespace {

TEST(TextReaderTest, LineRules) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::string long_line(300, 'x');
  // A line of 300 bytes is cut to 255 and the other 45 are skipped, not given as a line of their
  // own. The case with a zero byte passes its length, since the literal would otherwise end at
  // that byte.
  const std::vector<Case> cases = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},        // lone LF ends a line
      {"a\rb\r", {"a", "b"}},        // bare CR ends a line
      {"a\r\r\nb", {"a", "", "b"}},  // CR, then CR LF
      {"a\n\r\nb", {"a", "", "b"}},
      {"\r\n\r\n", {"", ""}},
      {"a\x1A"
       "b\r\n",
       {"a"}},  // 0x1A ends the file
      {"\x1A"
       "abc",
       {}},
      {long_line + "\r\nz", {std::string(255, 'x'), "z"}},
      {std::string("\0\xAF\xFF", 3) + "\r\n", {std::string("\0\xAF\xFF", 3)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadTextLines(c.bytes), c.lines) << "input: " << c.bytes;
  }
}

TEST(TextReaderTest, ReadsPastTheEndGiveEmptyLinesAndOffsetsFollowTheLines) {
  FakeFileSystem fs;
  fs.Create("t.txt", "ab\r\ncd\nef");
  auto file = fs.Open("t.txt", OpenMode::kRead);
  TextReader reader(*file);
  EXPECT_EQ(reader.ReadLine(), "ab");
  // The offset counts the bytes of the line end too: "ab" with CR LF takes 4, and "cd" with a lone
  // LF takes 3 more, which gives 7.
  EXPECT_EQ(reader.Offset(), 4u);
  EXPECT_EQ(reader.ReadLine(), "cd");
  EXPECT_EQ(reader.Offset(), 7u);
  EXPECT_EQ(reader.ReadLine(), "ef");
  EXPECT_TRUE(reader.AtEnd());
  // A read past the end looks just like an empty line, so only AtEnd tells the two apart.
  EXPECT_EQ(reader.ReadLine(), "");
  EXPECT_EQ(reader.ReadLine(), "");
}

TEST(TextReaderTest, LongFilesCrossBufferBoundaries) {
  std::string bytes;
  // This makes about 229,000 bytes with line lengths that vary, so line ends do not fall at
  // regular offsets.
  for (int i = 0; i < 20000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  std::vector<std::string> lines = ReadTextLines(bytes);
  ASSERT_EQ(lines.size(), 20000u);
  EXPECT_EQ(lines[12345], "line 12345");
}

TEST(TextWriterTest, EveryLineEndsWithCrLf) {
  FakeFileSystem fs;
  auto file = fs.Open("out.txt", OpenMode::kCreate);
  TextWriter writer(*file);
  writer.WriteLine("one");
  // Write adds no line end, so this joins the next WriteLine to form "two".
  writer.Write("tw");
  writer.WriteLine("o");
  writer.WriteLine("");
  writer.Flush();
  EXPECT_EQ(*fs.Read("OUT.TXT"), "one\r\ntwo\r\n\r\n");
}

}  // namespace
}  // namespace tolvane
