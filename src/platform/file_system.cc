/*
 * Wraps file and directory operations that return error numbers in calls that throw ProgramStop,
 * naming the action and the file, or that return an empty result where absence is an ordinary
 * answer. On top of these it builds whole-file replacement: new contents go to scratch files
 * beside the old ones, are flushed, and only then renamed into place. A second group of functions
 * reads owners, modes and links along a path to judge whether other users could change what it
 * leads to. Notices gathered while replacing files wait in the file system object until the caller
 * takes them.
 */
#include "platform/file_system.h"

#include <algorithm>
#include <vector>

#include "platform/program_stop.h"

namespace tolvane {

// Returns how many bytes arrived, which callers must look at: ReadExactly and CopyToEnd both take
// 0 as the end of the file.
size_t File::ReadAt(uint64_t offset, char* data, size_t n) {
  size_t read = 0;
  if (int error = TryReadAt(offset, data, n, &read)) {
    throw ProgramStop::RuntimeError(error, "reading " + name());
  }
  return read;
}

void File::WriteAt(uint64_t offset, std::string_view data) {
  if (int error = TryWriteAt(offset, data)) {
    throw ProgramStop::RuntimeError(error, "writing " + name());
  }
}

uint64_t File::Size() {
  uint64_t size = 0;
  if (int error = TrySize(&size)) throw ProgramStop::RuntimeError(error, "reading " + name());
  return size;
}

FileStamp File::Stamp() {
  FileStamp stamp;
  if (int error = TryStamp(&stamp)) throw ProgramStop::RuntimeError(error, "examining " + name());
  return stamp;
}

void File::Truncate(uint64_t size) {
  if (int error = TryTruncate(size)) throw ProgramStop::RuntimeError(error, "writing " + name());
}

void File::Sync() {
  if (int error = TrySync()) throw ProgramStop::RuntimeError(error, "flushing " + name());
}

void File::StartWriteback(uint64_t offset, uint64_t length) {
  if (int error = TryStartWriteback(offset, length)) {
    throw ProgramStop::RuntimeError(error, "flushing " + name());
  }
}

void File::ChangeMode(uint32_t mode) {
  if (int error = TryChangeMode(mode)) {
    throw ProgramStop::RuntimeError(error, "setting the mode of " + name());
  }
}

// Repeats ReadAt until N bytes are in DATA, so a short read is continued, not reported. With n =
// 10 and a first read of 4, the second asks for 6 bytes at offset + 4. N of 0 reads nothing and
// succeeds.
void File::ReadExactly(uint64_t offset, char* data, size_t n) {
  size_t done = 0;
  while (done < n) {
    size_t got = ReadAt(offset + done, data + done, n - done);
    // Without this stop a file shorter than expected would loop for ever, since DONE would no
    // longer grow.
    if (got == 0) throw ProgramStop::RuntimeError(dos::kReadPastEnd, "reading " + name());
    done += got;
  }
}

// A regular file gives an empty text, so callers building a report must test for kFile first, as
// NotAFile does.
std::string_view KindWords(FileKind kind) {
  switch (kind) {
    case FileKind::kFile:
      return "";
    case FileKind::kDirectory:
      return "a directory";
    case FileKind::kLink:
      return "a link";
    case FileKind::kFifo:
      return "a FIFO";
    case FileKind::kCharacterDevice:
      return "a character device";
    case FileKind::kBlockDevice:
      return "a block device";
    case FileKind::kSocket:
      return "a socket";
  }
  return "";
}

// Only a run as root (user 0) is restricted. For it, a link owned by user 1000 in a directory of
// user 1000 may be followed, but the same link in a directory of user 1001 may not.
bool MayFollowLink(uint32_t run_user, const FileFacts& link, const FileFacts& directory) {
  return run_user != 0 || link.owner == 0 || link.owner == directory.owner;
}

size_t FileSystem::LongestName(const std::string& /*directory*/) { return kCommonLongestName; }

size_t FileSystem::LongestPath(const std::string& /*directory*/) { return kCommonLongestPath; }

// Judges from root's side: a directory of any owner but root counts as writable by others. Group
// write is accepted only for group 0 without an access ACL, because with an ACL the group bits
// hold the mask and may stand for further users. So root's 0775 with group 0 gives false, with
// group 50 true.
bool OthersMayWrite(const FileFacts& directory) {
  constexpr uint32_t kGroupWrite = 0020;
  constexpr uint32_t kOthersWrite = 0002;
  return directory.owner != 0 || (directory.mode & kOthersWrite) != 0 ||
         ((directory.mode & kGroupWrite) != 0 && (directory.group != 0 || directory.access_acl));
}

namespace {

// The directories on the way to PATH, each with the name that follows
// it: "/" with "a" for "/a/b", "." with "a" and "a" with "b" for "a/b/c".
std::vector<std::pair<std::string, std::string>> NamesOnTheWay(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> way;
  std::string sofar = ".";
  size_t start = 0;
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) {
    sofar = "/";
    start = 1;
  }
  while (start < path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    start = end + 1;
    // Doubled and trailing slashes leave empty parts: "a//b/" yields the same steps as "a/b".
    if (part.empty()) continue;
    way.emplace_back(sofar, part);
    // The first relative part replaces the "." so that later directories read "a" and not "./a".
    sofar = sofar == "." ? part : JoinPath(sofar, part);
  }
  return way;
}

}  // namespace

