// A file service that wraps another and calls a hook before and after
// every operation that changes a file or a directory: the tests stop a
// run there (as a power loss or kill -9 would) or let the title door
// append to its log in the middle of a run.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "support/forwarding_file_system.h"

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

class HookedFileSystem : public ForwardingFileSystem {
 public:
  using Hook = std::function<void(Change, const std::string& name)>;

  explicit HookedFileSystem(FileSystem& inner) : ForwardingFileSystem(inner) {}

  Hook before;
  Hook after;
  // Set by BEFORE for a write: only the sectors in front of the write's
  // middle reach the file, then PowerLoss is thrown, as a power loss can
  // tear a write.
  bool tear_this_write = false;

  std::unique_ptr<File> TryOpen(const std::string& name, OpenMode mode, int* error) override;
  int TryRemove(const std::string& name) override;
  int TryRename(const std::string& from, const std::string& to) override;
  int TryRenameNew(const std::string& from, const std::string& to) override;
  int TryMakeDirectory(const std::string& path) override;
  int TrySyncDirectory(const std::string& path) override;
  void Before(Change change, const std::string& name) {
    if (before) before(change, name);
  }
  void After(Change change, const std::string& name) {
    if (after) after(change, name);
  }
};

}  // namespace tolvane
