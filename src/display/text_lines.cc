/*
 * Moves whole text files between a File and a list of lines, and looks lines up by index without a
 * bounds failure.
 */
#include "display/text_lines.h"

#include "platform/text_file.h"

namespace tolvane {

const std::string& LineAt(const std::vector<std::string>& lines, size_t index) {
  // Static because a reference to it is returned; a plain local would be gone by then.
  static const std::string kEmpty;
  return index < lines.size() ? lines[index] : kEmpty;
}

std::vector<std::string> ReadLines(File& file) {
  TextReader reader(file);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  return lines;
}

void WriteLines(File& file, const std::vector<std::string>& lines) {
  TextWriter writer(file);
  for (const std::string& line : lines) writer.WriteLine(line);
  writer.Flush();
}

}  // namespace tolvane
