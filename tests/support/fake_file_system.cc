/*
 * Keeps a whole file tree in two maps, one of files and links, one of directories, both keyed by
 * folded absolute path. A name is made absolute against the current directory, folded, then looked
 * up. Opening hands out a file object that shares the entry's inode, so reads, writes and stamps
 * work on the same bytes as the tree. Operations that take faults ask for a queued one before they
 * touch the tree, and changes made through open files draw their change time from one counter in
 * the file system.
 */
#include "support/fake_file_system.h"

#include <algorithm>

#include "platform/ascii_case.h"
#include "platform/program_stop.h"

namespace tolvane {

namespace {

// Find follows at most this many links: a chain of eight links to a file resolves, and a ninth
// link makes the lookup fail, which also ends a loop of links.
constexpr int kLinkLimit = 8;

std::string Fold(std::string_view name) { return AsciiLowerCased(name); }

// An empty directory part becomes the root, the one path at which the climb in MakeDirectory
// stops.
std::string Parent(const std::string& absolute) {
  std::string parent = DirectoryPart(absolute);
  return parent.empty() ? "/" : parent;
}

// A link is reported as a link before anything else, and the stored kind counts only when the
// inode is neither link nor directory. The device is 1 throughout, as in the stamps, so the inode
// number alone tells two entries apart.
FileFacts FactsOf(const FakeFileSystem::Inode& inode) {
  FileFacts facts;
  facts.is_link = inode.link.has_value();
  facts.is_directory = inode.directory;
  facts.kind =
      facts.is_link ? FileKind::kLink : (facts.is_directory ? FileKind::kDirectory : inode.kind);
  facts.device = 1;
  facts.inode = inode.number;
  facts.owner = inode.owner;
  facts.group = inode.group;
  facts.mode = inode.mode;
  facts.links = inode.links;
  return facts;
}

// Holds its own share of the inode, so the bytes outlive the directory entry. The file system is
// held by plain reference and must outlive each open file, because faults and change times come
// from it.
class FakeFile : public File {
 public:
  FakeFile(std::string name, std::shared_ptr<FakeFileSystem::Inode> inode, FakeFileSystem& fs,
           bool writable, bool appends)
      : File(std::move(name)),
        inode_(std::move(inode)),
        fs_(fs),
        writable_(writable),
        appends_(appends) {}

  // Reads what is there and reports the count: with 10 bytes stored, 5 asked for at offset 8 give
  // 2, and any read from offset 10 on gives 0 without an error.
  int TryReadAt(uint64_t offset, char* data, size_t n, size_t* read) override {
    if (int error = fs_.TakeFault(FakeFileSystem::Op::kRead, name())) return error;
    const std::string& bytes = inode_->bytes;
    *read = offset >= bytes.size() ? 0 : std::min<size_t>(n, bytes.size() - offset);
    // The start is clamped as well as the count, so that a read past the end never forms a pointer
    // outside the string, even to copy nothing.
    std::copy_n(bytes.data() + std::min<uint64_t>(offset, bytes.size()), *read, data);
    return 0;
  }

  // The fault is taken before the write permission is looked at, so a read-only file uses it up
  // too. A gap before the offset is filled with zeros: 2 bytes written at offset 5 of a 3-byte
  // file make it 7 long, with zeros at 3 and 4.
  int TryWriteAt(uint64_t offset, std::string_view data) override {
    if (int error = fs_.TakeFault(FakeFileSystem::Op::kWrite, name())) return error;
    if (!writable_) return dos::kAccessDenied;
    std::string& bytes = inode_->bytes;
    // An appending file ignores the caller's offset and takes the end as it stands now, including
    // what other open files on the same inode have added.
    if (appends_) offset = bytes.size();
    if (bytes.size() < offset + data.size()) bytes.resize(offset + data.size(), '\0');
    std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    fs_.Changed(*inode_);
    return 0;
  }

  int TrySize(uint64_t* size) override {
    *size = inode_->bytes.size();
    return 0;
  }

