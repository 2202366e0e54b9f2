// A file service that wraps another and calls a hook before and after
// every operation that changes a file or a directory: the tests stop a
// run there (as a power loss or kill -9 would) or let the title door
// append to its log in the middle of a run.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace tolvane {

enum class Change {
  kCreate,
  kWrite,
  kTruncate,
  kSync,
  kRename,
  kRemove,
  kSyncDirectory,
  kMakeDirectory
};

// Thrown by a hook to stop a run dead; nothing in the program catches it.
struct PowerLoss {};

class HookedFileSystem : public FileSystem {
 public:
  using Hook = std::function<void(Change, const std::string& name)>;

  explicit HookedFileSystem(FileSystem& inner) : inner_(inner) {}

  Hook before;
  Hook after;
  // Set by BEFORE for a write: only the first half of the write reaches
  // the file, then PowerLoss is thrown, as a power loss can tear a write.
  bool tear_this_write = false;

  std::unique_ptr<File> TryOpen(const std::string& name, OpenMode mode, int* error) override;
  int TryRemove(const std::string& name) override;
  int TryRename(const std::string& from, const std::string& to) override;
  int TryRenameNew(const std::string& from, const std::string& to) override;
  std::optional<FileFacts> Facts(const std::string& name, bool follow_links) override {
    return inner_.Facts(name, follow_links);
  }
  int TryResolveLink(const std::string& name, std::string* path) override {
    return inner_.TryResolveLink(name, path);
  }
  int TryMakeDirectory(const std::string& path) override;
  uint32_t RunUser() override { return inner_.RunUser(); }
  bool Exists(const std::string& name) override { return inner_.Exists(name); }
  bool IsDirectory(const std::string& name) override { return inner_.IsDirectory(name); }
  std::string CurrentDirectory() override { return inner_.CurrentDirectory(); }
  int TryChangeDirectory(const std::string& path) override {
    return inner_.TryChangeDirectory(path);
  }
  void SyncDirectory(const std::string& path) override;
  int TryLock(const std::string& name, std::unique_ptr<FileLock>* lock) override {
    return inner_.TryLock(name, lock);
  }

  void Before(Change change, const std::string& name) {
    if (before) before(change, name);
  }
  void After(Change change, const std::string& name) {
    if (after) after(change, name);
  }

 private:
  FileSystem& inner_;
};

}  // namespace tolvane