// Each step holds the facts of a directory with links followed, and of the next name in it with
// links not followed, so a link on the way is seen as the link itself. The last step's next name
// is the end of PATH, which may be absent.
std::vector<WayStep> WayTo(FileSystem& files, const std::string& path) {
  std::vector<WayStep> way;
  for (const auto& [directory, next] : NamesOnTheWay(path)) {
    const std::optional<FileFacts> facts = files.Facts(directory, true);
    // Nothing below a missing directory or a non-directory can be examined, so the way ends here
    // and may be shorter than the path.
    if (!facts || !facts->is_directory) break;
    way.push_back({directory == "." ? files.CurrentDirectory() : directory, *facts,
                   files.Facts(JoinPath(directory, next), false)});
  }
  return way;
}

// Returns the first directory in which a user other than root or TRUSTED could swap the next name,
// or nothing when there is none. TRUSTED 0 applies the stricter root test, which also weighs the
// group; another user is judged by owner and the others' write bit.
std::optional<std::string> OpenStepOnTheWay(const std::vector<WayStep>& way, uint32_t trusted) {
  constexpr uint32_t kOthersWrite = 0002;
  constexpr uint32_t kSticky = 01000;
  for (const WayStep& step : way) {
    const bool open = trusted == 0 ? OthersMayWrite(step.facts)
                                   : (step.facts.owner != 0 && step.facts.owner != trusted) ||
                                         (step.facts.mode & kOthersWrite) != 0;
    if (!open) continue;
    // The sticky bit lets only an entry's owner, the directory's owner or root rename or delete
    // it. A root-owned 01777 directory therefore passes when the next name exists and belongs to
    // root or TRUSTED; a missing name does not pass, as anyone could create it first.
    const bool next_is_trusted =
        step.next && (step.next->owner == 0 || step.next->owner == trusted);
    if ((step.facts.mode & kSticky) == 0 || !next_is_trusted) return step.directory;
  }
  return std::nullopt;
}

std::optional<std::string> DirectoryOnTheWayOthersMayWrite(FileSystem& files,
                                                           const std::string& path) {
  return OpenStepOnTheWay(WayTo(files, path), 0);
}

std::string OthersMayWriteReport(const std::string& directory) {
  return "tolvane: " + directory +
         " can be written by other users; a run as root refuses it (give the board to the "
         "door's user, or run as that user)";
}

// An empty answer means the link rule does not stand in the way, which also covers a missing name
// and a name that is no link. WriteOutput uses it as that test, not just as report text.
std::string FileSystem::WhyRefused(const std::string& name) {
  const std::optional<FileFacts> link = Facts(name, false);
  if (!link || !link->is_link) return "";
  const std::optional<FileFacts> directory = Facts(HoldingDirectory(name), true);
  if (!directory || MayFollowLink(RunUser(), *link, *directory)) return "";
  return " (a link of user " + std::to_string(link->owner) +
         "; a run as root follows only links of root or of the directory's owner)";
}