  int TryStamp(FileStamp* stamp) override {
    *stamp = FileStamp{1, inode_->number, inode_->bytes.size(), inode_->change_time_ns};
    return 0;
  }

  // Draws on the write faults, having no kind of its own. Growing the file pads it with zeros.
  int TryTruncate(uint64_t size) override {
    if (int error = fs_.TakeFault(FakeFileSystem::Op::kWrite, name())) return error;
    inode_->bytes.resize(size, '\0');
    fs_.Changed(*inode_);
    return 0;
  }

  int TrySync() override { return fs_.TakeFault(FakeFileSystem::Op::kSync, name()); }

  // Memory has no disk to start writing to; a fault meant for a flush
  // comes at the Sync.
  int TryStartWriteback(uint64_t, uint64_t) override { return 0; }

  // Only real changes are judged, after kKeepId has been replaced by the present ID. A run that is
  // not root may move the group to its own and nothing else: for a file of 1000:50 and a run of
  // 1000:1000, group 1000 is accepted, and owner 0 is refused with both IDs left as they were.
  int TryChangeOwner(uint32_t owner, uint32_t group) override {
    const uint32_t new_owner = owner == kKeepId ? inode_->owner : owner;
    const uint32_t new_group = group == kKeepId ? inode_->group : group;
    if (fs_.run_user != 0 && (new_owner != inode_->owner ||
                              (new_group != inode_->group && new_group != fs_.run_group))) {
      return dos::kAccessDenied;
    }
    inode_->owner = new_owner;
    inode_->group = new_group;
    fs_.Changed(*inode_);
    return 0;
  }

  int TryChangeMode(uint32_t mode) override {
    inode_->mode = mode;
    fs_.Changed(*inode_);
    return 0;
  }

 private:
  std::shared_ptr<FakeFileSystem::Inode> inode_;
  FakeFileSystem& fs_;
  bool writable_;
  bool appends_;
};

}  // namespace

// Creates the starting directory and the root above it. Without them every open by a relative name
// would fail with kPathNotFound.
FakeFileSystem::FakeFileSystem() { MakeDirectory(cwd_); }

// Works on the text alone and never asks what exists. From "/board", "..\a\.\b.txt" becomes
// "/board/../a/./b.txt" and then "/a/b.txt". Backslashes are turned only in NAME, so CURRENT must
// already use "/".
std::string AbsolutePath(const std::string& name, const std::string& current) {
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || path[0] != '/') path = current + "/" + path;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(start, slash - start);
    if (part == "..") {
      // At the root there is nothing left to drop, so "/../a" is "/a".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  return result.empty() ? "/" : result;
}

std::string FakeFileSystem::Absolute(const std::string& name) const {
  return AbsolutePath(name, cwd_);
}

// Numbers count up and are not reused, so a file created anew under an old name can be told from
// the one before. Owner and group are those of the run at this moment; changing run_user later
// does not touch existing inodes.
std::shared_ptr<FakeFileSystem::Inode> FakeFileSystem::NewInode() {
  auto inode = std::make_shared<Inode>();
  inode->number = next_inode_++;
  inode->owner = run_user;
  inode->group = run_group;
  Changed(*inode);
  return inode;
}

// The key must be free: emplace leaves an existing entry in place, and the inode returned would
// then belong to no name.
std::shared_ptr<FakeFileSystem::Inode> FakeFileSystem::AddFile(const std::string& key,
                                                               const std::string& absolute) {
  auto inode = NewInode();
  files_.emplace(key, Node{absolute, inode});
  return inode;
}

void FakeFileSystem::AddDirectory(const std::string& key) {
  auto inode = NewInode();
  inode->directory = true;
  inode->mode = 0755;
  directories_.emplace(key, inode);
}

// Searches files and links only, so a link that leads to a directory finds nothing. The pointer
// returned goes into the map and is good until that entry is erased. REFUSED is written only on a
// refusal, so callers set it to 0 first.
const FakeFileSystem::Node* FakeFileSystem::Find(std::string key, bool follow, int* refused) const {
  for (int hops = 0;; ++hops) {
    auto it = files_.find(key);
    if (it == files_.end()) return nullptr;
    const Inode& inode = *it->second.inode;
    if (!follow || !inode.link) return &it->second;
    if (hops == kLinkLimit) return nullptr;
    std::shared_ptr<Inode> directory = DirectoryOf(key);
    // The rule on following links is applied only for callers that pass REFUSED, which are TryOpen
    // and TryResolveLink. The others follow a link whoever owns it.
    if (refused && directory && !MayFollowLink(run_user, FactsOf(inode), FactsOf(*directory))) {
      *refused = dos::kAccessDenied;
      return nullptr;
    }
    key = Fold(*inode.link);
  }
}

std::shared_ptr<FakeFileSystem::Inode> FakeFileSystem::DirectoryOf(
    const std::string& absolute) const {
  auto it = directories_.find(Fold(Parent(absolute)));
  return it == directories_.end() ? nullptr : it->second;
}

// Just one permission class counts, the first that fits. With mode 0464 the owner is refused
// although the group may write.
bool FakeFileSystem::MayWrite(const Inode& inode) const {
  if (run_user == 0) return true;
  if (inode.owner == run_user) return (inode.mode & 0200u) != 0;
  return (inode.mode & (inode.group == run_group ? 0020u : 0002u)) != 0;
}

// Takes the oldest fault that fits and removes it, so each fails one operation. Base names alone
// are compared, so a fault for "a.txt" hits that name in any directory. A result of 0 means no
// fault.
int FakeFileSystem::TakeFault(Op op, const std::string& name) {
  std::string base = Fold(BaseName(name));
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->op == op && (it->name.empty() || Fold(it->name) == base)) {
      int error = it->error;
      faults_.erase(it);
      return error;
    }
  }
  return 0;
}

