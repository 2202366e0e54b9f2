#include "store/settings_file.h"

#include "platform/program_stop.h"

namespace tolvane {

namespace {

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
  return true;
}

void OpenSettings(FileSystem& files, RunState& run, const std::string& name) {
  run.settings_file =
      std::make_unique<RecordFile>(files.Open(name, OpenMode::kReadWrite), SettingsRecord::kSize);
}

void CreateSettings(FileSystem& files, RunState& run, const std::string& name) {
  SettingsRecord fresh;
  fresh.created_flag = 1;
  run.settings_file =
      std::make_unique<RecordFile>(files.Open(name, OpenMode::kCreate), SettingsRecord::kSize);
  run.settings_file->Seek(0);
  run.settings_file->Write(fresh.Encode());
  run.settings_file->file().Sync();
}

void CloseSettings(RunState& run) { run.settings_file.reset(); }

void LoadSettings(RunState& run) {
  CheckPendingError(run);
  RecordFile& file = OpenFile(run, "reading");
  file.Seek(0);
  run.settings = SettingsRecord::Decode(file.Read());
}

void StoreSettings(RunState& run) {
  CheckPendingError(run);
  RecordFile& file = OpenFile(run, "writing");
  file.Seek(0);
  file.Write(run.settings.Encode());
  file.file().Sync();
}

}  // namespace tolvane
