// The door kit's control-file reader on arbitrary bytes: every line of
// the file and every word as a switch or a number, with the settings
// kept within their widths.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "door/control_file.h"
#include "memory_file.h"
#include "platform/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  tolvane::MemoryFile file(bytes);
  tolvane::TextReader reader(file);
  tolvane::DoorSettings settings;
  std::vector<std::string> parameters;
  while (!reader.AtEnd()) {
    std::string line = reader.ReadLine();
    parameters.push_back(line);
    tolvane::ReadKitNumber(line);
    if (tolvane::ApplyControlLine(line, settings) ==
        tolvane::ControlLineResult::kInvalidParameter) {
      break;
    }
  }
  tolvane::FinishControlFile(settings);
  tolvane::ApplyKitSwitches(parameters, settings);
  std::string name = tolvane::ControlFileName(parameters.empty() ? "DOOR.CTL" : parameters[0],
                                              settings.control_file_suffix);
  if (settings.sysop_first_name.size() > tolvane::kSysopNameWidth ||
      settings.sysop_last_name.size() > tolvane::kSysopNameWidth ||
      settings.bbs_name.size() > tolvane::kBbsNameWidth ||
      settings.pause_code.size() > tolvane::kControlWordWidth ||
      settings.control_file_suffix.size() > 2) {
    std::abort();
  }
  return 0;
}