void FakeFileSystem::FailNext(Op op, const std::string& name, int error) {
  faults_.push_back({op, name, error});
}

// The order of the checks decides which error is seen and whether a fault is spent: a drive letter
// is refused before the fault is taken, a missing directory after it. ERROR is written only on
// failure.
std::unique_ptr<File> FakeFileSystem::TryOpen(const std::string& name, OpenMode mode, int* error) {
  if (HasDriveLetter(name)) {
    *error = dos::kInvalidDrive;
    return nullptr;
  }
  if (int fault = TakeFault(Creates(mode) ? Op::kCreate : Op::kOpen, name)) {
    *error = fault;
    return nullptr;
  }
  std::string absolute = Absolute(name);
  std::string key = Fold(absolute);
  if (!DirectoryOf(absolute)) {
    *error = dos::kPathNotFound;
    return nullptr;
  }
  if (directories_.count(key)) {
    *error = dos::kAccessDenied;
    return nullptr;
  }
  std::shared_ptr<Inode> inode;
  auto it = files_.find(key);
  switch (mode) {
    case OpenMode::kCreateNew:
      // Whatever stood under the name, a link included, gives way to a new inode. Files still open
      // on the old one keep its bytes.
      if (it != files_.end()) files_.erase(it);
      inode = AddFile(key, absolute);
      break;
    case OpenMode::kCreate:
      if (it == files_.end()) {
        inode = AddFile(key, absolute);
        break;
      }
      // Emptied in place, so the inode, its owner and mode stay, and other open files see it
      // shrink. A link is refused here, not followed.
      inode = it->second.inode;
      if (inode->link || inode->kind != FileKind::kFile || !MayWrite(*inode)) {
        *error = dos::kAccessDenied;
        return nullptr;
      }
      inode->bytes.clear();
      Changed(*inode);
      break;
    // The remaining modes need an existing file and follow links to it.
    default: {
      int refused = 0;
      const Node* node = Find(key, true, &refused);
      if (!node) {
        *error = refused ? refused : dos::kFileNotFound;
        return nullptr;
      }
      inode = node->inode;
      const bool stream =
          mode == OpenMode::kWriteOut &&
          (inode->kind == FileKind::kFifo || inode->kind == FileKind::kCharacterDevice);
      if (inode->directory || (inode->kind != FileKind::kFile && !stream) ||
          (mode != OpenMode::kRead && !MayWrite(*inode))) {
        *error = dos::kAccessDenied;
        return nullptr;
      }
      if (mode == OpenMode::kWriteOut && !stream) inode->bytes.clear();
    }
  }
  // A stream appends whatever offset it is given: "cd" written at offset 0 after "ab" leaves
  // "abcd".
  return std::make_unique<FakeFile>(name, inode, *this, mode != OpenMode::kRead,
                                    mode == OpenMode::kAppend || inode->kind != FileKind::kFile);
}

