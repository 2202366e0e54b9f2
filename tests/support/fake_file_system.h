// In-memory file service for tests. Files are keyed by their case-folded
// absolute path, so every spelling reaches one file; each keeps the
// spelling it was created with. Open files share their bytes with the
// directory entry the way POSIX inodes do: a file renamed or deleted
// while open keeps its bytes for the holder.
//
// Links, owners and modes behave as on a POSIX file system, as far as the
// program relies on them: a symbolic link (the last part of a name only)
// is followed by opens and replaced by renames and scratch creations; a
// new file belongs to the run's user with mode 0644; a run that is not
// root may not give a file away, nor write a file without the write bit.
//
// Set-up: Create(name, bytes), MakeDirectory(path), MakeLink(name, target),
// MakeSpecial(name, kind) for a FIFO, a device or a socket, SetOwner,
// SetMode. Inspection: Read(name), Facts(name), the public records
// of removals and renames. Faults: FailNext() makes the next matching
// operation fail with a DOS error number.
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
  // kFind: the existence and directory tests; kFacts: what stands there.
  enum class Op {
    kOpen,
    kCreate,
    kRead,
    kWrite,
    kSync,
    kRemove,
    kRename,
    kChangeDirectory,
    kFind,
    kFacts
  };

  FakeFileSystem();

  std::unique_ptr<File> TryOpen(const std::string& name, OpenMode mode, int* error) override;
  int TryRemove(const std::string& name) override;
  int TryRename(const std::string& from, const std::string& to) override;
  int TryRenameNew(const std::string& from, const std::string& to) override;
  int TryFacts(const std::string& name, bool follow_links, FileFacts* facts) override;
  int TryResolveLink(const std::string& name, std::string* path) override;
  int TryStamp(const std::string& name, FileStamp* stamp) override;
  int TryMakeDirectory(const std::string& path) override;
  uint32_t RunUser() override { return run_user; }
  bool MayUse(const std::string& name, bool write) override;
  std::vector<std::string> Spellings(const std::string& name) override;
  int TryFind(const std::string& name, bool* is_directory) override;
  int TryCurrentDirectory(std::string* path) override {
    *path = cwd_;
    return 0;
  }
  int TryChangeDirectory(const std::string& path) override;
  int TrySyncDirectory(const std::string& path) override;
  int TryLock(const std::string& name, std::unique_ptr<FileLock>* lock) override;
  size_t LongestName(const std::string&) override { return longest_name; }
  size_t LongestPath(const std::string&) override { return longest_path; }

  // Files, directories and links made here belong to the run's user.
  void Create(const std::string& name, const std::string& bytes);
  void MakeDirectory(const std::string& path);
  // A symbolic link NAME that points to TARGET (relative to the link's
  // directory, or absolute), belonging to OWNER.
  void MakeLink(const std::string& name, const std::string& target,
                std::optional<uint32_t> owner = std::nullopt);
  // Something that is no regular file under NAME: a FIFO, a device or a
  // socket. Opens refuse it; an output written to it (kWriteOut) collects
  // in its bytes, as a stream's reader would see them.
  void MakeSpecial(const std::string& name, FileKind kind);
  // Owner and mode of what stands under NAME (a link itself, not followed;
  // SetMode takes a directory too).
  void SetOwner(const std::string& name, uint32_t owner, uint32_t group);
  void SetMode(const std::string& name, uint32_t mode);
  // The hard links the file under NAME has, as Facts tells them.
  void SetLinks(const std::string& name, uint64_t links);
  // The bytes of a file, a link followed; nullopt when it does not exist.
  std::optional<std::string> Read(const std::string& name) const;
  // The stored spelling of an existing file's last part.
  std::optional<std::string> Spelling(const std::string& name) const;
  // The base names of the files and links in a directory, as spelled.
  std::vector<std::string> List(const std::string& directory = "") const;

  // The next operation OP on a file whose base name matches NAME ignoring
  // case ("" for any) fails with ERROR. Read and write faults apply to
  // files already open, too.
  void FailNext(Op op, const std::string& name, int error);

  std::vector<std::string> removed;                          // as spelled by the caller
  std::vector<std::pair<std::string, std::string>> renamed;  // from, to
  bool lock_held_elsewhere = false;
  // Whether a lock this file service gave out is still held.
  bool lock_held() const { return *lock_held_; }
  uint32_t run_user = 1000;
  // What LongestName answers for every directory.
  size_t longest_name = kCommonLongestName;
  // What LongestPath answers for every directory.
  size_t longest_path = kCommonLongestPath;
  uint32_t run_group = 1000;
  // Every change of a file (its bytes, owner, mode or name) gives it the
  // change time change_time_base_ns + N, N counting the changes: no two
  // changes share a time, and all lie long before the fake clock's time
  // of day unless a test moves the base.
  int64_t change_time_base_ns = 0;

  // What a file, a directory or a link is, shared by its name and by the
  // open files, as an inode is.
  struct Inode {
    std::string bytes;
    std::optional<std::string> link;  // the absolute target of a link
    bool directory = false;
    FileKind kind = FileKind::kFile;  // of what is neither link nor directory
    uint64_t number = 0;
    uint32_t owner = 0;
    uint32_t group = 0;
    uint32_t mode = 0644;
    // The hard links it has, as a test sets them; renames and removals
    // here leave the number alone.
    uint64_t links = 1;
    int64_t change_time_ns = 0;
  };

  // Internal, used by the file objects.
  int TakeFault(Op op, const std::string& name);
  void Changed(Inode& inode) { inode.change_time_ns = change_time_base_ns + ++changes_; }

 private:
  struct Node {
    std::string spelling;  // absolute path as created
    std::shared_ptr<Inode> inode;
  };

  std::string Absolute(const std::string& name) const;
  std::shared_ptr<Inode> NewInode();
  // A new empty file under the folded KEY, spelled ABSOLUTE.
  std::shared_ptr<Inode> AddFile(const std::string& key, const std::string& absolute);
  // A new directory under the folded KEY.
  void AddDirectory(const std::string& key);
  // The node under the folded absolute KEY, links followed when FOLLOW.
  // *REFUSED is set when a link on the way may not be followed.
  const Node* Find(std::string key, bool follow, int* refused = nullptr) const;
  std::shared_ptr<Inode> DirectoryOf(const std::string& absolute) const;
  bool MayWrite(const Inode& inode) const;

  std::string cwd_ = "/board";
  std::map<std::string, Node> files_;                          // key: folded absolute path
  std::map<std::string, std::shared_ptr<Inode>> directories_;  // key: folded absolute path
  uint64_t next_inode_ = 1;
  int64_t changes_ = 0;
  struct Fault {
    Op op;
    std::string name;
    int error;
  };
  std::vector<Fault> faults_;
  std::shared_ptr<bool> lock_held_ = std::make_shared<bool>(false);
};

}  // namespace tolvane
