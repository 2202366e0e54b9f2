// The lines that the platform's text reader gives for a byte image, for
// tests that compare other readers or writers with it.
#pragma once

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

}  // namespace tolvane
