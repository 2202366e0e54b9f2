#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/dos_error.h"
#include "platform/posix_file_facts.h"
#include "platform/program_stop.h"

namespace tolvane {

namespace {

bool PathExists(PathRecord& record, const std::string& path, bool* is_directory = nullptr) {
  struct stat st;
  if (record.Stat(path, &st) != 0) return false;
  if (is_directory) *is_directory = S_ISDIR(st.st_mode);
  return true;
}

bool PathPresent(PathRecord& record, const std::string& path) {
  struct stat st;
  return record.Lstat(path, &st) == 0;
}

// 0, or 5 when this run may not follow LINK, the link at PATH.
int LinkRuleFor(PathRecord& record, const std::string& path, const struct stat& link) {
  struct stat directory;
  if (record.Stat(HoldingDirectory(path), &directory) != 0) return dos::kAccessDenied;
  return MayFollowLink(geteuid(), FactsOf(link), FactsOf(directory)) ? 0 : dos::kAccessDenied;
}

std::string Joined(const std::string& dir, const std::string& part) {
  return dir.empty() ? part : (dir == "/" ? "/" + part : dir + "/" + part);
}

// The entry of ENTRIES matching PART ignoring case, the first in byte order.
std::optional<std::string> Match(const std::vector<std::string>& entries, const std::string& part) {
  std::optional<std::string> best;
  for (const std::string& entry : entries) {
    if (EqualIgnoringAsciiCase(entry, part) && (!best || entry < *best)) best = entry;
  }
  return best;
}

std::vector<std::string> ReadDirectory(const std::string& dir, bool* readable) {
  std::vector<std::string> entries;
  DIR* handle = opendir(dir.empty() ? "." : dir.c_str());
  *readable = handle != nullptr;
  if (!handle) return entries;
  while (dirent* entry = readdir(handle)) {
    const std::string_view name(entry->d_name);
    if (name != "." && name != "..") entries.emplace_back(name);
  }
  closedir(handle);
  return entries;
}

// The entry of DIR spelled like PART ignoring case, with what the lookup
// learned of it on the way, so that the caller need not ask again.
struct FoundEntry {
  std::optional<std::string> name;  // nullopt: no spelling is there
  bool exists = false;              // stat (a link followed) found it ...
  bool is_directory = false;        // ... and this is what it is
  bool exists_known = false;        // the two above are known
  bool present = false;             // something stands under the name
  bool present_known = false;
};

// Whether PART has one ASCII letter at most, so that no spelling but
// PART and *OTHER (that letter in the other case; nullopt without one)
// can match it.
bool FewSpellings(const std::string& part, std::optional<std::string>* other) {
  other->reset();
  for (size_t i = 0; i < part.size(); ++i) {
    const char c = part[i];
    const bool upper = c >= 'A' && c <= 'Z';
    if (!upper && !(c >= 'a' && c <= 'z')) continue;
    if (*other) return false;
    *other = part;
    (**other)[i] = static_cast<char>(upper ? c - 'A' + 'a' : c - 'a' + 'A');
  }
  return true;
}

// The exact spelling first, then the first match in byte order. With
// EXACT_MISSING the caller knows that the exact spelling is not there.
FoundEntry FindEntry(const std::string& dir, const std::string& part, DirectoryListings* listings,
                     PathRecord& record, bool exact_missing) {
  FoundEntry found;
  if (!exact_missing) {
    struct stat st;
    if (record.Stat(Joined(dir, part), &st) == 0) {
      found.name = part;
      found.exists = found.exists_known = found.present = found.present_known = true;
      found.is_directory = S_ISDIR(st.st_mode);
      return found;
    }
  }
  // A part with one letter at most has two spellings at most: the other
  // one, if any, is looked for as such, without the directory's listing.
  std::optional<std::string> other;
  if (FewSpellings(part, &other)) {
    struct stat st;
    if (other && record.Lstat(Joined(dir, *other), &st) == 0) {
      found.name = other;
      found.present = found.present_known = true;
      if (!S_ISLNK(st.st_mode)) {
        found.exists = found.exists_known = true;
        found.is_directory = S_ISDIR(st.st_mode);
      }
    } else if (exact_missing) {
      found.exists = false;
      found.exists_known = true;
    }
    return found;
  }
  if (!listings) {
    bool readable = false;
    found.name = Match(ReadDirectory(dir, &readable), part);
    return found;
  }
  // A spelling another process has taken away since the listing was
  // read, or none where the directory changed since: it is read again.
  const std::vector<std::string>* entries = listings->Of(dir);
  if (!entries) return found;
  std::optional<std::string> best = Match(*entries, part);
  if (best) {
    struct stat st;
    if (record.Lstat(Joined(dir, *best), &st) == 0) {
      found.name = best;
      found.present = found.present_known = true;
      if (!S_ISLNK(st.st_mode)) {
        found.exists = found.exists_known = true;
        found.is_directory = S_ISDIR(st.st_mode);
      }
      return found;
    }
    listings->Forget(dir);
  }
  entries = listings->Of(dir, true);
  if (!entries) return found;
  found.name = Match(*entries, part);
  // The exact spelling is not there (stat said so), and no other is: a
  // link that leads nowhere may still stand under it.
  if (!found.name && exact_missing) {
    found.exists = false;
    found.exists_known = true;
  }
  return found;
}

// Reads errno, so it must run before any other call that could change it.
int Error(FileOperation operation) { return DosErrorFromErrno(errno, operation); }

// The error of a failed open with O_NOFOLLOW, where ELOOP means a link
// stands under the name.
int NoFollowOpenError() {
  return errno == ELOOP ? dos::kAccessDenied : Error(FileOperation::kOpen);
}

bool SameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens the file that stands at PATH with FLAGS, a link followed only
// under the link rule, the check and the open one step: a link is only
// followed once it has been looked at, and the file opened must be the
// one that link leads to, the link itself still standing there
// afterwards. A name swapped meanwhile is looked at again, a few times.
// Returns the descriptor, or -1 with the DOS error in *ERROR; *FOLLOWED_LINK
// tells whether a link was followed to it.
int OpenAsItStands(PathRecord& record, const std::string& path, int flags, int* error,
                   bool* followed_link) {
  constexpr int kLooks = 8;
  *followed_link = false;
  for (int look = 0; look < kLooks; ++look) {
    const int fd = open(path.c_str(), flags | O_NOFOLLOW, 0666);
    if (fd >= 0) return fd;
    if (errno != ELOOP) {
      *error = Error(FileOperation::kOpen);
      return -1;
    }
    struct stat link;
    if (lstat(path.c_str(), &link) != 0) {
      *error = Error(FileOperation::kOpen);
      return -1;
    }
    if (!S_ISLNK(link.st_mode)) continue;  // a link no longer: look again
    if (int refused = LinkRuleFor(record, path, link)) {
      *error = refused;
      return -1;
    }
    const int followed = open(path.c_str(), flags, 0666);
    if (followed < 0) {
      *error = Error(FileOperation::kOpen);
      return -1;
    }
    struct stat opened, still, end;
    if (fstat(followed, &opened) == 0 && lstat(path.c_str(), &still) == 0 &&
        SameInode(still, link) && stat(path.c_str(), &end) == 0 && SameInode(end, opened)) {
      *followed_link = true;
      return followed;
    }
    close(followed);
  }
  *error = dos::kAccessDenied;
  return -1;
}

class PosixFile : public File {
 public:
  // A STREAM (a FIFO, a terminal, a character device) has no offsets: it
  // is written in order, and has nothing to sync.
  // RECORD forgets PATH when the file's owner or mode changes.
  PosixFile(std::string name, int fd, bool stream, std::shared_ptr<PathRecord> record,
            std::string path)
      : File(std::move(name)),
        fd_(fd),
        stream_(stream),
        record_(std::move(record)),
        path_(std::move(path)) {}
  ~PosixFile() override { close(fd_); }

