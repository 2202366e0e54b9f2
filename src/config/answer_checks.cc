#include "config/answer_checks.h"

#include <string>

#include "display/publisher.h"

namespace tolvane {

namespace {

// What ReplaceFile adds to a name for the scratch file it publishes from.
constexpr size_t kScratchSuffixLength = 4;  // ".$$$"

bool HoldsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// A Windows network path (\\server\share), which no file service here reaches.
bool HasUncPrefix(std::string_view directory) {
  return directory.size() >= 2 && directory[0] == '\\' && directory[1] == '\\';
}

}  // namespace

std::optional<std::string_view> DirectoryRefusal(std::string_view directory) {
  if (HasDriveLetter(directory)) {
    return "A drive letter (C:) cannot be used on this system: type a Linux path";
  }
  if (HasUncPrefix(directory)) {
    return "A \\\\server\\share path cannot be used on this system: give its mount point";
  }
  if (HoldsNul(directory)) return "A path cannot hold a NUL character: type it again";
  return std::nullopt;
}

std::optional<std::string_view> FileNameRefusal(FileSystem& files, const SettingsRecord& settings) {
  const PublishedNames names = PublishedNamesOf(settings);
  for (const std::string& name : {names.display_file, names.duplicate}) {
    // A name may carry a path of its own.
    if (std::optional<std::string_view> why = DirectoryRefusal(name)) return why;
    const std::string path = JoinPath(settings.display_dir.value(), name);
    if (HasDriveLetter(path)) continue;  // the directory's own refusal
    if (BaseName(path).size() + kScratchSuffixLength > files.LongestName(HoldingDirectory(path))) {
      return "That name is too long to publish on this system: give a shorter one";
    }
  }
  return std::nullopt;
}

}  // namespace tolvane
