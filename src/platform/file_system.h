// The file service: every file the program touches is opened, renamed,
// deleted and locked through this interface, so jobs never make system
// calls and tests run on the in-memory fake (tests/support).
//
// Names: a name is a path relative to the current directory, or absolute.
// Both "/" and "\" separate its parts. Every part is looked up ignoring
// letter case, as on DOS: an existing entry of any spelling is the one
// used (opened, replaced, deleted, renamed onto); when two entries differ
// only in case, the exact spelling wins, else the first in byte order. A
// new file takes the spelling given. A drive letter ("C:") cannot be
// honoured and fails with DOS error 15 (invalid drive).
//
// Failures: every virtual call that can fail is a Try* call, which
// returns a DOS error number (0 for success), its results through
// out-parameters, and leaves the decision to the caller; the plain calls
// are helpers on them that throw the run-time error report (ProgramStop)
// naming the operation and the file, for every file service alike.
//
// Links: files the program makes are never written through a symbolic
// link (kCreateNew, ReplaceFile, the lock). A run as root follows a link
// to an existing file only when the link belongs to root or to the owner
// of the directory that holds it, the rule of the kernel's
// protected_symlinks, everywhere: otherwise another user who may write to
// a board or display directory could point a root run at any file. The
// check and the open are one step: a name that is swapped for a link
// after it was looked at is not followed.
//
// Kinds: every open but kWriteOut takes regular files only. A FIFO, a
// device, a socket or a directory under the name (or at a link's end) is
// refused with 5 at once, never waited on: a FIFO would hold the run, and
// a device's endless bytes would fill the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvane {

// The limit of a name's part on the common Linux file systems.
inline constexpr size_t kCommonLongestName = 255;
inline constexpr size_t kCommonLongestPath = 4096;

enum class OpenMode {
  kRead,       // existing file, reading only
  kReadWrite,  // existing file, reading and writing
  kCreate,     // created, or emptied when it exists; reading and writing;
               // a link under the name fails with 5, it is not written through
  kCreateNew,  // a new file for this run's own use (a scratch or working
               // file): whatever stands under the name, a stale file or a
               // link, is removed first, then the file is created
               // exclusively; 5 when another one appears in between
  kAppend,     // existing file; every write goes to its end, whatever the
               // offset, in one step with other appenders (O_APPEND)
  kWriteOut,   // an output the user named that stands already, written
               // where it is: a regular file is emptied first (as a
               // shell's redirection does); a FIFO or a character device
               // (a terminal, /dev/null) is written as a stream, a FIFO
               // once a reader has it open
};

// Whether MODE makes a new file rather than opening one that stands.
constexpr bool Creates(OpenMode mode) {
  return mode == OpenMode::kCreate || mode == OpenMode::kCreateNew;
}

// What tells a reader that a file changed under it: which file stands
// under the name, its size, and the time of its last change (nanoseconds
// since the epoch, as the file system keeps it).
struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t change_time_ns = 0;

  bool operator==(const FileStamp&) const = default;
};

// An open file. Reads and writes are positional; the text and record
// helpers (text_file.h, record_file.h) keep the positions. The Try* calls
// return 0 or the DOS error; their plain forms throw the run-time error
// report with the file's name. Closing happens in the destructor, which
// never throws.
class File {
 public:
  explicit File(std::string name) : name_(std::move(name)) {}
  virtual ~File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Reads up to n bytes at offset into DATA; *READ is how many were
  // read, 0 at the end.
  [[nodiscard]] virtual int TryReadAt(uint64_t offset, char* data, size_t n, size_t* read) = 0;
  // Writes all of data at offset, growing the file when needed.
  [[nodiscard]] virtual int TryWriteAt(uint64_t offset, std::string_view data) = 0;
  [[nodiscard]] virtual int TrySize(uint64_t* size) = 0;
  // Which file this is, its size and its change time, asked of the open
  // file at every call (fstat): what was opened, not what a name holds now.
  [[nodiscard]] virtual int TryStamp(FileStamp* stamp) = 0;
  [[nodiscard]] virtual int TryTruncate(uint64_t size) = 0;
  // Makes everything written so far durable (fsync).
  [[nodiscard]] virtual int TrySync() = 0;
  // Starts writing the LENGTH bytes from OFFSET out to the disk and
  // returns without waiting, so that a Sync after more work has less to
  // wait for. It makes nothing durable: only Sync does. Where the
  // platform cannot, it does nothing.
  [[nodiscard]] virtual int TryStartWriteback(uint64_t offset, uint64_t length) = 0;
  // Gives the file OWNER and GROUP (kKeepId leaves one as it is); returns
  // 0 or the DOS error (5 when the run may not).
  [[nodiscard]] virtual int TryChangeOwner(uint32_t owner, uint32_t group) = 0;
  // Sets the permission bits.
  [[nodiscard]] virtual int TryChangeMode(uint32_t mode) = 0;