  int TryReadAt(uint64_t offset, char* data, size_t n, size_t* read) override {
    for (;;) {
      ssize_t got = pread(fd_, data, n, static_cast<off_t>(offset));
      if (got >= 0) {
        *read = static_cast<size_t>(got);
        return 0;
      }
      if (errno != EINTR) return Error(FileOperation::kRead);
    }
  }

  int TryWriteAt(uint64_t offset, std::string_view data) override {
    while (!data.empty()) {
      ssize_t put = stream_ ? write(fd_, data.data(), data.size())
                            : pwrite(fd_, data.data(), data.size(), static_cast<off_t>(offset));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        if (put == 0) errno = ENOSPC;
        return Error(FileOperation::kWrite);
      }
      data.remove_prefix(static_cast<size_t>(put));
      offset += static_cast<uint64_t>(put);
    }
    return 0;
  }

  int TrySize(uint64_t* size) override {
    struct stat st;
    if (fstat(fd_, &st) != 0) return Error(FileOperation::kRead);
    *size = static_cast<uint64_t>(st.st_size);
    return 0;
  }

  int TryStamp(FileStamp* stamp) override {
    struct stat st;
    if (fstat(fd_, &st) != 0) return Error(FileOperation::kOther);
    *stamp =
        FileStamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                  static_cast<uint64_t>(st.st_size),
                  static_cast<int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec};
    return 0;
  }

