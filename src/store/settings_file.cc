#include "store/settings_file.h"

#include "platform/program_stop.h"

namespace tolvane {

namespace {

// The unit a disk writes whole.
constexpr size_t kSectorSize = 512;
constexpr size_t kCopyPiece = size_t{1} << 16;

RecordFile& OpenFile(RunState& run, const char* doing) {
  if (!run.settings_file) {
    throw ProgramStop::RuntimeError(dos::kInvalidHandle, std::string(doing) + " SYSOP.DAT");
  }
  return *run.settings_file;
}

}  // namespace

void LeavePending(RunState& run, int error, const std::string& place) {
  if (error == 0 || run.pending_error != 0) return;
  run.pending_error = error;
  run.pending_place = place;
}

void CheckPendingError(RunState& run) {
  if (int error = run.pending_error) {
    run.pending_error = 0;
    throw ProgramStop::RuntimeError(error, run.pending_place);
  }
}

bool TryOpenSettings(FileSystem& files, RunState& run, const std::string& name) {
  int error = 0;
  std::unique_ptr<File> file = files.TryOpen(name, OpenMode::kReadWrite, &error);
  if (!file) return false;
  run.settings_file = std::make_unique<RecordFile>(std::move(file), SettingsRecord::kSize);
  run.settings_files = &files;
  return true;
}

void OpenSettings(FileSystem& files, RunState& run, const std::string& name) {
  run.settings_file =
      std::make_unique<RecordFile>(files.Open(name, OpenMode::kReadWrite), SettingsRecord::kSize);
  run.settings_files = &files;
}

void CreateSettings(FileSystem& files, RunState& run, const std::string& name) {
  SettingsRecord fresh;
  fresh.created_flag = 1;
  const std::string record = fresh.Encode();
  run.settings_file.reset();
  if (files.Exists(name)) {
    // A file that is there but could not be opened (read-only, say) is
    // emptied in place as it always was, which fails the same way: it is
    // not replaced behind its back.
    run.settings_file =
        std::make_unique<RecordFile>(files.Open(name, OpenMode::kCreate), SettingsRecord::kSize);
    run.settings_files = &files;
    run.settings_file->Seek(0);
    run.settings_file->Write(record);
    run.settings_file->file().Sync();
    return;
  }
  files.ReplaceFile(name, [&](File& file) { file.WriteAt(0, record); });
  OpenSettings(files, run, name);
}

void CloseSettings(RunState& run) {
  run.settings_file.reset();
  run.settings_files = nullptr;
}

void LoadSettings(RunState& run) {
  CheckPendingError(run);
  RecordFile& file = OpenFile(run, "reading");
  file.Seek(0);
  run.settings = SettingsRecord::Decode(file.Read());
}

void StoreSettings(RunState& run) {
  CheckPendingError(run);
  File& file = OpenFile(run, "writing").file();
  const std::string record = run.settings.Encode();
  std::string stored(record.size(), '\0');
  stored.resize(file.ReadAt(0, stored.data(), stored.size()));
  if (stored == record) return;
  if (stored.size() == record.size()) {
    size_t first = 0;
    while (stored[first] == record[first]) ++first;
    size_t last = record.size() - 1;
    while (stored[last] == record[last]) --last;
    if (first / kSectorSize == last / kSectorSize) {
      file.WriteAt(first, std::string_view(record).substr(first, last - first + 1));
      file.Sync();
      return;
    }
  }
  // The records behind record 0 go along as they are.
  const std::string name = file.name();
  FileSystem& files = *run.settings_files;
  files.ReplaceFile(name, [&](File& scratch) {
    scratch.WriteAt(0, record);
    std::string rest;
    for (uint64_t at = record.size();; at += rest.size()) {
      rest.resize(kCopyPiece);
      rest.resize(file.ReadAt(at, rest.data(), rest.size()));
      if (rest.empty()) break;
      scratch.WriteAt(at, rest);
    }
  });
  OpenSettings(files, run, name);
}

}  // namespace tolvane
