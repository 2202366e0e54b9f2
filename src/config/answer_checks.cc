/*
 * Checks a typed directory or file name and asks again until the answer can be used. The two
 * refusal functions return the message to show, or nullopt when they find nothing against the
 * answer; the two Ask functions loop around them and leave asking and showing to callbacks. A file
 * name is judged within a copy of the settings, since the names to be published are worked out
 * from the whole record.
 */
#include "config/answer_checks.h"

#include <string>

#include "config/text_rules.h"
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

// The views returned point at string literals, so they stay valid after the call. Emptiness is not
// refused here; AskUsableDirectory tests for it itself.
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
    // Only the last part of the path counts, and the scratch name must fit as well. With a limit
    // of 255, a name of 251 bytes passes and one of 252 is refused.
    if (BaseName(path).size() + kScratchSuffixLength > files.LongestName(HoldingDirectory(path))) {
      return "That name is too long to publish on this system: give a shorter one";
    }
  }
  return std::nullopt;
}

void AskUsableFileName(FileSystem& files, SettingsRecord& settings, const AskQuestion& ask,
                       const ShowRefusalOf& refuse) {
  for (;;) {
    const std::string name = ask();
    // An empty answer is asked again without a message.
    if (name.empty()) continue;
    SettingsRecord candidate = settings;
    // The extension rule runs before the check, so the name is judged in the form in which it
    // would be stored. A refused name changes only the copy.
    candidate.display_file_name.set(ApplyExtensionRule(name, candidate.display_ext.value()));
    const std::optional<std::string_view> why = FileNameRefusal(files, candidate);
    if (!why) {
      settings.display_file_name = candidate.display_file_name;
      return;
    }
    refuse(*why);
  }
}

std::string AskUsableDirectory(const AskQuestion& ask, const ShowRefusalOf& refuse,
                               const TellEmptyAnswer& empty) {
  for (;;) {
    std::string directory = ask();
    if (const std::optional<std::string_view> why = DirectoryRefusal(directory)) {
      refuse(*why);
      continue;
    }
    if (!directory.empty()) return directory;
    // An empty answer has its own callback, then the question comes again; there is no limit on
    // the number of tries.
    empty();
  }
}

}  // namespace tolvane
