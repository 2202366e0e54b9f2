/*
 * Builds the duplicate's name by cutting the type's extension out of the display file's name and
 * putting the ASCII kind's at the end.
 */
#include "display/duplicate_name.h"

#include <optional>

#include "store/display_kinds.h"

namespace tolvane {

namespace {

// Takes the first EXTENSION out of NAME unless it begins the name.
bool RemoveExtension(std::string& name, std::string_view extension) {
  size_t at = name.find(extension);
  // A match at 0 is left in, so a name that is nothing but the extension keeps its text: ".bbs"
  // gives ".bbs.asc".
  if (at == std::string::npos || at == 0) return false;
  name.erase(at, extension.size());
  return true;
}

}  // namespace

// With ".BBS", "hello.BBS.bbs" loses one form in each pass and gives "hello.asc".
std::string DeriveDuplicateName(std::string_view display_ext, std::string_view display_file_name) {
  std::string name(display_file_name);
  bool found = false;
  if (const std::optional<DisplayType> type = DisplayTypeOf(display_ext)) {
    found = RemoveExtension(name, FactsOf(*type).display_ext);
    found = RemoveExtension(name, FactsOf(*type).lower_ext) || found;
  }
  if (!found) name = display_file_name;
  return name + std::string(FactsOf(DisplayKind::kAscii).lower_ext);
}

}  // namespace tolvane
