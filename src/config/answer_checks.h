// The checks of the configuration program's answers that can never work
// on this system: a DOS path (a drive letter, a \\server share, a NUL),
// and a display file name too long for the file system it lands on. Each
// refusal is one line that says why; the question is then asked again.
// A display directory that does not exist yet is taken, with a note. The
// two question loops below are the ones both the first configuration and
// the edit screen ask through; each screen puts the question and the
// refusal in its own place.
#pragma once

#include <functional>
#include <optional>
#include <string>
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

// What a screen does for a question loop: put the question and give back
// the typed line; say why an answer is refused; tell an empty answer.
using AskQuestion = std::function<std::string()>;
using ShowRefusalOf = std::function<void(std::string_view why)>;
using TellEmptyAnswer = std::function<void()>;

// Asks for the display file name until one can be published, and stores
// it into SETTINGS. An empty answer asks again; the display type's
// extension rule is applied to each name before FileNameRefusal judges
// it with the rest of SETTINGS, and a refused one is shown through REFUSE.
void AskUsableFileName(FileSystem& files, SettingsRecord& settings, const AskQuestion& ask,
                       const ShowRefusalOf& refuse);

// Asks for the display directory until one that DirectoryRefusal takes
// and that is not empty is typed, and returns it. A refused answer is
// shown through REFUSE, an empty one through EMPTY.
std::string AskUsableDirectory(const AskQuestion& ask, const ShowRefusalOf& refuse,
                               const TellEmptyAnswer& empty);

// The note for a display directory that does not exist (yet).
inline constexpr std::string_view kMissingDirectoryNote =
    "Note: that directory does not exist yet; create it before tolvane /U runs";

}  // namespace tolvane