// Looks among files and links only, so a directory's name gives kFileNotFound. A link is removed
// itself, its target stays.
int FakeFileSystem::TryRemove(const std::string& name) {
  if (int fault = TakeFault(Op::kRemove, name)) return fault;
  auto it = files_.find(Fold(Absolute(name)));
  if (it == files_.end()) return dos::kFileNotFound;
  files_.erase(it);
  removed.push_back(name);
  return 0;
}

int FakeFileSystem::TryRename(const std::string& from, const std::string& to) {
  if (int fault = TakeFault(Op::kRename, from)) return fault;
  auto source = files_.find(Fold(Absolute(from)));
  if (source == files_.end()) return dos::kFileNotFound;
  std::string target_absolute = Absolute(to);
  std::string target_key = Fold(target_absolute);
  if (!DirectoryOf(target_absolute)) return dos::kPathNotFound;
  if (directories_.count(target_key)) return dos::kAccessDenied;
  // Copied before the erase, which destroys the source entry. This also makes a rename to the same
  // folded name work, where source and target are one entry.
  Node node = source->second;
  auto existing = files_.find(target_key);
  // An existing target lends its spelling: renaming onto "Data.txt" as "DATA.TXT" leaves
  // "Data.txt".
  node.spelling = existing != files_.end() ? existing->second.spelling : target_absolute;
  files_.erase(source);
  Changed(*node.inode);
  files_[target_key] = node;
  renamed.emplace_back(from, to);
  return 0;
}

// The target is tested first, so a refusal leaves a rename fault waiting. A link there counts as
// existing even if it leads nowhere, and so does the source itself when only the case differs.
int FakeFileSystem::TryRenameNew(const std::string& from, const std::string& to) {
  const std::string key = Fold(Absolute(to));
  if (files_.count(key) || directories_.count(key)) return dos::kFileExists;
  return TryRename(from, to);
}

int FakeFileSystem::TryFacts(const std::string& name, bool follow_links, FileFacts* facts) {
  if (int fault = TakeFault(Op::kFacts, name)) return fault;
  const std::string absolute = Absolute(name);
  const std::string key = Fold(absolute);
  auto directory = directories_.find(key);
  if (directory != directories_.end()) {
    *facts = FactsOf(*directory->second);
    return 0;
  }
  const Node* node = Find(key, follow_links);
  // A link that leads nowhere ends here too, as kFileNotFound, since the directory of the link
  // itself exists.
  if (!node) return DirectoryOf(absolute) ? dos::kFileNotFound : dos::kPathNotFound;
  *facts = FactsOf(*node->inode);
  return 0;
}

// A name that is no link, or does not exist, comes back unchanged with success. For a link the
// answer is the absolute path as the final file was created, not as the link spells it.
int FakeFileSystem::TryResolveLink(const std::string& name, std::string* path) {
  const std::string key = Fold(Absolute(name));
  const Node* node = Find(key, false);
  if (!node || !node->inode->link) {
    *path = name;
    return 0;
  }
  int refused = 0;
  const Node* end = Find(key, true, &refused);
  if (!end) return refused ? refused : dos::kFileNotFound;
  *path = end->spelling;
  return 0;
}

