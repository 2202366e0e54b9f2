// A file service that hands every call to another: the base of the test
// layers that watch a run's changes (a hook that stops it, a recording of
// what a power cut may leave). Each overrides the calls it watches.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.h"

namespace tolvane {

class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

  std::unique_ptr<File> TryOpen(const std::string& name, OpenMode mode, int* error) override {
    return inner_.TryOpen(name, mode, error);
  }
  int TryRemove(const std::string& name) override { return inner_.TryRemove(name); }
  int TryRename(const std::string& from, const std::string& to) override {
    return inner_.TryRename(from, to);
  }
  int TryRenameNew(const std::string& from, const std::string& to) override {
    return inner_.TryRenameNew(from, to);
  }
  std::optional<FileFacts> Facts(const std::string& name, bool follow_links) override {
    return inner_.Facts(name, follow_links);
  }
  int TryResolveLink(const std::string& name, std::string* path) override {
    return inner_.TryResolveLink(name, path);
  }
  int TryMakeDirectory(const std::string& path) override { return inner_.TryMakeDirectory(path); }
  uint32_t RunUser() override { return inner_.RunUser(); }
  bool Exists(const std::string& name) override { return inner_.Exists(name); }
  bool IsDirectory(const std::string& name) override { return inner_.IsDirectory(name); }
  std::string CurrentDirectory() override { return inner_.CurrentDirectory(); }
  int TryChangeDirectory(const std::string& path) override {
    return inner_.TryChangeDirectory(path);
  }
  void SyncDirectory(const std::string& path) override { inner_.SyncDirectory(path); }
  int TryLock(const std::string& name, std::unique_ptr<FileLock>* lock) override {
    return inner_.TryLock(name, lock);
  }

 protected:
  FileSystem& inner_;
};

}  // namespace tolvane
