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

// Passes each call on with its arguments, and gives back the inner result and error as they are. A
// layer overrides the calls it watches and reaches the real file through the base method or
// inner_.
class ForwardingFile : public File {
 public:
  // INNER must not be null. The base is initialised first, so the name is read while INNER still
  // holds the file; only then is it moved.
  explicit ForwardingFile(std::unique_ptr<File> inner)
      : File(inner->name()), inner_(std::move(inner)) {}

  int TryReadAt(uint64_t offset, char* data, size_t n, size_t* read) override {
    return inner_->TryReadAt(offset, data, n, read);
  }
  int TryWriteAt(uint64_t offset, std::string_view data) override {
    return inner_->TryWriteAt(offset, data);
  }
  int TrySize(uint64_t* size) override { return inner_->TrySize(size); }
  int TryStamp(FileStamp* stamp) override { return inner_->TryStamp(stamp); }
  int TryTruncate(uint64_t size) override { return inner_->TryTruncate(size); }
  int TrySync() override { return inner_->TrySync(); }
  int TryStartWriteback(uint64_t offset, uint64_t length) override {
    return inner_->TryStartWriteback(offset, length);
  }
  int TryChangeOwner(uint32_t owner, uint32_t group) override {
    return inner_->TryChangeOwner(owner, group);
  }
  int TryChangeMode(uint32_t mode) override { return inner_->TryChangeMode(mode); }

 protected:
  std::unique_ptr<File> inner_;
};

// Calls go straight to the inner service, which makes its own internal calls on itself. A layer
// therefore sees what its caller asks for, not what the inner service does to carry it out.
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

  // The file comes back unwrapped. A layer that wants to see writes or syncs has to override this
  // and put its own ForwardingFile around the result.
  std::unique_ptr<File> TryOpen(const std::string& name, OpenMode mode, int* error) override {
    return inner_.TryOpen(name, mode, error);
  }
  int TryRemove(const std::string& name) override { return inner_.TryRemove(name); }
  int TryRename(const std::string& from, const std::string& to) override {
    return inner_.TryRename(from, to);
  }
  // A layer that watches renames has to override this along with TryRename: FakeFileSystem, for
  // one, finishes it with its own TryRename, which the layer does not see.
  int TryRenameNew(const std::string& from, const std::string& to) override {
    return inner_.TryRenameNew(from, to);
  }
  int TryFacts(const std::string& name, bool follow_links, FileFacts* facts) override {
    return inner_.TryFacts(name, follow_links, facts);
  }
  // Likewise separate from TryFacts, so overriding one does not catch calls to the other.
  int TryFactsNow(const std::string& name, bool follow_links, FileFacts* facts) override {
    return inner_.TryFactsNow(name, follow_links, facts);
  }
  int TryResolveLink(const std::string& name, std::string* path) override {
    return inner_.TryResolveLink(name, path);
  }
  int TryStamp(const std::string& name, FileStamp* stamp) override {
    return inner_.TryStamp(name, stamp);
  }
  int TryMakeDirectory(const std::string& path) override { return inner_.TryMakeDirectory(path); }
  uint32_t RunUser() override { return inner_.RunUser(); }
  bool MayUse(const std::string& name, bool write) override { return inner_.MayUse(name, write); }
  std::vector<std::string> Spellings(const std::string& name) override {
    return inner_.Spellings(name);
  }
  int TryFind(const std::string& name, bool* is_directory) override {
    return inner_.TryFind(name, is_directory);
  }
  int TryCurrentDirectory(std::string* path) override { return inner_.TryCurrentDirectory(path); }
  int TryChangeDirectory(const std::string& path) override {
    return inner_.TryChangeDirectory(path);
  }
  int TrySyncDirectory(const std::string& path) override { return inner_.TrySyncDirectory(path); }
  // The lock belongs to the caller and is the inner service's own object, so its release does not
  // pass through this layer.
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
  // Not owned: the inner service must outlive this layer.
  FileSystem& inner_;
};

}  // namespace tolvane