  // The throwing forms: "reading NAME", "writing NAME", "flushing NAME"
  // (Sync and StartWriteback),
  // "setting the mode of NAME".
  size_t ReadAt(uint64_t offset, char* data, size_t n);
  void WriteAt(uint64_t offset, std::string_view data);
  uint64_t Size();
  // "examining NAME".
  FileStamp Stamp();
  void Truncate(uint64_t size);
  void Sync();
  void StartWriteback(uint64_t offset, uint64_t length);
  void ChangeMode(uint32_t mode);

  // The name the file was opened under, for messages.
  const std::string& name() const { return name_; }

  // Reads exactly n bytes at offset; throws 100 (read past the end) when
  // the file is shorter.
  void ReadExactly(uint64_t offset, char* data, size_t n);

 private:
  std::string name_;
};

inline constexpr uint32_t kKeepId = static_cast<uint32_t>(-1);

enum class FileKind { kFile, kDirectory, kLink, kFifo, kCharacterDevice, kBlockDevice, kSocket };

// What stands under a name, as stat tells it. No size: a size is asked of
// an open file (File::Size, File::Stamp) or by FileSystem::Stamp, at the
// moment it is used, since another process (the door) may append while a
// run goes on.
struct FileFacts {
  FileKind kind = FileKind::kFile;
  bool is_link = false;
  bool is_directory = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  uint32_t owner = 0;
  uint32_t group = 0;
  uint32_t mode = 0;   // permission bits
  uint64_t links = 1;  // the hard links to it: the names it has
  // An access ACL with entries for named users or groups stands on it:
  // the group bits are then the most those entries may, not the group's.
  bool access_acl = false;

  bool SameFile(const FileFacts& other) const {
    return device == other.device && inode == other.inode;
  }
};

// The words for KIND in a report ("a FIFO"); "" for a regular file.
std::string_view KindWords(FileKind kind);

// Whether a run as RUN_USER may follow LINK, which stands in DIRECTORY
// (see Links above).
bool MayFollowLink(uint32_t run_user, const FileFacts& link, const FileFacts& directory);

// Whether a user other than root may write DIRECTORY: it belongs to
// another user, or its group (other than root's) or everyone may write it,
// sticky bit or not, or its group bits let an access ACL's named users or
// groups write it.
bool OthersMayWrite(const FileFacts& directory);
// The line with which a run as root refuses such a DIRECTORY.
std::string OthersMayWriteReport(const std::string& directory);

// One directory on the way to a path: what it is, and what the part of
// the path that follows it is (nullopt when it is not there).
struct WayStep {
  std::string directory;
  FileFacts facts;
  std::optional<FileFacts> next;
};

class FileSystem;
// The directories on the way to PATH, those that hold each of its parts,
// from "/", or from the current directory for a relative PATH (named by
// its full path); PATH itself is not among them. The steps end early
// where a directory on the way is missing.
std::vector<WayStep> WayTo(FileSystem& files, const std::string& path);

// The first directory of WAY where a user other than root and TRUSTED
// could put another directory, or a link, in the place of the part that
// follows: for a run that stays root (TRUSTED 0), one that others may write
// (OthersMayWrite); for one that works as TRUSTED, one that belongs to
// another user or that everyone may write. A sticky one counts only where
// that part belongs to another user still, since no one else may move it.
// nullopt when there is none.
std::optional<std::string> OpenStepOnTheWay(const std::vector<WayStep>& way, uint32_t trusted);

// OpenStepOnTheWay of the way to PATH for a run that stays root.
std::optional<std::string> DirectoryOnTheWayOthersMayWrite(FileSystem& files,
                                                           const std::string& path);

