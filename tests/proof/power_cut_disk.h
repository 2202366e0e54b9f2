// A power cut on the in-memory file service: what the disk may hold when
// the power goes at any moment of a run.
//
// RecordingFileSystem wraps the fake file service and writes down, in
// order, every change that a run makes as the disk sees it: the bytes of
// each write, truncations, flushes of a file, directory entries made,
// renamed and removed, flushes of a directory. Files are followed by
// identity (an inode), not by name, so a file renamed or replaced while
// open keeps its history.
//
// CrashImage then builds one state the disk may be in when the power goes
// after the first CUT changes, by the model of a cut:
//   - a file keeps what it held at its last flush;
//   - of the writes since, any subset survives, applied in any order;
//   - a surviving write may be torn: each of its pieces between 512-byte
//     boundaries of the file survives or not on its own;
//   - the file's length is the one it had after any number of the
//     changes since its flush, and a region it grew by that no surviving
//     piece covers reads as zeros;
//   - each directory entry made, renamed or removed since the directory's
//     last flush is there or not, on its own.
// The choices come from a CrashChoices: seeded random ones for a sample,
// or the two extremes (everything written survives; nothing unflushed
// does).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "support/fake_file_system.h"
#include "support/forwarding_file_system.h"

namespace tolvane::proof {

inline constexpr uint64_t kSectorSize = 512;

struct DiskChange {
  enum class Kind {
    kWrite,
    kTruncate,
    kSync,
    kLink,
    kUnlink,
    kRename,
    kMakeDirectory,
    kSyncDirectory,
  };
  Kind kind = Kind::kWrite;
  int inode = -1;       // kWrite, kTruncate, kSync, kLink, kRename
  uint64_t offset = 0;  // kWrite: where; kTruncate: the new length
  std::string bytes;    // kWrite
  std::string path;     // kLink, kUnlink, kRename (from), the directories: as spelled
  std::string to;       // kRename: the new path as spelled
  std::string Describe() const;
};

// The files and directories on a disk, by absolute path as spelled.
struct DiskImage {
  std::set<std::string> directories;
  std::map<std::string, std::string> files;

  // Puts the image into an empty fake file service whose current
  // directory becomes CURRENT.
  void LoadInto(FakeFileSystem& disk, const std::string& current) const;
  // The file stored under PATH, found ignoring case; nullptr when none.
  const std::string* Find(const std::string& path) const;
};

// The image of everything a fake file service holds in those of
// DIRECTORIES that exist.
DiskImage ImageOf(FakeFileSystem& files, const std::set<std::string>& directories);

// What a run did to the disk: the disk before it and its changes in order.
struct DiskHistory {
  DiskImage before;
  std::map<std::string, int> inodes_before;  // folded path -> inode
  std::vector<DiskChange> changes;
};

class RecordingFileSystem : public ForwardingFileSystem {
 public:
  // INNER holds BEFORE already (LoadInto); the recording starts now.
  RecordingFileSystem(FakeFileSystem& inner, const DiskImage& before);

  const DiskHistory& history() const { return history_; }

  std::unique_ptr<File> TryOpen(const std::string& name, OpenMode mode, int* error) override;
  int TryRemove(const std::string& name) override;
  int TryRename(const std::string& from, const std::string& to) override;
  int TryRenameNew(const std::string& from, const std::string& to) override;
  int TryMakeDirectory(const std::string& path) override;
  int TrySyncDirectory(const std::string& path) override;
  // Used by the recorded files.
  void Record(DiskChange change) { history_.changes.push_back(std::move(change)); }

 private:
  // NAME as an absolute path with the spelling the directory holds.
  std::string Spelled(const std::string& name) const;
  // The spelling of a known directory.
  std::string SpelledDirectory(const std::string& path) const;
  int Renamed(const std::string& to, int result, const std::string& from_spelled);

  FakeFileSystem& fake_;
  DiskHistory history_;
  std::map<std::string, int> inodes_;  // folded absolute path -> inode
  std::set<std::string> directories_;  // as spelled: those before and those made
  int next_inode_ = 0;
};

// The choices a cut makes. Each call answers one question.
class CrashChoices {
 public:
  virtual ~CrashChoices() = default;
  // Whether a piece of a write, or a directory change, since the last flush survives.
  virtual bool Survives() = 0;
  // A number from 0 to N.
  virtual size_t UpTo(size_t n) = 0;
};

// Every change survives, in order, with every length: the state a kill
// leaves, as the running program saw it.
class EverythingSurvives : public CrashChoices {
 public:
  bool Survives() override { return true; }
  size_t UpTo(size_t n) override { return n; }
};

// Only what was flushed survives.
class NothingUnflushedSurvives : public CrashChoices {
 public:
  bool Survives() override { return false; }
  size_t UpTo(size_t) override { return 0; }
};

// Seeded random choices; each state draws how likely a change is to survive.
class RandomChoices : public CrashChoices {
 public:
  explicit RandomChoices(uint64_t start);
  bool Survives() override;
  size_t UpTo(size_t n) override;

 private:
  std::mt19937_64 random_;
  double survival_;
};

// The disk after the first CUT changes of HISTORY and a power cut.
DiskImage CrashImage(const DiskHistory& history, size_t cut, CrashChoices& choices);

// Folded (upper-cased ASCII) form of a path, the key files are found by.
std::string FoldedPath(const std::string& path);

}  // namespace tolvane::proof