std::string FileSystem::NotAFile(const std::string& name) {
  const std::optional<FileFacts> facts = Facts(name, true);
  if (!facts || facts->kind == FileKind::kFile) return "";
  return " (" + std::string(KindWords(facts->kind)) + ", not a file)";
}

namespace {

// The report of a failed open of NAME in MODE.
[[noreturn]] void OpenFailed(FileSystem& files, const std::string& name, OpenMode mode, int error) {
  const bool creates = Creates(mode);
  std::string why;
  if (error == dos::kAccessDenied) {
    // The link rule is consulted only for modes that do not create; the kind of thing under the
    // name is the second explanation tried.
    why = creates ? "" : files.WhyRefused(name);
    if (why.empty()) why = files.NotAFile(name);
  }
  throw ProgramStop::RuntimeError(error, (creates ? "creating " : "opening ") + name + why);
}

}  // namespace

std::unique_ptr<File> FileSystem::Open(const std::string& name, OpenMode mode) {
  int error = 0;
  std::unique_ptr<File> file = TryOpen(name, mode, &error);
  if (!file) OpenFailed(*this, name, mode, error);
  return file;
}

namespace {

// Whether the ERROR of TryFind or TryFacts means that nothing stands under NAME; any other
// failure stops the run.
bool Found(const std::string& name, int error) {
  if (error == 0) return true;
  if (error == dos::kFileNotFound || error == dos::kPathNotFound) return false;
  throw ProgramStop::RuntimeError(error, "finding " + name);
}

}  // namespace

// A name with a drive letter is answered as absent without asking the system.
bool FileSystem::Exists(const std::string& name) {
  if (HasDriveLetter(name)) return false;
  return Found(name, TryFind(name, nullptr));
}

std::optional<FileFacts> FileSystem::Facts(const std::string& name, bool follow_links) {
  FileFacts facts;
  if (!Found(name, TryFacts(name, follow_links, &facts))) return std::nullopt;
  return facts;
}

std::optional<FileFacts> FileSystem::FactsNow(const std::string& name, bool follow_links) {
  FileFacts facts;
  if (!Found(name, TryFactsNow(name, follow_links, &facts))) return std::nullopt;
  return facts;
}

// Absence gives an empty result; other errors stop the run with the wording that File::Stamp uses.
std::optional<FileStamp> FileSystem::Stamp(const std::string& name) {
  FileStamp stamp;
  const int error = TryStamp(name, &stamp);
  if (error == dos::kFileNotFound || error == dos::kPathNotFound) return std::nullopt;
  if (error) throw ProgramStop::RuntimeError(error, "examining " + name);
  return stamp;
}

std::string FileSystem::CurrentDirectory() {
  std::string path;
  if (int error = TryCurrentDirectory(&path)) {
    throw ProgramStop::RuntimeError(error, "reading the current directory");
  }
  return path;
}

void FileSystem::SyncDirectory(const std::string& path) {
  if (int error = TrySyncDirectory(path)) {
    // An empty path is what DirectoryPart gives for a bare name, so the report shows it as the
    // current directory.
    throw ProgramStop::RuntimeError(
        error, "flushing directory " + (path.empty() ? std::string(".") : path));
  }
}

bool FileSystem::IsDirectory(const std::string& name) {
  if (HasDriveLetter(name)) return false;
  bool is_directory = false;
  // Found must run first: it fills is_directory, and the right side is read only when something
  // stands under the name.
  return Found(name, TryFind(name, &is_directory)) && is_directory;
}

// Returns null when the file is absent. A missing directory on the way counts as absent only with
// kFileOrPath; otherwise it stops the run like other errors.
std::unique_ptr<File> FileSystem::OpenIfThere(const std::string& name, OpenMode mode,
                                              NotThere not_there) {
  int error = 0;
  std::unique_ptr<File> file = TryOpen(name, mode, &error);
  if (file || error == dos::kFileNotFound) return file;
  if (not_there == NotThere::kFileOrPath && error == dos::kPathNotFound) return file;
  OpenFailed(*this, name, mode, error);
}

void FileSystem::Remove(const std::string& name) {
  if (int error = TryRemove(name)) throw ProgramStop::RuntimeError(error, "deleting " + name);
}

void FileSystem::Rename(const std::string& from, const std::string& to) {
  if (int error = TryRename(from, to)) {
    throw ProgramStop::RuntimeError(error, "renaming " + from + " to " + to);
  }
}

