// SYSOP.DAT, open for reading and writing. Every access is to record 0;
// records behind it are never read or changed.
//
// It loads into and stores from the in-memory settings record that the
// jobs of one run share: a job that stores without loading first stores
// what an earlier job of the run left there. Each job that needs the file
// opens it itself, by the name it has always used (board_files.h); it is
// closed when the object goes.
#pragma once

#include <optional>
#include <string>

#include "platform/file_system.h"
#include "platform/record_file.h"
#include "store/board_files.h"
#include "store/settings_record.h"

namespace tolvane {

class SettingsFile {
 public:
  // Opens NAME for RECORD, which must outlive the object; nullopt when it
  // cannot be opened.
  static std::optional<SettingsFile> TryOpen(FileSystem& files, const std::string& name,
                                             SettingsRecord& record);
  // The same; a failure stops the program with the run-time error report.
  static SettingsFile Open(FileSystem& files, const std::string& name, SettingsRecord& record);
  // Creates (or empties) NAME and writes the fresh record: all zero but
  // CreatedFlag 1. RECORD is not changed.
  static SettingsFile Create(FileSystem& files, const std::string& name, SettingsRecord& record);

  // Reads record 0 into the record; 100 when the file is short.
  void Load();
  // Writes the record as record 0 and makes it durable.
  void Store();
  SettingsRecord& record() { return *record_; }

 private:
  SettingsFile(std::unique_ptr<File> file, SettingsRecord& record)
      : file_(std::move(file), SettingsRecord::kSize), record_(&record) {}

  RecordFile file_;
  SettingsRecord* record_;
};

}  // namespace tolvane
