// The text-line reader on arbitrary bytes, against the proof model's own
// reading of the DOS rules: the same lines, in order, and a writer's lines
// read back as written.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "memory_file.h"
#include "platform/text_file.h"
#include "proof/update_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  tolvane::MemoryFile file(bytes);
  tolvane::TextReader reader(file);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) {
    lines.push_back(reader.ReadLine());
    if (reader.Offset() > size) std::abort();
  }
  if (!reader.ReadLine().empty()) std::abort();  // past the end: empty lines
  if (lines != tolvane::proof::ReadDosLines(bytes)) std::abort();

  // What the writer writes, the reader gives back.
  tolvane::MemoryFile out("");
  tolvane::TextWriter writer(out);
  for (const std::string& line : lines) writer.WriteLine(line);
  writer.Flush();
  tolvane::TextReader again(out);
  for (const std::string& line : lines) {
    bool plain = line.find_first_of(std::string("\r\n\x1A", 3)) == std::string::npos;
    std::string back = again.ReadLine();
    if (plain && back != line) std::abort();
    if (!plain) break;
  }
  return 0;
}