int FakeFileSystem::TryStamp(const std::string& name, FileStamp* stamp) {
  const std::string key = Fold(Absolute(name));
  auto directory = directories_.find(key);
  const Node* node = directory == directories_.end() ? Find(key, true) : nullptr;
  if (directory == directories_.end() && !node) return dos::kFileNotFound;
  const Inode& inode = node ? *node->inode : *directory->second;
  *stamp = FileStamp{1, inode.number, inode.bytes.size(), inode.change_time_ns};
  return 0;
}

// Makes one level and needs the parent, unlike the set-up call MakeDirectory.
int FakeFileSystem::TryMakeDirectory(const std::string& path) {
  const std::string absolute = Absolute(path);
  if (!DirectoryOf(absolute)) return dos::kPathNotFound;
  const std::string key = Fold(absolute);
  if (directories_.count(key) || files_.count(key)) return dos::kAccessDenied;
  AddDirectory(key);
  return 0;
}

int FakeFileSystem::TryFind(const std::string& name, bool* is_directory) {
  if (int fault = TakeFault(Op::kFind, name)) return fault;
  const std::string key = Fold(Absolute(name));
  const bool directory = directories_.count(key) != 0;
  if (!directory && !Find(key, true)) return dos::kFileNotFound;
  if (is_directory) *is_directory = directory;
  return 0;
}

// Reading is required even when WRITE is set, and a directory needs its search bit as well. For a
// file of mode 0640 and a run in its group the bits are 4: reading wants 4 and passes, writing
// wants 6 and fails.
bool FakeFileSystem::MayUse(const std::string& name, bool write) {
  const std::string key = Fold(Absolute(name));
  std::shared_ptr<Inode> inode;
  if (const Node* node = Find(key, true)) inode = node->inode;
  if (!inode && directories_.count(key)) inode = directories_.at(key);
  if (!inode) return false;
  if (run_user == 0) return true;
  const uint32_t shift = inode->owner == run_user ? 6 : inode->group == run_group ? 3 : 0;
  const uint32_t bits = (inode->mode >> shift) & 07;
  const uint32_t wanted = 04 | (write ? 02 : 0) | (inode->directory ? 01 : 0);
  return (bits & wanted) == wanted;
}

std::vector<std::string> FakeFileSystem::Spellings(const std::string& name) {
  // One spelling at most: the fake keys its files by the folded name.
  const std::optional<std::string> spelling = Spelling(name);
  if (spelling) return {*spelling};
  return {};
}

int FakeFileSystem::TryChangeDirectory(const std::string& path) {
  if (HasDriveLetter(path)) return dos::kInvalidDrive;
  if (int fault = TakeFault(Op::kChangeDirectory, path)) return fault;
  std::string absolute = Absolute(path);
  if (!directories_.count(Fold(absolute))) return dos::kPathNotFound;
  // Keeps the caller's spelling, which TryCurrentDirectory then returns; lookups fold it anyway.
  cwd_ = absolute;
  return 0;
}

int FakeFileSystem::TrySyncDirectory(const std::string& /*path*/) { return 0; }

int FakeFileSystem::TryLock(const std::string& name, std::unique_ptr<FileLock>* lock) {
  const std::string absolute = Absolute(name);
  const Node* node = Find(Fold(absolute), false);
  if (node && (node->inode->link || node->inode->kind != FileKind::kFile)) {
    return dos::kAccessDenied;
  }
  // Opened for writing, or created in its directory, as the real lock is.
  const std::shared_ptr<Inode> directory = DirectoryOf(absolute);
  if (node ? !MayWrite(*node->inode) : (directory && !MayWrite(*directory))) {
    return dos::kAccessDenied;
  }
  // One flag serves the whole file system, so while any lock is held a second is refused, even
  // under another name.
  if (lock_held_elsewhere || *lock_held_) return dos::kLockViolation;
  // Frees the lock when it goes, as closing the file does.
  class HeldLock : public FileLock {
   public:
    // Shares ownership of the flag, so a lock destroyed after the file system still has a flag to
    // clear.
    explicit HeldLock(std::shared_ptr<bool> held) : held_(std::move(held)) { *held_ = true; }
    ~HeldLock() override { *held_ = false; }

   private:
    std::shared_ptr<bool> held_;
  };
  *lock = std::make_unique<HeldLock>(lock_held_);
  return 0;
}

