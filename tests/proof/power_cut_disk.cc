/*
 * Records each successful change made through a wrapped file system as an ordered history, then
 * builds a disk that a power cut after a given number of those changes could leave. Files are
 * followed by inode number and names by their case-folded absolute path, so contents and directory
 * entries can be lost separately. An fsync makes one file's bytes durable, and a directory fsync
 * does the same for the names directly in that directory. Whatever has not been flushed at the cut
 * survives or not as the CrashChoices decide. The recording must start from an image that matches
 * the wrapped file system, because the replay looks up its first inode numbers there.
 */
#include "proof/power_cut_disk.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ascii_case.h"

namespace tolvane::proof {

namespace {

std::string ParentOf(const std::string& path) {
  std::string parent = DirectoryPart(path);
  return parent.empty() ? "/" : parent;
}

// The root already ends in a slash, so "/" and "A" give "/A" and not "//A".
std::string Joined(const std::string& dir, const std::string& base) {
  return dir == "/" ? "/" + base : dir + "/" + base;
}

// Records the changes of a file's bytes. Owners and modes pass through:
// they are not what a power cut changes.
class RecordingFile : public ForwardingFile {
 public:
  RecordingFile(std::unique_ptr<File> inner, int inode, bool appends, RecordingFileSystem& disk)
      : ForwardingFile(std::move(inner)), inode_(inode), appends_(appends), disk_(disk) {}

  int TryWriteAt(uint64_t offset, std::string_view data) override {
    // An appending write lands at the end whatever offset was passed. The size has to be read
    // before the write, as afterwards it would already include the new bytes.
    const uint64_t at = appends_ ? inner_->Size() : offset;
    // A failed call returns before anything is recorded, so the history holds completed changes
    // only.
    if (int error = inner_->TryWriteAt(offset, data)) return error;
    DiskChange change;
    change.kind = DiskChange::Kind::kWrite;
    change.inode = inode_;
    change.offset = at;
    change.bytes = std::string(data);
    change.path = name();
    disk_.Record(std::move(change));
    return 0;
  }
  int TryTruncate(uint64_t size) override {
    if (int error = inner_->TryTruncate(size)) return error;
    disk_.Record({DiskChange::Kind::kTruncate, inode_, size, "", name(), ""});
    return 0;
  }
  int TrySync() override {
    if (int error = inner_->TrySync()) return error;
    disk_.Record({DiskChange::Kind::kSync, inode_, 0, "", name(), ""});
    return 0;
  }