void FileSystem::ChangeDirectory(const std::string& path) {
  if (int error = TryChangeDirectory(path)) {
    throw ProgramStop::RuntimeError(error, "changing to directory " + path);
  }
}

void FileSystem::ReplaceFile(const std::string& name, const std::function<void(File&)>& write) {
  ReplaceFiles({{name, write}});
}

// Works in passes: write all scratch files, flush all, rename in the order given, then flush the
// directories. A failure before the first rename leaves every old file in place. The renames are
// not undone: if the second of three fails, the first file stays replaced and the other two
// scratch files are removed.
void FileSystem::ReplaceFiles(const std::vector<Replacement>& replacements) {
  std::vector<std::string> scratches;  // made so far
  size_t renamed = 0;
  try {
    std::vector<std::unique_ptr<File>> written;
    for (const Replacement& replacement : replacements) {
      const std::string scratch = replacement.name + ".$$$";
      const std::optional<FileFacts> old = Facts(replacement.name, false);
      std::unique_ptr<File> file = Open(scratch, OpenMode::kCreateNew);
      // Listed only after the open succeeded, so the cleanup does not delete a scratch name that
      // this call failed to create.
      scratches.push_back(scratch);
      // A link in the way is replaced like a file, but its owner and mode
      // say nothing about the file that takes its place.
      if (old && !old->is_link && !old->is_directory) KeepOwnership(*file, *old, replacement.name);
      // Runs after KeepOwnership, so the contents are written under the old file's mode where
      // there was one.
      replacement.write(*file);
      written.push_back(std::move(file));
    }
    // The flush comes before any rename, so that no name leads to contents that have not been
    // flushed.
    for (const std::unique_ptr<File>& file : written) file->Sync();
    // Destroys the File objects before their names change.
    written.clear();
    for (; renamed < replacements.size(); ++renamed) {
      Rename(scratches[renamed], replacements[renamed].name);
    }
  } catch (const ProgramStop&) {
    // The stop being reported matters more than these.
    for (size_t i = renamed; i < scratches.size(); ++i) TryRemove(scratches[i]);
    throw;
  }
  std::vector<std::string> synced;
  for (const Replacement& replacement : replacements) {
    const std::string directory = DirectoryPart(replacement.name);
    // One flush serves all files of a directory: for "a/x", "a/y" and "b/z", "a" and "b" are
    // flushed once each.
    if (std::find(synced.begin(), synced.end(), directory) != synced.end()) continue;
    SyncDirectory(directory);
    synced.push_back(directory);
  }
}

void FileSystem::ReplaceFile(const std::string& name, std::string_view bytes) {
  ReplaceFile(name, [&](File& file) { file.WriteAt(0, bytes); });
}

void FileSystem::WriteOutput(const std::string& name, std::string_view bytes) {
  WriteOutput(name, [&](File& file) { file.WriteAt(0, bytes); });
}

// A missing name or regular file is replaced through a scratch file. Anything else, such as a
// link, FIFO or character device, is opened and written in place, because a rename would put a
// plain file where it stood.
void FileSystem::WriteOutput(const std::string& name, const std::function<void(File&)>& write) {
  const std::optional<FileFacts> there = Facts(name, false);
  if (!there || there->kind == FileKind::kFile) {
    ReplaceFile(name, write);
    return;
  }
  // What a link leads to decides, once the link rule lets it be followed.
  const std::optional<FileFacts> end = there->is_link ? Facts(name, true) : there;
  const auto not_a_file = [&] {
    throw ProgramStop::RuntimeError(dos::kAccessDenied, "opening " + name + " (not a file)");
  };
  const auto writable = [](const std::optional<FileFacts>& facts) {
    // Missing facts count as writable: a link that leads nowhere is left for the open to decide.
    return !facts || facts->kind == FileKind::kFile || facts->kind == FileKind::kFifo ||
           facts->kind == FileKind::kCharacterDevice;
  };
  // A link that the rule refuses is not judged by its target here; it goes on to the open.
  if (WhyRefused(name).empty() && !writable(end)) not_a_file();
  int error = 0;
  std::unique_ptr<File> file = TryOpen(name, OpenMode::kWriteOut, &error);
  if (!file) {
    // The facts are read afresh, since what the name leads to may have changed after the first
    // look.
    if (error == dos::kAccessDenied && WhyRefused(name).empty() && !writable(Facts(name, true))) {
      not_a_file();
    }
    OpenFailed(*this, name, OpenMode::kWriteOut, error);
  }
  write(*file);
}

