// The real file service on a POSIX file system, with the DOS-style
// case-insensitive name lookup described in file_system.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tolvane {

class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<File> TryOpen(const std::string& name, OpenMode mode, int* error) override;
  int TryRemove(const std::string& name) override;
  int TryRename(const std::string& from, const std::string& to) override;
  int TryRenameNew(const std::string& from, const std::string& to) override;
  std::optional<FileFacts> Facts(const std::string& name, bool follow_links) override;
  int TryResolveLink(const std::string& name, std::string* path) override;
  std::optional<FileStamp> Stamp(const std::string& name) override;
  int TryMakeDirectory(const std::string& path) override;
  uint32_t RunUser() override;
  bool MayUse(const std::string& name, bool write) override;
  std::vector<std::string> Spellings(const std::string& name) override;
  bool Exists(const std::string& name) override;
  bool IsDirectory(const std::string& name) override;
  std::string CurrentDirectory() override;
  int TryChangeDirectory(const std::string& path) override;
  void SyncDirectory(const std::string& path) override;
  int TryLock(const std::string& name, std::unique_ptr<FileLock>* lock) override;
  size_t LongestName(const std::string& directory) override;
  size_t LongestPath(const std::string& directory) override;
};

// Finds the on-disk path for NAME, each part matched ignoring case. The
// last part keeps the given spelling when no entry matches it. Returns the
// DOS error (3 for a missing directory part, 15 for a drive letter) on
// failure.
struct ResolvedPath {
  std::string path;
  bool exists = false;   // something is there, a link followed to its end
  bool present = false;  // something is there, a link that leads nowhere too
  int error = 0;
};
ResolvedPath ResolveCaseInsensitive(const std::string& name);

}  // namespace tolvane
