/*
 * Builds the new name by picking both letter-case spellings of the given extension, cutting each
 * out of the file name and appending the ASCII ending.
 */
#include "display/duplicate_name.h"

namespace tolvane {

namespace {

constexpr std::string_view kAsciiExtension = ".asc";

// Takes the first EXTENSION out of NAME unless it begins the name.
bool RemoveExtension(std::string& name, std::string_view extension) {
  size_t at = name.find(extension);
  if (at == std::string::npos || at == 0) return false;
  name.erase(at, extension.size());
  return true;
}

}  // namespace

std::string DeriveDuplicateName(std::string_view display_ext, std::string_view display_file_name) {
  std::string_view upper;
  std::string_view lower;
  if (display_ext == ".BBS") {
    upper = ".BBS";
    lower = ".bbs";
  } else if (display_ext == ".ANS") {
    upper = ".ANS";
    lower = ".ans";
  }
  std::string name(display_file_name);
  bool found = false;
  if (!upper.empty()) {
    found = RemoveExtension(name, upper);
    // The call stands before || so it runs even when the first form was found: a.BBS.bbs with
    // ".BBS" loses both and gives a.asc.
    found = RemoveExtension(name, lower) || found;
  }
  if (!found) name = display_file_name;
  return name + std::string(kAsciiExtension);
}

}  // namespace tolvane
