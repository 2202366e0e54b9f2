/*
 * Wraps a file service and the files it opens, so that a hook runs around each change before it
 * reaches the inner service and after it. Opening a file returns a HookedFile that reports its
 * writes, truncations and syncs to the same HookedFileSystem. A hook that throws from Before keeps
 * the change from happening; one that throws from After leaves it done.
 */
#include "hooked_file_system.h"

namespace tolvane {

namespace {

constexpr uint64_t kSectorSize = 512;

class HookedFile : public ForwardingFile {
 public:
  // Holds a reference to the file system, which must outlive every file it opened.
  HookedFile(std::unique_ptr<File> inner, HookedFileSystem& fs)
      : ForwardingFile(std::move(inner)), fs_(fs) {}

  int TryWriteAt(uint64_t offset, std::string_view data) override {
    // Must come before the test of tear_this_write, because the hook called here is what sets it.
    fs_.Before(Change::kWrite, name());
    if (fs_.tear_this_write) {
      // A disk writes each 512-byte sector whole or not at all: the write
      // is torn at the last sector boundary in front of its middle, and
      // one that lies in a single sector does not reach the file at all.
      fs_.tear_this_write = false;
      // A write of 1000 bytes at offset 700 has its middle at 1200, so torn_at is 1024 and 324
      // bytes are written. One of 200 bytes at offset 100 gives torn_at 0, and nothing is written.
      const uint64_t torn_at = (offset + data.size() / 2) / kSectorSize * kSectorSize;
      if (torn_at > offset) inner_->WriteAt(offset, data.substr(0, torn_at - offset));
      throw PowerLoss{};
    }
    // A failed write returns its error without a call to After.
    if (int error = inner_->TryWriteAt(offset, data)) return error;
    fs_.After(Change::kWrite, name());
    return 0;
  }
  int TryTruncate(uint64_t size) override {
    fs_.Before(Change::kTruncate, name());
    if (int error = inner_->TryTruncate(size)) return error;
    fs_.After(Change::kTruncate, name());
    return 0;
  }
  int TrySync() override {
    fs_.Before(Change::kSync, name());
    if (int error = inner_->TrySync()) return error;
    fs_.After(Change::kSync, name());
    return 0;
  }

 private:
  HookedFileSystem& fs_;
};

}  // namespace

std::unique_ptr<File> HookedFileSystem::TryOpen(const std::string& name, OpenMode mode,
                                                int* error) {
  const bool creates = Creates(mode);
  if (creates) Before(Change::kCreate, name);
  std::unique_ptr<File> file = inner_.TryOpen(name, mode, error);
  // Runs even when the open failed, so the after hook for kCreate does not prove that the file
  // exists.
  if (creates) After(Change::kCreate, name);
  if (!file) return nullptr;
  return std::make_unique<HookedFile>(std::move(file), *this);
}

int HookedFileSystem::TryRemove(const std::string& name) {
  Before(Change::kRemove, name);
  int result = inner_.TryRemove(name);
  After(Change::kRemove, name);
  return result;
}

int HookedFileSystem::TryRename(const std::string& from, const std::string& to) {
  // The hook is given the old name only; a test waiting for a file to be replaced must look for
  // the name of its scratch file.
  Before(Change::kRename, from);
  int result = inner_.TryRename(from, to);
  After(Change::kRename, from);
  return result;
}

int HookedFileSystem::TryRenameNew(const std::string& from, const std::string& to) {
  Before(Change::kRename, from);
  int result = inner_.TryRenameNew(from, to);
  After(Change::kRename, from);
  return result;
}

int HookedFileSystem::TryMakeDirectory(const std::string& path) {
  Before(Change::kMakeDirectory, path);
  int result = inner_.TryMakeDirectory(path);
  After(Change::kMakeDirectory, path);
  return result;
}

int HookedFileSystem::TrySyncDirectory(const std::string& path) {
  Before(Change::kSyncDirectory, path);
  if (int error = inner_.TrySyncDirectory(path)) return error;
  After(Change::kSyncDirectory, path);
  return 0;
}

}  // namespace tolvane
