// SYSOP.DAT, open for reading and writing. Every access is to record 0;
// records behind it are never read or changed.
//
// It loads into and stores from the in-memory settings record that the
// jobs of one run share: a job that stores without loading first stores
// what an earlier job of the run left there. Each job that needs the file
// opens it itself, by the name the board's other programs know it by
// (board_files.h); it is closed when the object goes.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "platform/record_file.h"
#include "store/board_files.h"
#include "store/settings_record.h"

namespace tolvane {

// The board lock around one store, for the configuration program: it is
// an interactive session beside the board's update runs, so it holds the
// lock for each store alone rather than for the session.
class StoreLock {
 public:
  virtual ~StoreLock() = default;
  // Runs STORE with the board lock held. When the lock cannot be had, the
  // program stops (ProgramStop) and STORE does not run.
  virtual void Hold(const std::function<void()>& store) = 0;
};

// Runs STORE under LOCK, or as it is when LOCK is null.
void StoreUnder(StoreLock* lock, const std::function<void()>& store);

class SettingsFile {
 public:
  // Opens NAME for RECORD, which must outlive the object; nullopt only
  // when it is not there (DOS error 2). Any other failure (a file that is
  // there but may not be opened, a disk fault, something there that is
  // no file, a directory that cannot be read, where another spelling of
  // the name could stand unseen) stops the program with the run-time
  // error report.
  static std::optional<SettingsFile> TryOpen(FileSystem& files, const std::string& name,
                                             SettingsRecord& record);
  // The same; a failure stops the program with the run-time error report.
  static SettingsFile Open(FileSystem& files, const std::string& name, SettingsRecord& record);
  // Writes the fresh record, all zero but CreatedFlag 1: a new file under
  // a scratch name renamed into place, so a stop leaves no file or the
  // fresh one; a file that is there is emptied and written in place.
  // RECORD is not changed.
  static SettingsFile Create(FileSystem& files, const std::string& name, SettingsRecord& record);

  // Reads record 0 into the record; 100 when the file is short.
  void Load();
  // Writes the record as record 0 and makes it durable, so that a power
  // cut at any moment leaves the old record or the new one. A disk writes
  // a 512-byte sector whole or not at all, so when every byte that
  // changes lies in one sector of the file (the day counter's store: the
  // date and the counter), just those bytes are written in place. Any
  // other store writes the file anew under a scratch name, the records
  // behind record 0 as they are, and renames it over the old one. A store
  // that changes nothing writes nothing. With a store lock set, the store
  // is made under it.
  void Store();
  // The configuration program's store. The sysop may sit in it for hours
  // while the nightly update run keeps its own fields (LastRunDate and
  // DayCounter) in the file, so under the store lock the record on disk is
  // read again (through the name, should another run have replaced the
  // file) and those fields are taken from it before the in-memory record
  // is stored: only what the sysop edits goes over the file. With
  // kAsInMemory both go as the record holds them: the configure dialogue
  // starts a new period on purpose. A short file gives nothing.
  enum class UpdateRunFields { kAsOnDisk, kAsInMemory };
  void StoreSysopFields(UpdateRunFields fields = UpdateRunFields::kAsOnDisk);
  SettingsRecord& record() { return *record_; }

  // Every later Store() is made under LOCK (null for none), which must
  // outlive the object.
  void LockEachStore(StoreLock* lock) { store_lock_ = lock; }
  StoreLock* store_lock() const { return store_lock_; }

 private:
  SettingsFile(FileSystem& files, std::unique_ptr<File> file, SettingsRecord& record)
      : files_(&files), file_(std::move(file), SettingsRecord::kSize), record_(&record) {}

  void StoreNow();

  FileSystem* files_;  // to write the file anew
  RecordFile file_;
  SettingsRecord* record_;
  StoreLock* store_lock_ = nullptr;
};

}  // namespace tolvane