 private:
  int inode_;
  bool appends_;
  RecordingFileSystem& disk_;
};

// What a directory entry holds. Maps are keyed by the folded path, so the spelling has to be kept
// here for the image.
struct Entry {
  int inode;         // kDirectory for a directory
  std::string path;  // as spelled
};

// Differs from the -1 that changes without an inode carry.
constexpr int kDirectory = -2;

// The pointers lead into the history's list of changes, which must stay untouched while they are
// in use.
struct InodeState {
  std::string durable;
  std::vector<const DiskChange*> pending;  // writes and truncations since the last flush
};

// The bytes a reader would see with every pending change applied in order, which is what an fsync
// makes durable. Gaps fill with zeros: "abc" with "X" written at 5 becomes six bytes, with zeros
// at 3 and 4.
std::string LiveBytes(const InodeState& inode) {
  std::string bytes = inode.durable;
  for (const DiskChange* change : inode.pending) {
    if (change->kind == DiskChange::Kind::kTruncate) {
      bytes.resize(change->offset, '\0');
    } else {
      const uint64_t end = change->offset + change->bytes.size();
      if (bytes.size() < end) bytes.resize(end, '\0');
      std::copy(change->bytes.begin(), change->bytes.end(),
                bytes.begin() + static_cast<std::ptrdiff_t>(change->offset));
    }
  }
  return bytes;
}

struct Piece {
  uint64_t offset;
  std::string_view bytes;
};

// One possible content of an unflushed file. Length and data are drawn separately, as a disk may
// store them in either order. Take durable "abcd", then a truncation to 0, then "xy" at 0. K = 0
// keeps four bytes, which may read "abcd" or "xycd"; K = 1 gives an empty file; K = 2 gives two
// bytes, "xy" or two zeros.
std::string CrashBytes(const InodeState& inode, CrashChoices& choices) {
  const std::vector<const DiskChange*>& pending = inode.pending;
  // The length: that after the first K changes.
  const size_t k = choices.UpTo(pending.size());
  std::string bytes = inode.durable;
  for (size_t j = 0; j < k; ++j) {
    const DiskChange& change = *pending[j];
    if (change.kind == DiskChange::Kind::kTruncate) {
      bytes.resize(change.offset, '\0');
    } else if (bytes.size() < change.offset + change.bytes.size()) {
      bytes.resize(change.offset + change.bytes.size(), '\0');
    }
  }
  // The surviving pieces of the writes; a truncation that took place
  // cuts what was written before it.
  std::vector<Piece> pieces;
  // Writes beyond the first K take part too: their data may have reached the disk although the
  // length they brought did not.
  for (size_t w = 0; w < pending.size(); ++w) {
    const DiskChange& change = *pending[w];
    if (change.kind != DiskChange::Kind::kWrite) continue;
    uint64_t limit = UINT64_MAX;
    for (size_t t = w + 1; t < k; ++t) {
      if (pending[t]->kind == DiskChange::Kind::kTruncate)
        limit = std::min(limit, pending[t]->offset);
    }
    const uint64_t end = std::min<uint64_t>(change.offset + change.bytes.size(), limit);
    for (uint64_t at = change.offset; at < end;) {
      // Next sector boundary or the end of the write, whichever comes first. With sectors of 512
      // bytes, 100 bytes at 500 split into 500 to 511 and 512 to 599, and each part survives or is
      // lost as a whole.
      const uint64_t next = std::min(end, (at / kSectorSize + 1) * kSectorSize);
      if (choices.Survives()) {
        pieces.push_back({at, std::string_view(change.bytes)
                                  .substr(static_cast<size_t>(at - change.offset),
                                          static_cast<size_t>(next - at))});
      }
      at = next;
    }
  }
  // In any order.
  for (size_t i = pieces.size(); i > 1; --i) std::swap(pieces[i - 1], pieces[choices.UpTo(i - 1)]);
  // Where pieces overlap, the one placed last wins, so an older write can cover a newer one.
  // Pieces never lengthen the file: what lies beyond the drawn length is dropped or cut.
  for (const Piece& piece : pieces) {
    if (piece.offset >= bytes.size()) continue;
    const size_t n = std::min<size_t>(piece.bytes.size(), bytes.size() - piece.offset);
    std::copy_n(piece.bytes.data(), n, bytes.begin() + static_cast<std::ptrdiff_t>(piece.offset));
  }
  return bytes;
}

// Replays one change of names; changes of bytes and flushes fall through to the default and leave
// the entries alone.
void ApplyEntryChange(std::map<std::string, Entry>& entries, const DiskChange& change) {
  switch (change.kind) {
    case DiskChange::Kind::kLink:
      entries[FoldedPath(change.path)] = {change.inode, change.path};
      break;
    case DiskChange::Kind::kUnlink:
      entries.erase(FoldedPath(change.path));
      break;
    case DiskChange::Kind::kRename: {
      auto from = entries.find(FoldedPath(change.path));
      // The source is missing when its creation was lost in the cut. The rename then has no
      // effect, and an older file under the target name stays.
      if (from == entries.end()) break;
      // Copied first, since the erase invalidates the iterator. Erasing before inserting also
      // keeps the entry when both names fold to the same key.
      Entry moved{from->second.inode, change.to};
      entries.erase(from);
      entries[FoldedPath(change.to)] = moved;
      break;
    }
    case DiskChange::Kind::kMakeDirectory:
      entries[FoldedPath(change.path)] = {kDirectory, change.path};
      break;
    default:
      break;
  }
}

}  // namespace

// The key for every lookup by name: spellings that differ only in ASCII case meet in one entry.
std::string FoldedPath(const std::string& path) { return AsciiUpperCased(path); }

std::string DiskChange::Describe() const {
  switch (kind) {
    case Kind::kWrite:
      return "write " + BaseName(path) + " " + std::to_string(bytes.size()) + " bytes at " +
             std::to_string(offset);
    case Kind::kTruncate:
      // For a truncation the offset field holds the new length.
      return "truncate " + BaseName(path) + " to " + std::to_string(offset);
    case Kind::kSync:
      return "fsync " + BaseName(path);
    case Kind::kLink:
      return "create " + BaseName(path);
    case Kind::kUnlink:
      return "delete " + BaseName(path);
    case Kind::kRename:
      return "rename " + BaseName(path) + " to " + BaseName(to);
    case Kind::kMakeDirectory:
      return "make directory " + path;
    case Kind::kSyncDirectory:
      return "fsync directory " + path;
  }
  return "";
}

void DiskImage::LoadInto(FakeFileSystem& disk, const std::string& current) const {
  for (const std::string& dir : directories) disk.MakeDirectory(dir);
  for (const auto& [path, bytes] : files) disk.Create(path, bytes);
  disk.ChangeDirectory(current);
}

// Compares folded names one by one. The pointer leads into this image and is null when no file
// matches.
const std::string* DiskImage::Find(const std::string& path) const {
  const std::string key = FoldedPath(path);
  for (const auto& [name, bytes] : files) {
    if (FoldedPath(name) == key) return &bytes;
  }
  return nullptr;
}

// Looks only at the directories passed in, skips those that no longer exist, and keeps their
// spelling as given.
DiskImage ImageOf(FakeFileSystem& files, const std::set<std::string>& directories) {
  DiskImage image;
  for (const std::string& dir : directories) {
    if (files.IsDirectory(dir)) image.directories.insert(dir);
  }
  for (const std::string& dir : image.directories) {
    for (const std::string& name : files.List(dir)) {
      image.files[Joined(dir, name)] = *files.Read(Joined(dir, name));
    }
  }
  return image;
}

RecordingFileSystem::RecordingFileSystem(FakeFileSystem& inner, const DiskImage& before)
    : ForwardingFileSystem(inner), fake_(inner) {
  history_.before = before;
  directories_ = before.directories;
  for (const auto& [path, bytes] : before.files) {
    inodes_[FoldedPath(path)] = next_inode_;
    // A second copy of the numbering, because inodes_ follows later renames and deletions while
    // the replay needs the state at the start.
    history_.inodes_before[FoldedPath(path)] = next_inode_;
    ++next_inode_;
  }
}

// Gives a directory the spelling it was first known by, so that one directory does not appear
// under two spellings; an unknown path comes back unchanged.
std::string RecordingFileSystem::SpelledDirectory(const std::string& path) const {
  for (const std::string& known : directories_) {
    if (FoldedPath(known) == FoldedPath(path)) return known;
  }
  return path;
}

std::string RecordingFileSystem::Spelled(const std::string& name) const {
  const std::string absolute = AbsolutePath(name, inner_.CurrentDirectory());
  return Joined(SpelledDirectory(ParentOf(absolute)),
                fake_.Spelling(name).value_or(BaseName(absolute)));
}

std::unique_ptr<File> RecordingFileSystem::TryOpen(const std::string& name, OpenMode mode,
                                                   int* error) {
  const std::string key = FoldedPath(AbsolutePath(name, inner_.CurrentDirectory()));
  // Has to be asked before the open, which may itself create or replace the file.
  const bool existed = inodes_.count(key) > 0;
  const std::string spelled_before = existed ? Spelled(name) : "";
  std::unique_ptr<File> file = inner_.TryOpen(name, mode, error);
  if (!file) return nullptr;
  const bool creates = Creates(mode);
  if (existed && mode == OpenMode::kCreateNew) {
    // What stood under the name is removed, and a new file made.
    Record({DiskChange::Kind::kUnlink, -1, 0, "", spelled_before, ""});
    // Forgetting the old number makes the next step hand out a fresh one, so bytes of the replaced
    // file cannot show up in the new one.
    inodes_.erase(key);
  }
  if (!inodes_.count(key)) {
    // Reached when a file exists in the wrapped file system but was neither in the starting image
    // nor created through this object.
    if (!creates) throw std::logic_error("a file the recording does not know");
    inodes_[key] = next_inode_++;
    Record({DiskChange::Kind::kLink, inodes_[key], 0, "", Spelled(name), ""});
  } else if (mode == OpenMode::kCreate) {
    // The file keeps its inode and is emptied, so until the next fsync a cut can still bring back
    // old bytes.
    Record({DiskChange::Kind::kTruncate, inodes_[key], 0, "", Spelled(name), ""});
  }
  return std::make_unique<RecordingFile>(std::move(file), inodes_[key], mode == OpenMode::kAppend,
                                         *this);
}

int RecordingFileSystem::TryRemove(const std::string& name) {
  // Taken before the removal, while the file system can still tell how the name is spelled.
  const std::string spelled = Spelled(name);
  const int result = inner_.TryRemove(name);
  if (result == 0) {
    inodes_.erase(FoldedPath(spelled));
    Record({DiskChange::Kind::kUnlink, -1, 0, "", spelled, ""});
  }
  return result;
}

// Shared end of both renames, called with the result of a rename already tried. A replaced target
// gets no deletion of its own: the single rename change swaps the entry, so a cut leaves the old
// target or the new one, never a gap between them.
int RecordingFileSystem::Renamed(const std::string& to, int result,
                                 const std::string& from_spelled) {
  if (result != 0) return result;
  const std::string to_spelled = Spelled(to);
  // Throws if the source is not a recorded file; directories have no number here.
  const int inode = inodes_.at(FoldedPath(from_spelled));
  inodes_.erase(FoldedPath(from_spelled));
  inodes_[FoldedPath(to_spelled)] = inode;
  Record({DiskChange::Kind::kRename, inode, 0, "", from_spelled, to_spelled});
  return result;
}

int RecordingFileSystem::TryRename(const std::string& from, const std::string& to) {
  // The old spelling can only be asked for while the file still has its old name.
  const std::string from_spelled = Spelled(from);
  return Renamed(to, inner_.TryRename(from, to), from_spelled);
}

int RecordingFileSystem::TryRenameNew(const std::string& from, const std::string& to) {
  const std::string from_spelled = Spelled(from);
  return Renamed(to, inner_.TryRenameNew(from, to), from_spelled);
}

int RecordingFileSystem::TryMakeDirectory(const std::string& path) {
  const int result = inner_.TryMakeDirectory(path);
  if (result == 0) {
    const std::string made = AbsolutePath(path, inner_.CurrentDirectory());
    directories_.insert(made);
    Record({DiskChange::Kind::kMakeDirectory, -1, 0, "", made, ""});
  }
  return result;
}

int RecordingFileSystem::TrySyncDirectory(const std::string& path) {
  if (int error = inner_.TrySyncDirectory(path)) return error;
  // The directory's own spelling, as a file in it would give it.
  const std::string inside = Spelled(Joined(path.empty() ? "." : path, "x"));
  Record({DiskChange::Kind::kSyncDirectory, -1, 0, "", ParentOf(inside), ""});
  return 0;
}

// The survival rate is drawn once per object, between 5 and 95 percent, so some cuts lose nearly
// everything and others hardly anything. The same start value repeats the same choices.
RandomChoices::RandomChoices(uint64_t start) : random_(start) {
  survival_ = std::uniform_real_distribution<double>(0.05, 0.95)(random_);
}

bool RandomChoices::Survives() {
  return std::uniform_real_distribution<double>(0, 1)(random_) < survival_;
}

// Both ends are included: UpTo(2) gives 0, 1 or 2.
size_t RandomChoices::UpTo(size_t n) {
  return std::uniform_int_distribution<size_t>(0, n)(random_);
}

// Replays the first CUT changes, or all if there are fewer, and then settles what was still
// unflushed. Durable holds the names sure to be on the disk, live those a running program would
// see, and pending_entries the difference, by directory.
DiskImage CrashImage(const DiskHistory& history, size_t cut, CrashChoices& choices) {
  std::map<int, InodeState> inodes;
  std::map<std::string, Entry> durable;  // folded path -> entry
  for (const auto& [path, bytes] : history.before.files) {
    const int inode = history.inodes_before.at(FoldedPath(path));
    inodes[inode].durable = bytes;
    durable[FoldedPath(path)] = {inode, path};
  }
  for (const std::string& dir : history.before.directories) {
    durable[FoldedPath(dir)] = {kDirectory, dir};
  }
  std::map<std::string, Entry> live = durable;
  std::map<std::string, std::vector<const DiskChange*>> pending_entries;  // folded directory

  for (size_t i = 0; i < cut && i < history.changes.size(); ++i) {
    const DiskChange& change = history.changes[i];
    switch (change.kind) {
      case DiskChange::Kind::kWrite:
      case DiskChange::Kind::kTruncate:
        inodes[change.inode].pending.push_back(&change);
        break;
      case DiskChange::Kind::kSync: {
        InodeState& inode = inodes[change.inode];
        inode.durable = LiveBytes(inode);
        inode.pending.clear();
        break;
      }
      case DiskChange::Kind::kLink:
        // A new file starts without durable bytes, so its name can outlast its contents.
        inodes.try_emplace(change.inode);
        [[fallthrough]];
      case DiskChange::Kind::kUnlink:
      case DiskChange::Kind::kRename:
      case DiskChange::Kind::kMakeDirectory:
        ApplyEntryChange(live, change);
        // A rename waits for the flush of the directory it moves into.
        pending_entries[FoldedPath(ParentOf(
                            change.kind == DiskChange::Kind::kRename ? change.to : change.path))]
            .push_back(&change);
        break;
      case DiskChange::Kind::kSyncDirectory: {
        const std::string dir = FoldedPath(change.path);
        auto in_dir = [&](const std::string& key) { return FoldedPath(ParentOf(key)) == dir; };
        // Replaces the directory's durable names by the live ones, so deletions become lasting as
        // well as creations. Names in its subdirectories are not touched.
        std::erase_if(durable, [&](const auto& item) { return in_dir(item.first); });
        for (const auto& [key, entry] : live) {
          if (in_dir(key)) durable[key] = entry;
        }
        // Changes already flushed must not be drawn again: after a delete and a new create of one
        // name, the delete alone could survive and remove a file that was synced.
        pending_entries.erase(dir);
        break;
      }
    }
  }

  std::map<std::string, Entry> entries = durable;
  for (const auto& [dir, changes] : pending_entries) {
    for (const DiskChange* change : changes) {
      // Each change is drawn by itself but applied in recorded order within its directory, so a
      // later one can last without an earlier one.
      if (choices.Survives()) ApplyEntryChange(entries, *change);
    }
  }
  // A file lasts only in a directory that lasts.
  DiskImage image;
  for (const auto& [key, entry] : entries) {
    if (entry.inode == kDirectory) image.directories.insert(entry.path);
  }
  auto directory_lasts = [&](const std::string& path) {
    const std::string parent = FoldedPath(ParentOf(path));
    return std::any_of(image.directories.begin(), image.directories.end(),
                       [&](const std::string& dir) { return FoldedPath(dir) == parent; });
  };
  // Contents are drawn once per inode. After a move between directories with only the target
  // flushed, both names can last, and they must show the same bytes.
  std::map<int, std::string> contents;
  for (const auto& [key, entry] : entries) {
    if (entry.inode == kDirectory || !directory_lasts(entry.path)) continue;
    auto done = contents.find(entry.inode);
    if (done == contents.end()) {
      done = contents.emplace(entry.inode, CrashBytes(inodes[entry.inode], choices)).first;
    }
    image.files[entry.path] = done->second;
  }
  return image;
}

}  // namespace tolvane::proof
