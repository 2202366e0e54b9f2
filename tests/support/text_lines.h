// Text lines of byte images for tests: as the platform's text reader gives
// them, and as a file written with CR LF line ends holds them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_file.h"
#include "support/fake_file_system.h"

namespace tolvane {

inline std::vector<std::string> ReadTextLines(const std::string& bytes) {
  FakeFileSystem fs;
  fs.Create("t.txt", bytes);
  auto file = fs.Open("t.txt", OpenMode::kRead);
  TextReader reader(*file);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  return lines;
}

// The lines of BYTES, each of which must end in CR LF.
inline std::vector<std::string> SplitCrLf(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  EXPECT_EQ(start, bytes.size()) << "the last line lacks its CR LF";
  return lines;
}

// LINES with CR LF after each, as the program writes text files.
inline std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

}  // namespace tolvane