// An exclusive lock held while the object lives.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens a file; on failure returns nullptr and sets *error.
  virtual std::unique_ptr<File> TryOpen(const std::string& name, OpenMode mode, int* error) = 0;
  // Deletes a file. Returns 0 or the DOS error (2 when it does not exist).
  virtual int TryRemove(const std::string& name) = 0;
  // Gives FROM the name TO in one atomic step, replacing an existing TO of
  // any spelling (which keeps its spelling), a link too, never what the
  // link points to. Returns 0 or the DOS error.
  virtual int TryRename(const std::string& from, const std::string& to) = 0;
  // The same, but only when nothing stands under TO: 80 (file exists)
  // when something does.
  virtual int TryRenameNew(const std::string& from, const std::string& to) = 0;
  // What stands under NAME, into *FACTS; with FOLLOW_LINKS false a link is
  // described itself. Returns 0; 2 or 3 when nothing does (or a followed
  // link leads nowhere); else the DOS error of the failed lookup (5 for a
  // directory on the way that this user may not search, an I/O error).
  [[nodiscard]] virtual int TryFacts(const std::string& name, bool follow_links,
                                     FileFacts* facts) = 0;
  // The same, asked of the file system at this call, never of anything
  // the service remembers: for a check that must see what another process
  // changed since the run looked (a service that remembers nothing asks
  // TryFacts).
  [[nodiscard]] virtual int TryFactsNow(const std::string& name, bool follow_links,
                                        FileFacts* facts) {
    return TryFacts(name, follow_links, facts);
  }
  // The file that NAME leads to: NAME itself unless it is a link, else the
  // absolute path at the link's end. Returns 0 or the DOS error: 5 for a
  // link the run may not follow, 2 for one that leads nowhere.
  virtual int TryResolveLink(const std::string& name, std::string* path) = 0;
  // The stamp of what NAME leads to, into *STAMP, asked of the file system
  // at every call (statx), never of anything the service remembers.
  // Returns 0; 2 or 3 when nothing is there; else the DOS error.
  [[nodiscard]] virtual int TryStamp(const std::string& name, FileStamp* stamp) = 0;
  virtual int TryMakeDirectory(const std::string& path) = 0;
  // The user the run acts as (the effective user ID).
  virtual uint32_t RunUser() = 0;
  // Whether the run may read NAME, and write it too when WRITE (for a
  // directory: look into it, and make and remove entries in it), by the
  // system's own check of the run's user and groups; a link is followed.
  virtual bool MayUse(const std::string& name, bool write) = 0;
  // Every entry in NAME's directory that NAME's last part matches ignoring
  // case, as spelled, in byte order. More than one when the file system
  // holds names that the lookup above takes for one.
  virtual std::vector<std::string> Spellings(const std::string& name) = 0;

  // Whether something stands under NAME (a link followed): 0, with
  // *IS_DIRECTORY (when given) saying whether it is a directory; 2 or 3
  // when nothing does; else the DOS error of the failed test (5 for a
  // directory on the way that this user may not search, an I/O error).
  [[nodiscard]] virtual int TryFind(const std::string& name, bool* is_directory) = 0;
  // The current directory as an absolute path, into *PATH.
  [[nodiscard]] virtual int TryCurrentDirectory(std::string* path) = 0;
  virtual int TryChangeDirectory(const std::string& path) = 0;
  // Makes creations, renames and deletions in the directory durable.
  [[nodiscard]] virtual int TrySyncDirectory(const std::string& path) = 0;
  // Takes an exclusive lock on the named file (created when missing)
  // without waiting, into *LOCK. Returns 0, 33 (lock violation) when
  // another process holds it, or another DOS error: 5 for a link under the
  // name, or for a lock file the run may not open. The lock of a process
  // that has ended is free. The file is made with the mode of those who
  // may write its directory (0600, or 0660 when the directory is
  // group-writable), and a lock file of the run's user with wider bits is
  // narrowed to that; it is never deleted or replaced.
  virtual int TryLock(const std::string& name, std::unique_ptr<FileLock>* lock) = 0;
  // The longest name of one part that the file system holding DIRECTORY
  // takes (NAME_MAX as pathconf tells it); kCommonLongestName when that
  // cannot be told, a directory that does not exist yet among them.
  virtual size_t LongestName(const std::string& directory);
  // The longest path, its ending NUL counted, that the file system holding
  // DIRECTORY takes (PATH_MAX as pathconf tells it); kCommonLongestPath
  // when that cannot be told.
  virtual size_t LongestPath(const std::string& directory);

  // Whether something stands under NAME (a link followed), and whether it
  // is a directory, by TryFind for every file service alike. Only a name
  // that is really not there (DOS error 2 or 3, or a drive letter) answers
  // false; a test that fails otherwise stops with its run-time error,
  // "finding NAME".
  bool Exists(const std::string& name);
  bool IsDirectory(const std::string& name);
  // What stands under NAME, by TryFacts; nullopt only when nothing does
  // (DOS error 2 or 3); a lookup that fails otherwise stops with its
  // run-time error, "finding NAME".
  std::optional<FileFacts> Facts(const std::string& name, bool follow_links);
  // The same by TryFactsNow.
  std::optional<FileFacts> FactsNow(const std::string& name, bool follow_links);
  // The stamp of what NAME leads to, by TryStamp; nullopt when nothing is
  // there; any other failure throws the report "examining NAME".
  std::optional<FileStamp> Stamp(const std::string& name);
  // By TryCurrentDirectory; a failure throws the report "reading the
  // current directory".
  std::string CurrentDirectory();
  // By TrySyncDirectory; a failure throws the report "flushing directory
  // PATH" ("." for "").
  void SyncDirectory(const std::string& path);

  // The throwing forms. PLACE-words: "opening NAME", "deleting NAME", ...
  std::unique_ptr<File> Open(const std::string& name, OpenMode mode);
  // Null when NAME is not there (DOS error 2, or 3 as well with
  // kFileOrPath); any other failure throws the report "opening NAME".
  enum class NotThere { kFile, kFileOrPath };
  std::unique_ptr<File> OpenIfThere(const std::string& name, OpenMode mode,
                                    NotThere not_there = NotThere::kFile);
  void Remove(const std::string& name);
  void Rename(const std::string& from, const std::string& to);
  void ChangeDirectory(const std::string& path);

  // Replaces NAME with the bytes that WRITE puts into a scratch file:
  // the scratch file (NAME with ".$$$" added) is created new, given the
  // owner, group and mode of the file it replaces (KeepOwnership), written,
  // synced and renamed over NAME in one step, and the directory is synced,
  // so a stop at any moment leaves the old file or the new one whole. A
  // link standing under NAME is replaced, never written through. When a
  // step before the rename fails, the scratch file is deleted again.
  void ReplaceFile(const std::string& name, const std::function<void(File&)>& write);
  // The same with BYTES as the new content.
  void ReplaceFile(const std::string& name, std::string_view bytes);
  // Replaces several files as ReplaceFile does, together: every scratch
  // file is written before the first is synced, so that one flush of the
  // file system can carry them all; then they are renamed in order, and
  // each directory is synced once. A stop before the first rename leaves
  // every old file; one between the renames, those renamed so far new.
  struct Replacement {
    std::string name;
    std::function<void(File&)> write;
  };
  void ReplaceFiles(const std::vector<Replacement>& replacements);

  // Writes to NAME, an output the user named (--png, --html), what WRITE
  // puts into the file it is given. Nothing there, or a regular file:
  // replaced as ReplaceFile does. A link (within the link rule), a FIFO
  // or a character device: written where it leads or stands (kWriteOut),
  // never renamed over, so /dev/stdout is the standard output and
  // /dev/null stays a device. A block device, a socket or a directory
  // stops with 5 "(not a file)".
  void WriteOutput(const std::string& name, const std::function<void(File&)>& write);
  // The same with BYTES as the content.
  void WriteOutput(const std::string& name, std::string_view bytes);

  // Gives SCRATCH, a file this run has just created to replace NAME, the
  // owner, group and mode of the file OLD describes. A run that may not
  // give a file away keeps what it can (the group, the mode) and leaves a
  // notice saying that the owner changed.
  void KeepOwnership(File& scratch, const FileFacts& old, const std::string& name);

  // The notices left so far, for stderr at the end of the run; taking
  // them clears them.
  std::vector<std::string> TakeNotices();

  // Words for a report on NAME when it is a link the run may not follow
  // (" (a link of user N; ...)"), else "".
  std::string WhyRefused(const std::string& name);
  // Words for a report on NAME when what stands there, or at the end of
  // its link, is no regular file (" (a FIFO, not a file)"), else "".
  std::string NotAFile(const std::string& name);

 protected:
  void Notice(std::string line) { notices_.push_back(std::move(line)); }

 private:
  std::vector<std::string> notices_;
};

// Copies FROM's bytes from FROM_OFFSET to its end to TO at TO_OFFSET;
// returns the offsets reached in FROM and TO.
std::pair<uint64_t, uint64_t> CopyToEnd(File& from, uint64_t from_offset, File& to,
                                        uint64_t to_offset);

// The directory part of a name ("" for a bare name), and the last part.
std::string DirectoryPart(std::string_view name);
std::string BaseName(std::string_view name);
// The directory that holds NAME: its directory part, "." for a bare name.
std::string HoldingDirectory(std::string_view name);
// Whether NAME starts with a DOS drive letter ("C:"), which names no
// place here. Only ASCII letters count, whatever the locale.
constexpr bool HasDriveLetter(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}
// NAME inside DIRECTORY ("" for the current directory); a NAME that is
// absolute or has a drive letter stands alone, as on DOS.
std::string JoinPath(std::string_view directory, std::string_view name);

}  // namespace tolvane
