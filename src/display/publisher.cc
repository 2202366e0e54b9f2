/*
 * Settles the two names a run publishes, checks them against the file system and hands the
 * finished lines over for replacement. PublishedNamesOf is the common source of both names, so the
 * early checks judge the same names that are published later from the same settings. The Refuse
 * functions stop the run by throwing ProgramStop, and return quietly where no display type is set
 * or where a later step reports the trouble. CheckDisplayFileName, CheckDisplayDirectory and
 * Publish do that later reporting.
 */
#include "display/publisher.h"

#include <optional>
#include <utility>

#include "display/duplicate_name.h"
#include "display/text_lines.h"
#include "platform/ascii_case.h"
#include "platform/program_stop.h"
#include "store/board_files.h"

namespace tolvane {

namespace {

// The place words of a failure on PATH, saying why a DOS path fails here.
std::string Place(std::string doing, std::string_view path, int error) {
  doing.append(path);
  if (error == dos::kInvalidDrive && HasDriveLetter(path)) {
    doing.append(" (drive letters are not supported)");
  }
  return doing;
}

// A board file as the check sees it: its name and what stands there.
struct BoardFile {
  std::string name;
  std::optional<FileFacts> itself;    // a link as it is
  std::optional<FileFacts> followed;  // what a link leads to
};

}  // namespace

PublishedNames PublishedNamesOf(const SettingsRecord& settings) {
  std::string display_file = settings.display_file_name.value();
  // Derived before display_file is moved from below; after the move its text can no longer be
  // relied on.
  std::string duplicate = DeriveDuplicateName(settings.display_ext.value(), display_file);
  return {std::move(display_file), std::move(duplicate)};
}

void CheckDisplayFileName(std::string_view published_name) {
  if (BaseName(published_name).empty()) {
    throw ProgramStop::RuntimeError(dos::kFileNotFound,
                                    "creating the display file (DisplayFileName is empty)");
  }
}

void CheckDisplayDirectory(FileSystem& files, const std::string& directory) {
  if (directory.empty()) return;
  // The drive letter is tested first, so such a path is reported as a drive error and not as a
  // directory that was not found.
  const int error = HasDriveLetter(directory)      ? dos::kInvalidDrive
                    : files.IsDirectory(directory) ? 0
                                                   : dos::kPathNotFound;
  if (error) throw ProgramStop::RuntimeError(error, Place("finding directory ", directory, error));
}

void Publish(FileSystem& files, const std::vector<Publication>& publications) {
  std::vector<FileSystem::Replacement> replacements;
  for (const Publication& publication : publications) {
    if (HasDriveLetter(publication.path)) {
      throw ProgramStop::RuntimeError(dos::kInvalidDrive,
                                      Place("creating ", publication.path, dos::kInvalidDrive));
    }
    // Nothing is written yet. The writer holds a reference to the publication, so PUBLICATIONS
    // must stay alive until ReplaceFiles returns.
    replacements.push_back(
        {publication.path, [&publication](File& file) { WriteLines(file, publication.lines); }});
  }
  // Reached once every path has passed the drive check, so a bad second path leaves the first file
  // untouched as well.
  files.ReplaceFiles(replacements);
}

void RefuseUnpublishableDisplayNames(FileSystem& files, const SettingsRecord& settings) {
  const PublishedNames names = PublishedNamesOf(settings);
  if (!DisplayTypeOf(settings.display_ext.value()) || names.display_file.empty()) return;
  const std::string display_dir = settings.display_dir.value();
  for (const std::string& published : {names.display_file, names.duplicate}) {
    const std::string path = JoinPath(display_dir, published);
    std::string why;
    // The suffix adds four bytes and the limits are tried on the longer name: where a name may
    // have 255 bytes, one of 251 passes and one of 252 is refused.
    const std::string scratch = path + ".$$$";
    const size_t longest_name = files.LongestName(HoldingDirectory(path));
    // Where this is 4096, a full scratch path of 4095 bytes passes and one of 4096 is refused.
    const size_t longest_path = files.LongestPath(HoldingDirectory(path));
    const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\');
    // A relative path is measured with the current directory in front, so a deeply nested start
    // directory uses up part of the limit.
    const std::string full = absolute ? scratch : JoinPath(files.CurrentDirectory(), scratch);
    if (path.find('\0') != std::string::npos) {
      why = "it holds a NUL byte";
    } else if (BaseName(scratch).size() > longest_name) {
      why = "the name of its scratch file would have " + std::to_string(BaseName(scratch).size()) +
            " bytes, more than the " + std::to_string(longest_name) + " a name may have here";
    } else if (full.size() >= longest_path) {
      // The limit counts the NUL that ends a path.
      why = "the full path of its scratch file would have " + std::to_string(full.size()) +
            " bytes, more than the " + std::to_string(longest_path - 1) + " a path may have here";
    }
    if (!why.empty()) {
      throw ProgramStop::WithMessage(
          dos::kInvalidData,
          "tolvane: the display file name in SYSOP.DAT cannot be published here (" + why + ")");
    }
  }
}

namespace {

[[noreturn]] void RefuseOthersMayWrite(const std::string& name) {
  throw ProgramStop::WithMessage(dos::kAccessDenied, OthersMayWriteReport(name));
}

// Stops when others may write DIRECTORY or a directory on the way to it.
void RefuseDirectoryOthersMayWrite(FileSystem& files, const std::string& directory) {
  if (const std::optional<std::string> way = DirectoryOnTheWayOthersMayWrite(files, directory)) {
    RefuseOthersMayWrite(*way);
  }
  // The directory itself is judged after the way to it, with a link followed. One that has no
  // facts passes, so a missing directory is not reported here.
  const std::optional<FileFacts> facts = files.Facts(directory, true);
  if (facts && facts->is_directory && OthersMayWrite(*facts)) RefuseOthersMayWrite(directory);
}

}  // namespace

void RefuseDisplayDirectoryOthersMayWrite(FileSystem& files, const SettingsRecord& settings) {
  const std::string display_dir = settings.display_dir.value();
  if (files.RunUser() != 0 || !DisplayTypeOf(settings.display_ext.value()) ||
      HasDriveLetter(display_dir)) {
    return;
  }
  // SYSOP.DAT says where the run as root writes: whoever may write it
  // could point that anywhere.
  if (const std::optional<FileFacts> stored = files.Facts(kSettingsNameJobs, true);
      stored && OthersMayWrite(*stored)) {
    RefuseOthersMayWrite(kSettingsNameMessage);
  }
  const PublishedNames names = PublishedNamesOf(settings);
  std::string checked;  // the display file and its duplicate mostly share one
  for (const std::string& published : {names.display_file, names.duplicate}) {
    // An empty DisplayFileName is skipped, but its duplicate is still named ".asc", so the
    // directory is checked all the same.
    if (published.empty()) continue;
    const std::string directory = HoldingDirectory(JoinPath(display_dir, published));
    if (HasDriveLetter(directory) || directory == checked) continue;  // publishing reports a drive
    if (directory != ".") RefuseDirectoryOthersMayWrite(files, directory);
    checked = directory;
  }
}

void RefuseToPublishOverBoardFiles(FileSystem& files, const SettingsRecord& settings,
                                   const std::vector<std::string>& board_files) {
  const std::string display_dir = settings.display_dir.value();
  const PublishedNames names = PublishedNamesOf(settings);
  if (!DisplayTypeOf(settings.display_ext.value()) || names.display_file.empty() ||
      HasDriveLetter(display_dir) || (!display_dir.empty() && !files.IsDirectory(display_dir))) {
    return;
  }
  std::vector<BoardFile> board;
  board.reserve(board_files.size());
  for (const std::string& name : board_files) {
    // Both facts are kept because a board name may be a link: publishing onto the link matches the
    // first, publishing onto its target the second.
    board.push_back({name, files.Facts(name, false), files.Facts(name, true)});
  }
  const std::optional<FileFacts> board_directory = files.Facts(".", true);

  for (const std::string& published : {names.display_file, names.duplicate}) {
    const std::string path = JoinPath(display_dir, published);
    if (HasDriveLetter(path)) continue;  // publishing reports it
    const std::optional<FileFacts> lands_in = files.Facts(HoldingDirectory(path), true);
    // Compared by identity and not by spelling, so a DisplayDir that leads back here through ".."
    // still counts as the board directory.
    const bool in_board_directory =
        lands_in && board_directory && lands_in->SameFile(*board_directory);
    // Taken without following a link. Where nothing stands at the path there are no facts, and the
    // name test alone decides.
    const std::optional<FileFacts> there = files.Facts(path, false);
    for (const BoardFile& file : board) {
      // Catches a board file that does not exist yet and a name that differs in case: hello.bbs is
      // refused for a board file HELLO.BBS even where the file system keeps the two apart.
      const bool same_name =
          in_board_directory && EqualIgnoringAsciiCase(BaseName(path), file.name);
      // Catches a board file reached under another name or through another directory, which the
      // name test would miss.
      const bool same_file = there && ((file.itself && there->SameFile(*file.itself)) ||
                                       (file.followed && there->SameFile(*file.followed)));
      if (same_name || same_file) {
        throw ProgramStop::RuntimeError(
            dos::kAccessDenied, "publishing " + path + " (it would replace " + file.name +
                                    ", a file of the board; choose another display file name "
                                    "or directory)");
      }
    }
  }
}

}  // namespace tolvane