  int TryChangeOwner(uint32_t owner, uint32_t group) override {
    record_->Forget(path_);
    if (fchown(fd_, static_cast<uid_t>(owner), static_cast<gid_t>(group)) == 0) return 0;
    return Error(FileOperation::kOther);
  }

  int TryChangeMode(uint32_t mode) override {
    record_->Forget(path_);
    if (fchmod(fd_, static_cast<mode_t>(mode)) != 0) return Error(FileOperation::kOther);
    return 0;
  }

  int TryTruncate(uint64_t size) override {
    if (ftruncate(fd_, static_cast<off_t>(size)) != 0) return Error(FileOperation::kWrite);
    return 0;
  }

  int TrySync() override {
    if (!stream_ && fsync(fd_) != 0) return Error(FileOperation::kWrite);
    return 0;
  }

  int TryStartWriteback([[maybe_unused]] uint64_t offset,
                        [[maybe_unused]] uint64_t length) override {
#if defined(__linux__)
    // The write only: the wait and the durability are the fsync's.
    if (!stream_ && sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(length),
                                    SYNC_FILE_RANGE_WRITE) != 0) {
      // A kernel, a file system or a filter that has no such call leaves
      // the whole write to the fsync; a failed write is the run's error.
      if (errno == ENOSYS || errno == EINVAL || errno == ESPIPE || errno == EOPNOTSUPP) return 0;
      return Error(FileOperation::kWrite);
    }
#endif
    return 0;
  }

 private:
  int fd_;
  bool stream_;
  std::shared_ptr<PathRecord> record_;
  std::string path_;
};

// Holding this object means holding the lock: closing the descriptor gives up the flock taken in
// TryLock.
class PosixFileLock : public FileLock {
 public:
  explicit PosixFileLock(int fd) : fd_(fd) {}
  ~PosixFileLock() override { close(fd_); }

 private:
  int fd_;
};

}  // namespace

