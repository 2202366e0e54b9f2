#include "store/settings_file.h"

namespace tolvane {

std::optional<SettingsFile> SettingsFile::TryOpen(FileSystem& files, const std::string& name,
                                                  SettingsRecord& record) {
  int error = 0;
  std::unique_ptr<File> file = files.TryOpen(name, OpenMode::kReadWrite, &error);
  if (!file) return std::nullopt;
  return SettingsFile(std::move(file), record);
}

SettingsFile SettingsFile::Open(FileSystem& files, const std::string& name,
                                SettingsRecord& record) {
  return SettingsFile(files.Open(name, OpenMode::kReadWrite), record);
}

SettingsFile SettingsFile::Create(FileSystem& files, const std::string& name,
                                  SettingsRecord& record) {
  SettingsFile created(files.Open(name, OpenMode::kCreate), record);
  SettingsRecord fresh;
  fresh.created_flag = 1;
  created.file_.Seek(0);
  created.file_.Write(fresh.Encode());
  created.file_.file().Sync();
  return created;
}

void SettingsFile::Load() {
  file_.Seek(0);
  *record_ = SettingsRecord::Decode(file_.Read());
}

void SettingsFile::Store() {
  file_.Seek(0);
  file_.Write(record_->Encode());
  file_.file().Sync();
}

}  // namespace tolvane
