// The file steps of the display chain: the checks of the display file's
// name and directory, and publishing the finished lines.
//
// Publishing replaces the display file in one atomic rename of a synced
// scratch file (FileSystem::ReplaceFile), so callers of the board never
// find the bulletin missing or half-written, and a stop leaves the old
// file or the new one.
//
// A display file is published by its path, DisplayDir joined with its
// name; the current directory stays the start directory (the board
// directory) throughout. Before the run changes any file, the update job
// has the published names checked against the board's own files
// (RefuseToPublishOverBoardFiles).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "store/settings_record.h"

namespace tolvane {

// The names a run publishes with SETTINGS, each to be joined to DisplayDir:
// the display file's and its ASCII duplicate's (duplicate_name.h).
struct PublishedNames {
  std::string display_file;
  std::string duplicate;
};
PublishedNames PublishedNamesOf(const SettingsRecord& settings);

// Stops with DOS error 2 when PUBLISHED_NAME has no last part
// (DisplayFileName empty), before anything is read or published.
void CheckDisplayFileName(std::string_view published_name);

// Stops with DOS error 3 when DIRECTORY does not exist, with 15 when it
// has a drive letter. An empty DIRECTORY is the current one.
void CheckDisplayDirectory(FileSystem& files, const std::string& directory);

// A file to publish: its path and its lines.
struct Publication {
  std::string path;
  std::vector<std::string> lines;
};
// Replaces the file at each path with its lines, each ended by CR LF,
// together (FileSystem::ReplaceFiles): one flush carries them all. A path
// with a drive letter stops with DOS error 15 before any file is made.
void Publish(FileSystem& files, const std::vector<Publication>& publications);

// Stops with run-time error 5, naming the file, when a file published
// with SETTINGS (the display file or its duplicate) would replace a file
// of the board: one of BOARD_FILES (names in the current directory, the
// board directory). An existing file is matched by what it is (device
// and inode, a link followed), so no
// spelling, "." or ".." gets past it; a name that does not exist yet is
// matched ignoring case where the published file would land in the board
// directory. Does nothing when no display type is set, or when DisplayDir
// cannot be found (publishing reports that).
// Stops with exit code 5 and OthersMayWriteReport when a run as root
// would publish where users other than root could steer it (file_system.h):
// a SYSOP.DAT they may write, which says where the files go; a directory
// the files land in that they may write, where they could swap what the
// run writes; or a directory on the way to it that they may write, where
// they could put another directory or a link in the next one's place (in
// a sticky one, only where the next one is not root's). Does nothing for
// a run that is not root or without a display type; the board directory
// itself was checked when the run began, and a directory that cannot be
// found is left to publishing to report.
void RefuseDisplayDirectoryOthersMayWrite(FileSystem& files, const SettingsRecord& settings);

// Stops with exit code 13 when a file published with SETTINGS could never
// be put in place here: a name holding a NUL byte (which would end it
// early), or one whose scratch name (NAME.$$$) or whose scratch file's
// full path is longer than the file system takes. Does nothing when no
// display type is set or DisplayFileName is empty (publishing reports
// that).
void RefuseUnpublishableDisplayNames(FileSystem& files, const SettingsRecord& settings);

void RefuseToPublishOverBoardFiles(FileSystem& files, const SettingsRecord& settings,
                                   const std::vector<std::string>& board_files);

}  // namespace tolvane