namespace {

int64_t Nanoseconds(const timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

PathRecord::Entry& PathRecord::Learned(const std::string& path) {
  auto [found, added] = entries_.try_emplace(path);
  Entry& entry = found->second;
  if (!added) return entry;
  entry.lstat_error = lstat(path.c_str(), &entry.lstat_result) == 0 ? 0 : errno;
  // What lstat cannot tell apart from stat: all but a link's end.
  if (entry.lstat_error != 0 || !S_ISLNK(entry.lstat_result.st_mode)) {
    entry.followed_known = true;
    entry.stat_error = entry.lstat_error;
    entry.stat_result = entry.lstat_result;
  }
  return entry;
}

namespace {

int Answer(int error, const struct stat& result, struct stat* st) {
  if (error != 0) {
    errno = error;
    return error;
  }
  *st = result;
  return 0;
}

}  // namespace

int PathRecord::Lstat(const std::string& path, struct stat* st) {
  if (!kept_) return lstat(path.c_str(), st) == 0 ? 0 : errno;
  const Entry& entry = Learned(path);
  return Answer(entry.lstat_error, entry.lstat_result, st);
}

int PathRecord::Stat(const std::string& path, struct stat* st) {
  if (!kept_) return stat(path.c_str(), st) == 0 ? 0 : errno;
  Entry& entry = Learned(path);
  if (!entry.followed_known) {
    entry.stat_error = stat(path.c_str(), &entry.stat_result) == 0 ? 0 : errno;
    entry.followed_known = true;
  }
  return Answer(entry.stat_error, entry.stat_result, st);
}

// Asked only where the group bits may write, since only then can the
// ACL's named entries write.
bool PathRecord::AccessAcl(const std::string& path, bool follow_links) {
  constexpr const char* kAccessAcl = "system.posix_acl_access";
  const auto ask = [&](bool follow) {
    return (follow ? getxattr(path.c_str(), kAccessAcl, nullptr, 0)
                   : lgetxattr(path.c_str(), kAccessAcl, nullptr, 0)) >= 0;
  };
  if (!kept_) return ask(follow_links);
  Entry& entry = Learned(path);
  std::optional<bool>& known = entry.acl[follow_links ? 1 : 0];
  if (!known) {
    known = ask(follow_links);
    // Not a link: the two questions are one.
    if (entry.lstat_error == 0 && !S_ISLNK(entry.lstat_result.st_mode)) {
      entry.acl[follow_links ? 0 : 1] = known;
    }
  }
  return *known;
}

void PathRecord::Learn(const std::string& path, const struct stat& st) {
  if (!kept_) return;
  Entry& entry = entries_[path];
  entry = Entry{};
  entry.lstat_result = entry.stat_result = st;
  entry.followed_known = true;
}

void PathRecord::Forget(const std::string& path) {
  const std::string part = BaseName(path);
  std::erase_if(entries_, [&](const auto& item) {
    const Entry& entry = item.second;
    return EqualIgnoringAsciiCase(BaseName(item.first), part) ||
           (entry.lstat_error == 0 && S_ISLNK(entry.lstat_result.st_mode));
  });
}

std::optional<DirectoryListings::Stamp> DirectoryListings::StampOf(const std::string& dir) const {
  if (trusted_) return Stamp{};  // never compared: the listing is the run's
  struct stat st;
  if (stat(dir.empty() ? "." : dir.c_str(), &st) != 0) return std::nullopt;
  return Stamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
               Nanoseconds(st.st_mtim)};
}

const std::vector<std::string>* DirectoryListings::Of(const std::string& dir, bool fresh) {
  auto found = listings_.find(dir);
  if (found != listings_.end() && fresh && !trusted_ && StampOf(dir) != found->second.stamp) {
    listings_.erase(found);
    found = listings_.end();
  }
  if (found == listings_.end()) {
    // The stamp first: a change while the directory is read shows as one.
    const std::optional<Stamp> stamp = StampOf(dir);
    bool readable = false;
    std::vector<std::string> entries = ReadDirectory(dir, &readable);
    if (!stamp || !readable) return nullptr;
    found = listings_.emplace(dir, Listing{*stamp, std::move(entries)}).first;
  }
  return &found->second.entries;
}

void DirectoryListings::Added(const std::string& path) {
  auto found = listings_.find(DirectoryPart(path));
  if (found == listings_.end()) return;
  const std::string name = BaseName(path);
  std::vector<std::string>& entries = found->second.entries;
  if (std::find(entries.begin(), entries.end(), name) == entries.end()) entries.push_back(name);
  if (const std::optional<Stamp> stamp = StampOf(found->first)) {
    found->second.stamp = *stamp;
  } else {
    listings_.erase(found);
  }
}

void DirectoryListings::Removed(const std::string& path) {
  auto found = listings_.find(DirectoryPart(path));
  if (found == listings_.end()) return;
  std::vector<std::string>& entries = found->second.entries;
  entries.erase(std::remove(entries.begin(), entries.end(), BaseName(path)), entries.end());
  if (const std::optional<Stamp> stamp = StampOf(found->first)) {
    found->second.stamp = *stamp;
  } else {
    listings_.erase(found);
  }
}

ResolvedPath ResolveCaseInsensitive(const std::string& name, DirectoryListings* listings,
                                    PathRecord* given_record) {
  PathRecord each_time;
  PathRecord& record = given_record ? *given_record : each_time;
  ResolvedPath result;
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  if (HasDriveLetter(path)) {
    result.error = dos::kInvalidDrive;
    return result;
  }
  if (path.empty()) {
    result.error = dos::kFileNotFound;
    return result;
  }
  bool is_directory = false;
  if (PathExists(record, path, &is_directory)) {
    result.path = path;
    result.exists = true;
    result.present = true;
    return result;
  }
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  std::string current = path[0] == '/' ? "/" : "";
  size_t first = 0;
  if (parts.size() > 1) {
    // Where the directory part stands as spelled, the walk would take
    // the exact spelling at every step (a path that resolves has every
    // step a directory): one stat tells what a stat a step would.
    std::string parent = current;
    for (size_t i = 0; i + 1 < parts.size(); ++i) parent = Joined(parent, parts[i]);
    bool parent_is_directory = false;
    if (PathExists(record, parent, &parent_is_directory) && parent_is_directory) {
      current = parent;
      first = parts.size() - 1;
    }
  }
  FoundEntry entry;
  for (size_t i = first; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    bool last = i + 1 == parts.size();
    if (part == "." || part == "..") {
      entry = FoundEntry{};
      entry.name = part;
    } else {
      // The whole path as given was looked for above.
      entry = FindEntry(current, part, listings, record, last && Joined(current, part) == path);
    }
    if (!entry.name) {
      if (!last) {
        result.error = dos::kPathNotFound;
        return result;
      }
      entry.name = part;
    }
    current = Joined(current, *entry.name);
    if (!last) {
      if (!entry.exists_known) entry.exists = PathExists(record, current, &entry.is_directory);
      if (!entry.exists || !entry.is_directory) {
        result.error = dos::kPathNotFound;
        return result;
      }
    }
  }
  result.path = current;
  result.exists = entry.exists_known ? entry.exists : PathExists(record, current);
  result.present =
      result.exists || (entry.present_known ? entry.present : PathPresent(record, current));
  return result;
}

ResolvedPath PosixFileSystem::Resolve(const std::string& name) {
  return ResolveCaseInsensitive(name, &listings_, record_.get());
}

std::unique_ptr<File> PosixFileSystem::TryOpen(const std::string& name, OpenMode mode, int* error) {
  ResolvedPath resolved = Resolve(name);
  if (resolved.error) {
    *error = resolved.error;
    return nullptr;
  }
  // Never waited on: a FIFO or a device answers at once, and is refused
  // below. An output's FIFO waits for its reader, as a redirection does.
  int flags = O_CLOEXEC | O_NOCTTY | (mode == OpenMode::kWriteOut ? 0 : O_NONBLOCK);
  switch (mode) {
    case OpenMode::kRead:
      flags |= O_RDONLY;
      break;
    case OpenMode::kReadWrite:
      flags |= O_RDWR;
      break;
    case OpenMode::kCreate:
      flags |= O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW;
      break;
    case OpenMode::kCreateNew:
      // Only what stands under the name itself goes: unlink never follows
      // a link. A directory stays, and the exclusive create refuses it.
      if (resolved.present && unlink(resolved.path.c_str()) != 0 && errno != ENOENT &&
          errno != EISDIR && errno != EPERM) {
        *error = Error(FileOperation::kOther);
        return nullptr;
      }
      flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
      break;
    case OpenMode::kAppend:
      // pwrite on an O_APPEND file appends whatever offset it is given.
      flags |= O_RDWR | O_APPEND;
      break;
    case OpenMode::kWriteOut:
      // Emptied only once it is known to be the file meant (below).
      flags |= O_WRONLY;
      break;
  }
  // A created file never goes through a link (O_NOFOLLOW above); a file
  // opened as it stands may, within the link rule.
  int fd = -1;
  bool followed_link = false;
  if (Creates(mode)) {
    record_->Forget(resolved.path);  // the unlink above too
    fd = open(resolved.path.c_str(), flags, 0666);
    // Nothing stood there when the record looked, maybe long before:
    // what another process put there since goes as a stale one would
    // have; only what appears after this unlink stops the run.
    if (fd < 0 && errno == EEXIST && mode == OpenMode::kCreateNew && !resolved.present &&
        record_->kept()) {
      if (unlink(resolved.path.c_str()) == 0) {
        fd = open(resolved.path.c_str(), flags, 0666);
      } else {
        errno = EEXIST;
      }
    }
    if (fd < 0) {
      *error = NoFollowOpenError();
      // kCreateNew may have removed what stood there.
      listings_.Forget(DirectoryPart(resolved.path));
    } else {
      listings_.Added(resolved.path);
    }
  } else {
    fd = OpenAsItStands(*record_, resolved.path, flags, error, &followed_link);
  }
  // What the open found decides, and what a report of its failure tells
  // is asked anew.
  if (fd < 0) {
    record_->Forget(resolved.path);
    return nullptr;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    *error = Error(FileOperation::kOpen);
    close(fd);
    return nullptr;
  }
  // What the name holds now, as the open found it: the checks ahead of a
  // change of the file (its links, its owner) see another process's
  // change up to here, not what the run looked at long before.
  if (!followed_link) record_->Learn(resolved.path, st);
  const bool stream = mode == OpenMode::kWriteOut && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode));
  if (!S_ISREG(st.st_mode) && !stream) {
    record_->Forget(resolved.path);
    close(fd);
    *error = dos::kAccessDenied;
    return nullptr;
  }
  // O_NONBLOCK stays: what is left open here is a regular file (or an
  // output's stream, opened without it), and reads and writes of a
  // regular file never wait on it.
  if (mode == OpenMode::kWriteOut && !stream && ftruncate(fd, 0) != 0) {
    *error = Error(FileOperation::kWrite);
    close(fd);
    return nullptr;
  }
  return std::make_unique<PosixFile>(name, fd, stream, record_, resolved.path);
}

