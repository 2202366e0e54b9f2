// In-memory file service for tests. Files are keyed by their case-folded
// absolute path, so every spelling reaches one file; each keeps the
// spelling it was created with. Open files share their bytes with the
// directory entry the way POSIX inodes do: a file renamed or deleted
// while open keeps its bytes for the holder.
//
// Set-up: Create(name, bytes), MakeDirectory(path). Inspection: Read(name),
// the public records of removals and renames. Faults: FailNext() makes the
// next matching operation fail with a DOS error number.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tolvane {

// NAME as the fake resolves it: an absolute path from CURRENT, with "\"
// and "/" both separating and "." and ".." taken out.
std::string AbsolutePath(const std::string& name, const std::string& current);

class FakeFileSystem : public FileSystem {
 public:
  enum class Op { kOpen, kCreate, kRead, kWrite, kSync, kRemove, kRename, kChangeDirectory };

  FakeFileSystem();

  std::unique_ptr<File> TryOpen(const std::string& name, OpenMode mode, int* error) override;
  int TryRemove(const std::string& name) override;
  int TryRename(const std::string& from, const std::string& to) override;
  bool Exists(const std::string& name) override;
  bool IsDirectory(const std::string& name) override;
  std::string CurrentDirectory() override { return cwd_; }
  int TryChangeDirectory(const std::string& path) override;
  void SyncDirectory(const std::string& path) override;
  std::unique_ptr<FileLock> TryLock(const std::string& name) override;

  void Create(const std::string& name, const std::string& bytes);
  void MakeDirectory(const std::string& path);
  // The bytes of a file; nullopt when it does not exist.
  std::optional<std::string> Read(const std::string& name) const;
  // The stored spelling of an existing file's last part.
  std::optional<std::string> Spelling(const std::string& name) const;
  // The base names of the files in a directory, as spelled.
  std::vector<std::string> List(const std::string& directory = "") const;

  // The next operation OP on a file whose base name matches NAME ignoring
  // case ("" for any) fails with ERROR. Read and write faults apply to
  // files already open, too.
  void FailNext(Op op, const std::string& name, int error);

  std::vector<std::string> removed;                          // as spelled by the caller
  std::vector<std::pair<std::string, std::string>> renamed;  // from, to
  bool lock_held_elsewhere = false;

  struct Node {
    std::string spelling;  // absolute path as created
    std::shared_ptr<std::string> bytes;
  };

  // Internal, used by the file objects.
  int TakeFault(Op op, const std::string& name);

 private:
  std::string Absolute(const std::string& name) const;

  std::string cwd_ = "/board";
  std::map<std::string, Node> files_;  // key: folded absolute path
  std::set<std::string> directories_;  // folded absolute paths
  struct Fault {
    Op op;
    std::string name;
    int error;
  };
  std::vector<Fault> faults_;
};

}  // namespace tolvane
