// A file service and a file that hand every call to another: the base of
// the test layers that watch a run's changes (a hook that stops it, a
// recording of what a power cut may leave). Each overrides the calls it
// watches.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace tolvane {

class ForwardingFile : public File {
 public:
  explicit ForwardingFile(std::unique_ptr<File> inner)
      : File(inner->name()), inner_(std::move(inner)) {}

  size_t ReadAt(uint64_t offset, char* data, size_t n) override {
    return inner_->ReadAt(offset, data, n);
  }
  void WriteAt(uint64_t offset, std::string_view data) override { inner_->WriteAt(offset, data); }
  uint64_t Size() override { return inner_->Size(); }
  void Truncate(uint64_t size) override { inner_->Truncate(size); }
  void Sync() override { inner_->Sync(); }
  int TryChangeOwner(uint32_t owner, uint32_t group) override {
    return inner_->TryChangeOwner(owner, group);
  }
  void ChangeMode(uint32_t mode) override { inner_->ChangeMode(mode); }

 protected:
  std::unique_ptr<File> inner_;
};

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
  int TryFacts(const std::string& name, bool follow_links, FileFacts* facts) override {
    return inner_.TryFacts(name, follow_links, facts);
  }
  int TryResolveLink(const std::string& name, std::string* path) override {
    return inner_.TryResolveLink(name, path);
  }
  std::optional<FileStamp> Stamp(const std::string& name) override { return inner_.Stamp(name); }
  int TryMakeDirectory(const std::string& path) override { return inner_.TryMakeDirectory(path); }
  uint32_t RunUser() override { return inner_.RunUser(); }
  bool MayUse(const std::string& name, bool write) override { return inner_.MayUse(name, write); }
  std::vector<std::string> Spellings(const std::string& name) override {
    return inner_.Spellings(name);
  }
  int TryFind(const std::string& name, bool* is_directory) override {
    return inner_.TryFind(name, is_directory);
  }
  std::string CurrentDirectory() override { return inner_.CurrentDirectory(); }
  int TryChangeDirectory(const std::string& path) override {
    return inner_.TryChangeDirectory(path);
  }
  void SyncDirectory(const std::string& path) override { inner_.SyncDirectory(path); }
  int TryLock(const std::string& name, std::unique_ptr<FileLock>* lock) override {
    return inner_.TryLock(name, lock);
  }
  size_t LongestName(const std::string& directory) override {
    return inner_.LongestName(directory);
  }
  size_t LongestPath(const std::string& directory) override {
    return inner_.LongestPath(directory);
  }

 protected:
  FileSystem& inner_;
};

}  // namespace tolvane