// Returns the two offsets just past the copied bytes. Copying a 100-byte file from offset 40 to
// offset 10 returns {100, 70}; starting at the end returns both offsets unchanged.
std::pair<uint64_t, uint64_t> CopyToEnd(File& from, uint64_t from_offset, File& to,
                                        uint64_t to_offset) {
  constexpr size_t kCopyChunk = 1 << 18;
  std::vector<char> buffer(kCopyChunk);
  for (;;) {
    const size_t got = from.ReadAt(from_offset, buffer.data(), buffer.size());
    if (got == 0) return {from_offset, to_offset};
    to.WriteAt(to_offset, std::string_view(buffer.data(), got));
    from_offset += got;
    to_offset += got;
  }
}

// Gives the scratch file the old file's owner, group and mode as far as the run may. A lost owner
// or group becomes a notice and does not stop the replacement; a failed mode change does.
void FileSystem::KeepOwnership(File& scratch, const FileFacts& old, const std::string& name) {
  // The scratch file is the run's own and new: what it already has needs
  // no change (most often the owner, group and mode are the old file's).
  const std::optional<FileFacts> made = Facts(scratch.name(), false);
  if (made && !made->is_link && made->owner == old.owner && made->group == old.group &&
      made->mode == old.mode) {
    return;
  }
  if (scratch.TryChangeOwner(old.owner, old.group) != 0) {
    // Not root: the group can still be kept when the run's user is in it.
    (void)scratch.TryChangeOwner(kKeepId, old.group);  // what it kept is looked at below
    // Compares what the file really has now, so a notice names only what changed, whichever of the
    // two attempts took effect.
    const std::optional<FileFacts> now = Facts(scratch.name(), false);
    if (now && (now->owner != old.owner || now->group != old.group)) {
      std::string what = "tolvane: " + name + " was replaced; ";
      if (now->owner != old.owner) {
        what += "its owner changed from user " + std::to_string(old.owner) + " to user " +
                std::to_string(now->owner) + " (only root may give a file to another user)";
      }
      if (now->group != old.group) {
        if (now->owner != old.owner) what += ", and ";
        what += "its group changed from " + std::to_string(old.group) + " to " +
                std::to_string(now->group);
      }
      Notice(what + "; its mode is kept");
    }
  }
  // After the owner: a change of owner clears the set-user-ID bits.
  scratch.ChangeMode(old.mode);
}

// Swapping empties the list, so each notice is handed out once.
std::vector<std::string> FileSystem::TakeNotices() {
  std::vector<std::string> taken;
  taken.swap(notices_);
  return taken;
}

// The separator is dropped except at the root: "a/b" gives "a", "/a" gives "/", and a bare "a"
// gives the empty string.
std::string DirectoryPart(std::string_view name) {
  size_t slash = name.find_last_of("/\\");
  if (slash == std::string_view::npos) return "";
  if (slash == 0) return std::string(name.substr(0, 1));
  return std::string(name.substr(0, slash));
}

// For calls that need a real directory name: a bare file name gives "." here.
std::string HoldingDirectory(std::string_view name) {
  std::string directory = DirectoryPart(name);
  return directory.empty() ? "." : directory;
}

// A NAME that is absolute or has a drive letter wins over DIRECTORY. "a" and "b" give "a/b", "/"
// and "b" give "/b", "a" and "/b" give "/b".
std::string JoinPath(std::string_view directory, std::string_view name) {
  const bool stands_alone =
      (!name.empty() && (name[0] == '/' || name[0] == '\\')) || HasDriveLetter(name);
  if (directory.empty() || stands_alone) return std::string(name);
  std::string path(directory);
  if (path.back() != '/' && path.back() != '\\') path += '/';
  return path.append(name);
}

// A name that ends in a separator gives the empty string.
std::string BaseName(std::string_view name) {
  size_t slash = name.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

}  // namespace tolvane
