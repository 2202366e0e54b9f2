// The checks of the configuration program's answers that can never work
// on this system: a DOS path (a drive letter, a \\server share, a NUL),
// and a display file name too long for the file system it lands on. Each
// refusal is one line that says why; the question is then asked again.
// A display directory that does not exist yet is taken, with a note.
#pragma once

#include <optional>
#include <string_view>

#include "platform/file_system.h"
#include "store/settings_record.h"

namespace tolvane {

// Why DIRECTORY, a typed display directory, cannot be used here; nullopt
// when it can. Its existence is not judged.
std::optional<std::string_view> DirectoryRefusal(std::string_view directory);

// Why the display file SETTINGS name cannot be published; nullopt when
// it can. A name is refused for what DirectoryRefusal refuses too, since
// it may hold a path of its own. Both files a run publishes are judged (the display file and its
// ASCII duplicate), each by its scratch name (NAME.$$$) against the
// longest name that the file system of the directory it lands in takes.
std::optional<std::string_view> FileNameRefusal(FileSystem& files, const SettingsRecord& settings);

// The note for a display directory that does not exist (yet).
inline constexpr std::string_view kMissingDirectoryNote =
    "Note: that directory does not exist yet; create it before tolvane /U runs";

}  // namespace tolvane