int PosixFileSystem::TryRemove(const std::string& name) {
  ResolvedPath resolved = Resolve(name);
  if (resolved.error) return resolved.error;
  if (!resolved.present) return dos::kFileNotFound;
  record_->Forget(resolved.path);
  if (unlink(resolved.path.c_str()) != 0) return Error(FileOperation::kOther);
  listings_.Removed(resolved.path);
  return 0;
}

namespace {

// The paths of a rename's two names; 0 or the DOS error.
int ResolveRename(const std::string& from, const std::string& to, ResolvedPath* source,
                  ResolvedPath* target, DirectoryListings* listings, PathRecord* record) {
  *source = ResolveCaseInsensitive(from, listings, record);
  if (source->error) return source->error;
  if (!source->present) return dos::kFileNotFound;
  *target = ResolveCaseInsensitive(to, listings, record);
  return target->error;
}

}  // namespace

int PosixFileSystem::TryRename(const std::string& from, const std::string& to) {
  ResolvedPath source, target;
  if (int error = ResolveRename(from, to, &source, &target, &listings_, record_.get()))
    return error;
  record_->Forget(source.path);
  record_->Forget(target.path);
  if (rename(source.path.c_str(), target.path.c_str()) != 0) return Error(FileOperation::kOther);
  listings_.Removed(source.path);
  listings_.Added(target.path);
  return 0;
}