// Set-up skips faults, permissions and the test for a directory: a file put in a directory never
// made cannot be opened until MakeDirectory adds it. An existing entry keeps its inode, owner and
// mode.
void FakeFileSystem::Create(const std::string& name, const std::string& bytes) {
  std::string absolute = Absolute(name);
  std::string key = Fold(absolute);
  auto it = files_.find(key);
  if (it != files_.end()) {
    it->second.inode->bytes = bytes;
    Changed(*it->second.inode);
  } else {
    AddFile(key, absolute)->bytes = bytes;
  }
}

// Climbs from the path to the root and adds what is missing: "/a/b" adds "/a/b", "/a" and "/" in
// that order.
void FakeFileSystem::MakeDirectory(const std::string& path) {
  std::string absolute = Absolute(path);
  for (;;) {
    std::string key = Fold(absolute);
    if (!directories_.count(key)) AddDirectory(key);
    if (absolute == "/") break;
    absolute = Parent(absolute);
  }
}

void FakeFileSystem::MakeLink(const std::string& name, const std::string& target,
                              std::optional<uint32_t> owner) {
  std::string absolute = Absolute(name);
  auto inode = NewInode();
  // Stored as an absolute path, so Find only has to fold it: "../y" in a link "/board/x" becomes
  // "/y". The target need not exist.
  inode->link = target[0] == '/' ? Absolute(target) : Absolute(Parent(absolute) + "/" + target);
  inode->mode = 0777;
  if (owner) inode->owner = inode->group = *owner;
  files_[Fold(absolute)] = Node{absolute, inode};
}

void FakeFileSystem::MakeSpecial(const std::string& name, FileKind kind) {
  std::string absolute = Absolute(name);
  auto inode = NewInode();
  inode->kind = kind;
  files_[Fold(absolute)] = Node{absolute, inode};
}

// The name must exist, as at() throws otherwise; the same holds for SetLinks and SetMode.
void FakeFileSystem::SetOwner(const std::string& name, uint32_t owner, uint32_t group) {
  const std::string key = Fold(Absolute(name));
  auto directory = directories_.find(key);
  std::shared_ptr<Inode> inode =
      directory != directories_.end() ? directory->second : files_.at(key).inode;
  inode->owner = owner;
  inode->group = group;
}

void FakeFileSystem::SetLinks(const std::string& name, uint64_t links) {
  files_.at(Fold(Absolute(name))).inode->links = links;
}

void FakeFileSystem::SetMode(const std::string& name, uint32_t mode) {
  const std::string key = Fold(Absolute(name));
  if (auto directory = directories_.find(key); directory != directories_.end()) {
    directory->second->mode = mode;
    return;
  }
  files_.at(key).inode->mode = mode;
}

std::optional<std::string> FakeFileSystem::Read(const std::string& name) const {
  const Node* node = Find(Fold(Absolute(name)), true);
  if (!node) return std::nullopt;
  return node->inode->bytes;
}

std::optional<std::string> FakeFileSystem::Spelling(const std::string& name) const {
  auto it = files_.find(Fold(Absolute(name)));
  if (it == files_.end()) return std::nullopt;
  return BaseName(it->second.spelling);
}

// Names come in the order of their folded paths. Only direct children count: "/board/sub/a" is not
// listed for "/board", nor is the directory "sub".
std::vector<std::string> FakeFileSystem::List(const std::string& directory) const {
  std::string dir = Fold(Absolute(directory.empty() ? "." : directory));
  std::vector<std::string> names;
  for (const auto& [key, node] : files_) {
    if (Parent(key) == dir) names.push_back(BaseName(node.spelling));
  }
  return names;
}

}  // namespace tolvane
