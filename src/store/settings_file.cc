#include "store/settings_file.h"

#include "platform/program_stop.h"
#include "store/board_files.h"

namespace tolvane {

namespace {

// The unit a disk writes whole.
constexpr size_t kSectorSize = 512;

}  // namespace

std::optional<SettingsFile> SettingsFile::TryOpen(FileSystem& files, const std::string& name,
                                                  SettingsRecord& record) {
  // Only a file that is not there is the configuration program's to make:
  // one that is there but cannot be opened (no permission, a disk fault,
  // no descriptor left, no file but a FIFO) stops with the error, as it
  // is, rather than be made anew over the sysop's settings.
  std::unique_ptr<File> file = files.OpenIfThere(name, OpenMode::kReadWrite);
  if (!file) {
    // Where the directory cannot be read, the lookup that ignores case
    // could not see another spelling of the name standing there.
    const std::string directory = HoldingDirectory(name);
    if (!files.MayUse(directory, false)) {
      throw ProgramStop::RuntimeError(dos::kAccessDenied, "opening " + name + " (the directory " +
                                                              directory + " cannot be read)");
    }
    return std::nullopt;
  }
  return SettingsFile(files, std::move(file), record);
}

SettingsFile SettingsFile::Open(FileSystem& files, const std::string& name,
                                SettingsRecord& record) {
  return SettingsFile(files, files.Open(name, OpenMode::kReadWrite), record);
}

SettingsFile SettingsFile::Create(FileSystem& files, const std::string& name,
                                  SettingsRecord& record) {
  SettingsRecord fresh;
  fresh.created_flag = 1;
  if (files.Exists(name)) {
    // A file that is there is emptied in place rather than replaced, so
    // that one which cannot be written (read-only, say) stops the job
    // with the error of opening it: it is not replaced behind its back.
    // (The configuration program creates only where TryOpen found none.)
    SettingsFile created(files, files.Open(name, OpenMode::kCreate), record);
    created.file_.Seek(0);
    created.file_.Write(fresh.Encode());
    created.file_.file().Sync();
    return created;
  }
  files.ReplaceFile(name, fresh.Encode());
  return Open(files, name, record);
}

void SettingsFile::Load() {
  file_.Seek(0);
  *record_ = SettingsRecord::Decode(file_.Read());
}

void StoreUnder(StoreLock* lock, const std::function<void()>& store) {
  if (lock) {
    lock->Hold(store);
  } else {
    store();
  }
}

void SettingsFile::Store() {
  StoreUnder(store_lock_, [this] { StoreNow(); });
}

void SettingsFile::StoreSysopFields(UpdateRunFields fields) {
  if (fields == UpdateRunFields::kAsInMemory) {
    Store();
    return;
  }
  StoreUnder(store_lock_, [&] {
    const std::string name = file_.file().name();
    file_ = RecordFile(files_->Open(name, OpenMode::kReadWrite), SettingsRecord::kSize);
    std::string stored(SettingsRecord::kSize, '\0');
    if (file_.file().ReadAt(0, stored.data(), stored.size()) == stored.size()) {
      const SettingsRecord on_disk = SettingsRecord::Decode(stored);
      record_->last_run_date = on_disk.last_run_date;
      record_->day_counter = on_disk.day_counter;
    }
    StoreNow();
  });
}

void SettingsFile::StoreNow() {
  File& file = file_.file();
  const std::string record = record_->Encode();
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
  // Opened long before, maybe: the links as they stand now.
  RefuseToReplaceHardLinked(name, files_->FactsNow(name, false));
  files_->ReplaceFile(name, [&](File& scratch) {
    scratch.WriteAt(0, record);
    CopyToEnd(file, record.size(), scratch, record.size());
  });
  file_ = RecordFile(files_->Open(name, OpenMode::kReadWrite), SettingsRecord::kSize);
}

}  // namespace tolvane