int PosixFileSystem::TryRenameNew(const std::string& from, const std::string& to) {
  ResolvedPath source, target;
  if (int error = ResolveRename(from, to, &source, &target, &listings_, record_.get()))
    return error;
  if (target.present) return dos::kFileExists;
  // The listings and the record learn of the new name whichever way it is made.
  record_->Forget(source.path);
  record_->Forget(target.path);
  listings_.Removed(source.path);
  listings_.Added(target.path);
  if (renameat2(AT_FDCWD, source.path.c_str(), AT_FDCWD, target.path.c_str(), RENAME_NOREPLACE) ==
      0) {
    return 0;
  }
  listings_.Forget(DirectoryPart(source.path));
  listings_.Forget(DirectoryPart(target.path));
  if (errno == EEXIST) return dos::kFileExists;
  if (errno != EINVAL && errno != ENOSYS) return Error(FileOperation::kOther);
  // A file system without the exclusive rename: a hard link is made
  // exclusively just as well, then the old name goes.
  if (link(source.path.c_str(), target.path.c_str()) != 0) {
    return errno == EEXIST ? dos::kFileExists : Error(FileOperation::kOther);
  }
  if (unlink(source.path.c_str()) != 0) return Error(FileOperation::kOther);
  return 0;
}

int PosixFileSystem::TryResolveLink(const std::string& name, std::string* path) {
  ResolvedPath resolved = Resolve(name);
  if (resolved.error) return resolved.error;
  // Asked anew, not of the record: where the log written anew is put
  // together and renamed follows from it, and a link may have come since
  // the run first looked.
  struct stat st;
  if (lstat(resolved.path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
    *path = name;
    return 0;
  }
  if (int refused = LinkRuleFor(*record_, resolved.path, st)) return refused;
  char* real = realpath(resolved.path.c_str(), nullptr);
  if (!real) return Error(FileOperation::kOpen);
  *path = real;
  free(real);
  // The end found must be the checked link's: a link swapped in while it
  // was followed is refused, as an open refuses one (OpenAsItStands).
  struct stat still;
  if (lstat(resolved.path.c_str(), &still) != 0 || !SameInode(still, st)) {
    return dos::kAccessDenied;
  }
  return 0;
}

int PosixFileSystem::TryStamp(const std::string& name, FileStamp* stamp) {
  ResolvedPath resolved = Resolve(name);
  if (resolved.error) return resolved.error;
  struct statx st;
  if (statx(AT_FDCWD, resolved.path.c_str(), AT_STATX_SYNC_AS_STAT,
            STATX_TYPE | STATX_INO | STATX_SIZE | STATX_CTIME, &st) != 0) {
    if (errno == ENOENT) return dos::kFileNotFound;
    if (errno == ENOTDIR) return dos::kPathNotFound;
    return Error(FileOperation::kOther);
  }
  stamp->device = makedev(st.stx_dev_major, st.stx_dev_minor);
  stamp->inode = st.stx_ino;
  stamp->size = st.stx_size;
  stamp->change_time_ns =
      static_cast<int64_t>(st.stx_ctime.tv_sec) * 1'000'000'000 + st.stx_ctime.tv_nsec;
  return 0;
}

int PosixFileSystem::TryMakeDirectory(const std::string& path) {
  ResolvedPath resolved = Resolve(path);
  if (resolved.error) return resolved.error;
  // A new directory changes its parent's links too.
  record_->ForgetAll();
  if (mkdir(resolved.path.c_str(), 0777) != 0) return Error(FileOperation::kOther);
  listings_.Added(resolved.path);
  return 0;
}

namespace {

// Whether PATH is there: false only when it is not (DOS error 2 or 3);
// any other failure of the test stops with its error, naming NAME.
// 0 when something stands at PATH, with *IS_DIRECTORY (when given) set;
// else the DOS error of its stat.
int StatPath(PathRecord& record, const std::string& path, bool* is_directory) {
  struct stat st;
  if (record.Stat(path, &st) != 0) return Error(FileOperation::kOpen);
  if (is_directory) *is_directory = S_ISDIR(st.st_mode);
  return 0;
}

// The DOS error of a lookup of NAME that found no directory on the way:
// 3, unless the lookup was refused on the way (a directory that this user
// may not search or read), which a stat of the path as given tells.
int LookupError(PathRecord& record, const std::string& name) {
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  const int error = StatPath(record, path, nullptr);
  return error == 0 || error == dos::kFileNotFound ? dos::kPathNotFound : error;
}

}  // namespace

int PosixFileSystem::TryFacts(const std::string& name, bool follow_links, FileFacts* facts) {
  return FactsOfName(name, follow_links, false, facts);
}

int PosixFileSystem::TryFactsNow(const std::string& name, bool follow_links, FileFacts* facts) {
  return FactsOfName(name, follow_links, true, facts);
}

int PosixFileSystem::FactsOfName(const std::string& name, bool follow_links, bool now,
                                 FileFacts* facts) {
  const ResolvedPath resolved = Resolve(name);
  if (resolved.error == dos::kPathNotFound) return LookupError(*record_, name);
  // An empty name, a drive letter: nothing is there.
  if (resolved.error == dos::kInvalidDrive) return dos::kFileNotFound;
  if (resolved.error) return resolved.error;
  struct stat st;
  int result = 0;
  if (now) {
    result = (follow_links ? stat(resolved.path.c_str(), &st) : lstat(resolved.path.c_str(), &st));
  } else {
    result = follow_links ? record_->Stat(resolved.path, &st) : record_->Lstat(resolved.path, &st);
  }
  if (result != 0) return Error(FileOperation::kOpen);
  *facts = FactsOf(st);
  if ((st.st_mode & S_IWGRP) != 0) {
    facts->access_acl = record_->AccessAcl(resolved.path, follow_links);
  }
  return 0;
}

int PosixFileSystem::TryFind(const std::string& name, bool* is_directory) {
  const ResolvedPath resolved = Resolve(name);
  if (resolved.error == dos::kPathNotFound) return LookupError(*record_, name);
  // An empty name, a drive letter: nothing is there.
  if (resolved.error == dos::kInvalidDrive) return dos::kFileNotFound;
  if (resolved.error) return resolved.error;
  return StatPath(*record_, resolved.path, is_directory);
}

size_t PosixFileSystem::LongestName(const std::string& directory) {
  ResolvedPath resolved = Resolve(directory.empty() ? "." : directory);
  if (resolved.error || !resolved.exists) return kCommonLongestName;
  if (record_->kept()) {
    if (auto known = longest_names_.find(resolved.path); known != longest_names_.end()) {
      return known->second;
    }
  }
  const long limit = pathconf(resolved.path.c_str(), _PC_NAME_MAX);
  const size_t longest = limit > 0 ? static_cast<size_t>(limit) : kCommonLongestName;
  if (record_->kept()) longest_names_[resolved.path] = longest;
  return longest;
}

size_t PosixFileSystem::LongestPath(const std::string& directory) {
  ResolvedPath resolved = Resolve(directory.empty() ? "." : directory);
  if (resolved.error || !resolved.exists) return kCommonLongestPath;
  const long limit = pathconf(resolved.path.c_str(), _PC_PATH_MAX);
  return limit > 0 ? static_cast<size_t>(limit) : kCommonLongestPath;
}

int PosixFileSystem::TryCurrentDirectory(std::string* path) {
  std::vector<char> buffer(4096);
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) return Error(FileOperation::kOther);
    buffer.resize(buffer.size() * 2);
  }
  *path = buffer.data();
  return 0;
}

