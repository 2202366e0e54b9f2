// The real file service on a POSIX file system, with the DOS-style
// case-insensitive name lookup described in file_system.h.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tolvane {

// What ResolveCaseInsensitive (below) finds.
struct ResolvedPath {
  std::string path;
  bool exists = false;   // something is there, a link followed to its end
  bool present = false;  // something is there, a link that leads nowhere too
  int error = 0;
};

// What a run has learned of the paths it looked at: what lstat told of
// each (and stat, where a link stands), and whether an access ACL stands
// on it. Until Keep, every question goes to the kernel. Once kept, each
// path is asked once, and the run's own creations, renames, removals and
// changes of owner or mode make the record forget what they touch, so
// that a repeated check costs no call. Only the checks ahead of an open
// ask it: an open still decides what it opens (O_NOFOLLOW, then fstat of
// what it got, which the record then holds for that name), a stamp, the
// look for the log's link and TryFactsNow are always asked anew. It holds
// no size for anyone to read: sizes are asked of open files.
class PathRecord {
 public:
  void Keep() { kept_ = true; }
  bool kept() const { return kept_; }
  // 0 with *ST, or the errno of the failed lookup.
  int Lstat(const std::string& path, struct stat* st);
  int Stat(const std::string& path, struct stat* st);
  bool AccessAcl(const std::string& path, bool follow_links);
  // PATH is the file ST describes (one the run has just made, or opened
  // without a link on the way: the fstat of what the open found).
  void Learn(const std::string& path, const struct stat& st);
  // The run changed what stands under PATH: whatever the record holds
  // under that last part, in any directory and any spelling, goes, and so
  // does every link's end.
  void Forget(const std::string& path);
  void ForgetAll() { entries_.clear(); }

 private:
  struct Entry {
    int lstat_error = 0;
    struct stat lstat_result {};
    bool followed_known = false;
    int stat_error = 0;
    struct stat stat_result {};
    std::optional<bool> acl[2];  // by follow_links
  };
  Entry& Learned(const std::string& path);

  bool kept_ = false;
  std::map<std::string, Entry> entries_;
};

// The entries of the directories a run has looked into, read once each:
// a name not there under its own spelling is looked up in the listing
// instead of in a new read of the directory. The run's own creations,
// renames and removals keep it current. What another process did since
// shows too: a spelling the listing names is checked to be still there,
// and where the listing names none, the directory's change time and
// identity say whether anything changed since it was read (then it is
// read again). A name is always looked for under its own spelling too,
// so what the listing can miss is only another spelling made by another
// process within the clock tick of the directory's last change (a file
// system keeps its times in ticks), until the directory changes again.
// The lookups stay the same from run to run, as the crash suite needs. A name the listing lacks is
// always looked for with stat under its own spelling first. Trusted for
// the run (PosixFileSystem::KeepRunRecord), a listing is read once a run
// and not compared with the directory again: another spelling that
// another process makes meanwhile is not seen until the next run.
class DirectoryListings {
 public:
  // The entries of DIR ("" for the current directory), read when not yet
  // known or when FRESH and the directory changed since; nullptr when DIR
  // cannot be read.
  const std::vector<std::string>* Of(const std::string& dir, bool fresh = false);
  // With the run's record kept, a listing is read once a run: the run's
  // own changes keep it current, and a name it lacks is still looked for
  // under its own spelling.
  void TrustForTheRun() { trusted_ = true; }
  void Forget(const std::string& dir) { listings_.erase(dir); }
  void ForgetAll() { listings_.clear(); }
  // PATH, a path the run made or removed, as ResolveCaseInsensitive
  // spells it: the listing of its directory takes the change, and the
  // directory's new stamp.
  void Added(const std::string& path);
  void Removed(const std::string& path);

 private:
  struct Stamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t changed_ns = 0;  // the directory's modification time
    bool operator==(const Stamp&) const = default;
  };
  struct Listing {
    Stamp stamp;
    std::vector<std::string> entries;
  };
  std::optional<Stamp> StampOf(const std::string& dir) const;
  bool trusted_ = false;
  std::map<std::string, Listing> listings_;
};

class PosixFileSystem : public FileSystem {
 public:
  PosixFileSystem() : record_(std::make_shared<PathRecord>()) {}
  // From here on the service keeps the run's record of what it looked at
  // (PathRecord), and reads each directory once; called again, it begins
  // them anew. For a run that does its work and ends: not for one that
  // waits on a person, who may change the board meanwhile.
  void KeepRunRecord() {
    run_user_.reset();
    longest_names_.clear();
    record_->ForgetAll();
    record_->Keep();
    listings_.ForgetAll();
    listings_.TrustForTheRun();
  }

  std::unique_ptr<File> TryOpen(const std::string& name, OpenMode mode, int* error) override;
  int TryRemove(const std::string& name) override;
  int TryRename(const std::string& from, const std::string& to) override;
  int TryRenameNew(const std::string& from, const std::string& to) override;
  int TryFacts(const std::string& name, bool follow_links, FileFacts* facts) override;
  int TryFactsNow(const std::string& name, bool follow_links, FileFacts* facts) override;
  int TryResolveLink(const std::string& name, std::string* path) override;
  int TryStamp(const std::string& name, FileStamp* stamp) override;
  int TryMakeDirectory(const std::string& path) override;
  uint32_t RunUser() override;
  bool MayUse(const std::string& name, bool write) override;
  std::vector<std::string> Spellings(const std::string& name) override;
  int TryFind(const std::string& name, bool* is_directory) override;
  int TryCurrentDirectory(std::string* path) override;
  int TryChangeDirectory(const std::string& path) override;
  int TrySyncDirectory(const std::string& path) override;
  int TryLock(const std::string& name, std::unique_ptr<FileLock>* lock) override;
  size_t LongestName(const std::string& directory) override;
  size_t LongestPath(const std::string& directory) override;

 private:
  ResolvedPath Resolve(const std::string& name);
  // TryFacts, or with NOW TryFactsNow.
  int FactsOfName(const std::string& name, bool follow_links, bool now, FileFacts* facts);

  // Shared with the open files, whose changes of owner and mode it forgets.
  std::shared_ptr<PathRecord> record_;
  DirectoryListings listings_;
  std::optional<uint32_t> run_user_;             // once the record is kept
  std::map<std::string, size_t> longest_names_;  // by directory, the same
};

// Finds the on-disk path for NAME, each part matched ignoring case. The
// last part keeps the given spelling when no entry matches it. Returns the
// DOS error (3 for a missing directory part, 15 for a drive letter) on
// failure. LISTINGS, when given, serve the lookups of the parts not found
// under their own spelling; RECORD, when given, the lookups of paths.
ResolvedPath ResolveCaseInsensitive(const std::string& name, DirectoryListings* listings = nullptr,
                                    PathRecord* record = nullptr);

}  // namespace tolvane
