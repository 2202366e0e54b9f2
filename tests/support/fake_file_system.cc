#include "support/fake_file_system.h"

#include <algorithm>

#include "platform/program_stop.h"

namespace tolvane {

namespace {

std::string Fold(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

class FakeFile : public File {
 public:
  FakeFile(std::string name, std::shared_ptr<std::string> bytes, FakeFileSystem& fs, bool writable,
           bool appends)
      : File(std::move(name)),
        bytes_(std::move(bytes)),
        fs_(fs),
        writable_(writable),
        appends_(appends) {}

  size_t ReadAt(uint64_t offset, char* data, size_t n) override {
    if (int error = fs_.TakeFault(FakeFileSystem::Op::kRead, name())) {
      throw ProgramStop::RuntimeError(error, "reading " + name());
    }
    if (offset >= bytes_->size()) return 0;
    size_t count = std::min<size_t>(n, bytes_->size() - offset);
    std::copy_n(bytes_->data() + offset, count, data);
    return count;
  }

  void WriteAt(uint64_t offset, std::string_view data) override {
    if (int error = fs_.TakeFault(FakeFileSystem::Op::kWrite, name())) {
      throw ProgramStop::RuntimeError(error, "writing " + name());
    }
    if (!writable_) throw ProgramStop::RuntimeError(dos::kAccessDenied, "writing " + name());
    if (appends_) offset = bytes_->size();
    if (bytes_->size() < offset + data.size()) bytes_->resize(offset + data.size(), '\0');
    std::copy(data.begin(), data.end(), bytes_->begin() + static_cast<std::ptrdiff_t>(offset));
  }

  uint64_t Size() override { return bytes_->size(); }

  void Truncate(uint64_t size) override {
    if (int error = fs_.TakeFault(FakeFileSystem::Op::kWrite, name())) {
      throw ProgramStop::RuntimeError(error, "writing " + name());
    }
    bytes_->resize(size, '\0');
  }

  void Sync() override {
    if (int error = fs_.TakeFault(FakeFileSystem::Op::kSync, name())) {
      throw ProgramStop::RuntimeError(error, "flushing " + name());
    }
  }

 private:
  std::shared_ptr<std::string> bytes_;
  FakeFileSystem& fs_;
  bool writable_;
  bool appends_;
};

}  // namespace

FakeFileSystem::FakeFileSystem() {
  directories_.insert("/");
  directories_.insert(Fold(cwd_));
}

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

std::unique_ptr<File> FakeFileSystem::TryOpen(const std::string& name, OpenMode mode, int* error) {
  if (name.size() >= 2 && name[1] == ':') {
    *error = dos::kInvalidDrive;
    return nullptr;
  }
  Op op = mode == OpenMode::kCreate ? Op::kCreate : Op::kOpen;
  if (int fault = TakeFault(op, name)) {
    *error = fault;
    return nullptr;
  }
  std::string absolute = Absolute(name);
  std::string key = Fold(absolute);
  if (!directories_.count(Fold(DirectoryPart(absolute).empty() ? "/" : DirectoryPart(absolute)))) {
    *error = dos::kPathNotFound;
    return nullptr;
  }
  if (directories_.count(key)) {
    *error = dos::kAccessDenied;
    return nullptr;
  }
  auto it = files_.find(key);
  if (mode == OpenMode::kCreate) {
    if (it == files_.end()) {
      it = files_.emplace(key, Node{absolute, std::make_shared<std::string>()}).first;
    } else {
      it->second.bytes->clear();
    }
  } else if (it == files_.end()) {
    *error = dos::kFileNotFound;
    return nullptr;
  }
  return std::make_unique<FakeFile>(name, it->second.bytes, *this, mode != OpenMode::kRead,
                                    mode == OpenMode::kAppend);
}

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
  std::string parent = DirectoryPart(target_absolute);
  if (!directories_.count(Fold(parent.empty() ? "/" : parent))) return dos::kPathNotFound;
  Node node = source->second;
  auto existing = files_.find(target_key);
  node.spelling = existing != files_.end() ? existing->second.spelling : target_absolute;
  files_.erase(source);
  files_[target_key] = node;
  renamed.emplace_back(from, to);
  return 0;
}

bool FakeFileSystem::Exists(const std::string& name) {
  std::string key = Fold(Absolute(name));
  return files_.count(key) || directories_.count(key);
}

bool FakeFileSystem::IsDirectory(const std::string& name) {
  return directories_.count(Fold(Absolute(name))) != 0;
}

int FakeFileSystem::TryChangeDirectory(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return dos::kInvalidDrive;
  if (int fault = TakeFault(Op::kChangeDirectory, path)) return fault;
  std::string absolute = Absolute(path);
  if (!directories_.count(Fold(absolute))) return dos::kPathNotFound;
  cwd_ = absolute;
  return 0;
}

void FakeFileSystem::SyncDirectory(const std::string& /*path*/) {}

std::unique_ptr<FileLock> FakeFileSystem::TryLock(const std::string& /*name*/) {
  if (lock_held_elsewhere) return nullptr;
  return std::make_unique<FileLock>();
}

void FakeFileSystem::Create(const std::string& name, const std::string& bytes) {
  std::string absolute = Absolute(name);
  std::string key = Fold(absolute);
  auto it = files_.find(key);
  if (it != files_.end()) {
    *it->second.bytes = bytes;
  } else {
    files_.emplace(key, Node{absolute, std::make_shared<std::string>(bytes)});
  }
}

void FakeFileSystem::MakeDirectory(const std::string& path) {
  std::string absolute = Absolute(path);
  while (absolute != "/" && !absolute.empty()) {
    directories_.insert(Fold(absolute));
    absolute = DirectoryPart(absolute);
  }
}

std::optional<std::string> FakeFileSystem::Read(const std::string& name) const {
  auto it = files_.find(Fold(Absolute(name)));
  if (it == files_.end()) return std::nullopt;
  return *it->second.bytes;
}

std::optional<std::string> FakeFileSystem::Spelling(const std::string& name) const {
  auto it = files_.find(Fold(Absolute(name)));
  if (it == files_.end()) return std::nullopt;
  return BaseName(it->second.spelling);
}

std::vector<std::string> FakeFileSystem::List(const std::string& directory) const {
  std::string dir = Fold(Absolute(directory.empty() ? "." : directory));
  std::vector<std::string> names;
  for (const auto& [key, node] : files_) {
    std::string parent = DirectoryPart(key);
    if ((parent.empty() ? "/" : parent) == dir) names.push_back(BaseName(node.spelling));
  }
  return names;
}

}  // namespace tolvane
