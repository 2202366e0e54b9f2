#include "update/log_replacement.h"

#include <vector>

namespace tolvane {

namespace {
constexpr size_t kCopyChunk = 1 << 18;
}  // namespace

std::pair<uint64_t, uint64_t> CopyToEnd(File& from, uint64_t from_offset, File& to,
                                        uint64_t to_offset) {
  std::vector<char> buffer(kCopyChunk);
  for (;;) {
    const size_t got = from.ReadAt(from_offset, buffer.data(), buffer.size());
    if (got == 0) return {from_offset, to_offset};
    to.WriteAt(to_offset, std::string_view(buffer.data(), got));
    from_offset += got;
    to_offset += got;
  }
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
  files.Rename(kLogScratchName, log_name);
  files.SyncDirectory(DirectoryPart(log_name));
  // The door may have written into the old file meanwhile; carry that
  // over, appending, so that a line the door appends to the new log at the
  // same moment is not written over.
  if (old_log.Size() == reached) return;
  std::unique_ptr<File> log = files.Open(log_name, OpenMode::kAppend);
  CopyToEnd(old_log, reached, *log, 0);
  log->Sync();
}

}  // namespace tolvane
