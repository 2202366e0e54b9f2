// The text a page of --html shows, for tests that look for words in it:
// the cells' characters with the markup taken out, the escapes left as
// they are.
#pragma once

#include <regex>
#include <string>

namespace tolvane {

inline std::string PageText(const std::string& page) {
  static const std::regex kMarkup("<[^>]*>");
  return std::regex_replace(page, kMarkup, "");
}

}  // namespace tolvane