int PosixFileSystem::TryChangeDirectory(const std::string& path) {
  ResolvedPath resolved = Resolve(path);
  if (resolved.error) return resolved.error;
  if (!resolved.exists) return dos::kPathNotFound;
  if (chdir(resolved.path.c_str()) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? dos::kPathNotFound : Error(FileOperation::kOther);
  }
  // Relative directories name other places now.
  listings_.ForgetAll();
  record_->ForgetAll();
  return 0;
}

int PosixFileSystem::TrySyncDirectory(const std::string& path) {
  ResolvedPath resolved = Resolve(path.empty() ? "." : path);
  if (resolved.error) return resolved.error;
  int fd = open(resolved.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Error(FileOperation::kOpen);
  int result = fsync(fd);
  int saved = errno;
  close(fd);
  if (result != 0) {
    errno = saved;
    return Error(FileOperation::kWrite);
  }
  return 0;
}

uint32_t PosixFileSystem::RunUser() {
  if (!record_->kept()) return static_cast<uint32_t>(geteuid());
  if (!run_user_) run_user_ = static_cast<uint32_t>(geteuid());
  return *run_user_;
}

bool PosixFileSystem::MayUse(const std::string& name, bool write) {
  ResolvedPath resolved = Resolve(name);
  if (resolved.error || !resolved.exists) return false;
  bool is_directory = false;
  PathExists(*record_, resolved.path, &is_directory);
  const int wanted = R_OK | (write ? W_OK : 0) | (is_directory ? X_OK : 0);
  return faccessat(AT_FDCWD, resolved.path.c_str(), wanted, AT_EACCESS) == 0;
}

std::vector<std::string> PosixFileSystem::Spellings(const std::string& name) {
  std::vector<std::string> found;
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  const std::string directory = DirectoryPart(path);
  const std::string part = BaseName(path);
  if (part.empty()) return found;
  // The current directory needs no lookup; the listing's read finds out
  // whether it can be read.
  std::string dir;
  if (!directory.empty()) {
    ResolvedPath resolved = Resolve(directory);
    if (resolved.error) return found;
    dir = resolved.path;
  }
  const std::vector<std::string>* entries = listings_.Of(dir, true);
  if (!entries) return found;
  for (const std::string& entry : *entries) {
    // Only entries still there: the listing may be older than another
    // process's removal.
    if (EqualIgnoringAsciiCase(entry, part) && PathPresent(*record_, Joined(dir, entry))) {
      found.push_back(entry);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

namespace {
// What the lock's open adds: a FIFO or a device under its name answers at
// once and is refused.
constexpr int kNoWait = O_NONBLOCK | O_NOCTTY;
}  // namespace

int PosixFileSystem::TryLock(const std::string& name, std::unique_ptr<FileLock>* lock) {
  ResolvedPath resolved = Resolve(name);
  if (resolved.error) return resolved.error;
  // Only those who may write the board may hold its lock: anyone who can
  // open the lock file can flock it and keep every update off the board.
  struct stat directory;
  const mode_t wanted = record_->Stat(HoldingDirectory(resolved.path), &directory) == 0 &&
                                (directory.st_mode & S_IWGRP) != 0
                            ? 0660
                            : 0600;
  int fd = -1;
  bool made = false;
  // The lock is made once and never replaced: the one that stands is
  // opened, else a new one made; the second try covers a lock file that
  // came or went between the two opens.
  for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
    fd = open(resolved.path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | kNoWait);
    if (fd >= 0 || errno != ENOENT) break;
    fd = open(resolved.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | kNoWait,
              wanted);
    made = fd >= 0;
    if (made) {
      record_->Forget(resolved.path);
      listings_.Added(resolved.path);
    }
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return NoFollowOpenError();
  struct stat st;
  if (fstat(fd, &st) != 0) {
    const int error = Error(FileOperation::kOther);
    close(fd);
    return error;
  }
  if (!S_ISREG(st.st_mode)) {  // a FIFO, say: no lock of the board's
    close(fd);
    return dos::kAccessDenied;
  }
  // A new lock takes its mode whatever the umask; one of this user's with
  // wider bits (made by an older run) is narrowed.
  const mode_t mode = st.st_mode & 07777;
  const mode_t narrowed = made ? wanted : mode & wanted;
  if (st.st_uid == RunUser() && narrowed != mode && fchmod(fd, narrowed) != 0) {
    const int error = Error(FileOperation::kOther);
    close(fd);
    return error;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int saved = errno;
    close(fd);
    if (saved == EWOULDBLOCK) return dos::kLockViolation;
    errno = saved;
    return Error(FileOperation::kOther);
  }
  *lock = std::make_unique<PosixFileLock>(fd);
  return 0;
}

}  // namespace tolvane
