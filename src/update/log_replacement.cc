#include "update/log_replacement.h"

#include "platform/program_stop.h"

namespace tolvane {

int TryLocateLog(FileSystem& files, const std::string& log_name, LogPlace* place) {
  std::string target;
  const int error = files.TryResolveLink(log_name, &target);
  if (error != 0 && error != dos::kFileNotFound) return error;
  if (error != 0 || target == log_name) {
    *place = LogPlace{log_name, kLogScratchName};
  } else {
    *place = LogPlace{target, JoinPath(DirectoryPart(target), kLogScratchName)};
  }
  return 0;
}

LogPlace LocateLog(FileSystem& files, const std::string& log_name) {
  LogPlace place;
  if (int error = TryLocateLog(files, log_name, &place)) {
    throw ProgramStop::RuntimeError(error, "opening " + log_name + files.WhyRefused(log_name));
  }
  return place;
}

std::unique_ptr<File> WriteLogScratch(FileSystem& files, const std::string& log_name,
                                      const std::function<void(File&)>& write,
                                      bool works_for_root) {
  const LogPlace place = LocateLog(files, log_name);
  files.Open(place.log, OpenMode::kReadWrite);
  RefuseToReplaceHardLinked(files, place.log);
  const std::optional<FileFacts> log = files.Facts(place.log, false);
  if (works_for_root && log && log->owner != files.RunUser()) {
    // Root could have given the new log back; the owner's rights cannot,
    // and a door of another user could no longer write its own log.
    const std::string owner = std::to_string(log->owner);
    throw ProgramStop::WithMessage(
        dos::kAccessDenied,
        "tolvane: " + log_name + " belongs to user " + owner +
            ", and this run as root works with the rights of the board directory's owner (user " +
            std::to_string(files.RunUser()) +
            "), which could not give the log it writes anew back to user " + owner +
            "; it stopped before counting (run tolvane /U as user " + owner +
            ", or give the log to the board's owner)");
  }
  std::unique_ptr<File> scratch = files.Open(place.scratch, OpenMode::kCreateNew);
  try {
    if (log) files.KeepOwnership(*scratch, *log, place.log);
    write(*scratch);
    files.SyncDirectory(DirectoryPart(place.scratch));
  } catch (const ProgramStop&) {
    scratch.reset();
    files.TryRemove(place.scratch);  // the stop being reported matters more
    throw;
  }
  return scratch;
}

std::string LogScratchOf(FileSystem& files, const std::string& log_name) {
  LogPlace place;
  if (TryLocateLog(files, log_name, &place) != 0) return kLogScratchName;
  return place.scratch;
}

void ReplaceLog(FileSystem& files, File& old_log, File& scratch, uint64_t scratch_length,
                uint64_t copied_to, const std::string& log_name) {
  if (scratch.Size() != scratch_length) scratch.Truncate(scratch_length);
  auto [reached, written] = CopyToEnd(old_log, copied_to, scratch, scratch_length);
  scratch.Sync();
  // The sync of a big log takes long, and what the door appends to the old
  // file meanwhile would land behind lines it appends to the new one after
  // the rename. A second copy and a sync of that small tail keep the window
  // short.
  const auto [caught_up, _] = CopyToEnd(old_log, reached, scratch, written);
  if (caught_up != reached) scratch.Sync();
  reached = caught_up;
  const LogPlace place = LocateLog(files, log_name);
  files.Rename(place.scratch, place.log);
  files.SyncDirectory(DirectoryPart(place.log));
  // The door may have written into the old file meanwhile; carry that
  // over, appending, so that a line the door appends to the new log at the
  // same moment is not written over.
  if (old_log.Size() == reached) return;
  std::unique_ptr<File> log = files.Open(place.log, OpenMode::kAppend);
  CopyToEnd(old_log, reached, *log, 0);
  log->Sync();
}

}  // namespace tolvane
