#include "platform/file_system.h"

#include "platform/program_stop.h"

namespace tolvane {

void File::ReadExactly(uint64_t offset, char* data, size_t n) {
  size_t done = 0;
  while (done < n) {
    size_t got = ReadAt(offset + done, data + done, n - done);
    if (got == 0) throw ProgramStop::RuntimeError(dos::kReadPastEnd, "reading " + name());
    done += got;
  }
}

std::unique_ptr<File> FileSystem::Open(const std::string& name, OpenMode mode) {
  int error = 0;
  std::unique_ptr<File> file = TryOpen(name, mode, &error);
  if (!file) {
    const char* verb = mode == OpenMode::kCreate ? "creating " : "opening ";
    throw ProgramStop::RuntimeError(error, verb + name);
  }
  return file;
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
  const std::string scratch = name + ".$$$";
  {
    std::unique_ptr<File> file = Open(scratch, OpenMode::kCreate);
    write(*file);
    file->Sync();
  }
  Rename(scratch, name);
  SyncDirectory(DirectoryPart(name));
}

std::string DirectoryPart(std::string_view name) {
  size_t slash = name.find_last_of("/\\");
  if (slash == std::string_view::npos) return "";
  if (slash == 0) return std::string(name.substr(0, 1));
  return std::string(name.substr(0, slash));
}

std::string BaseName(std::string_view name) {
  size_t slash = name.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

}  // namespace tolvane
