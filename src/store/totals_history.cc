#include "store/totals_history.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/program_stop.h"

namespace tolvane {

namespace {

constexpr const char* kScratchName = "TOLVANE.$$$";
constexpr uint64_t kChunk = uint64_t{1} << 20;

std::string InHistory(const std::string& name) { return JoinPath(kHistoryDirectory, name); }

void MakeHistoryDirectory(FileSystem& files) {
  const std::string refused = files.WhyRefused(kHistoryDirectory);
  if (!refused.empty()) {
    throw ProgramStop::RuntimeError(dos::kAccessDenied,
                                    std::string("opening ") + kHistoryDirectory + refused);
  }
  if (files.IsDirectory(kHistoryDirectory)) return;
  if (int error = files.TryMakeDirectory(kHistoryDirectory)) {
    throw ProgramStop::RuntimeError(error, std::string("making directory ") + kHistoryDirectory);
  }
  files.SyncDirectory("");
}

void CopyInto(File& from, File& to) {
  std::vector<char> buffer;
  const uint64_t size = from.Size();
  for (uint64_t at = 0; at < size;) {
    buffer.resize(static_cast<size_t>(std::min(kChunk, size - at)));
    from.ReadExactly(at, buffer.data(), buffer.size());
    to.WriteAt(at, std::string_view(buffer.data(), buffer.size()));
    at += buffer.size();
  }
  to.Sync();
}

}  // namespace

std::string HistoryCopyName(const Date& date, int n) {
  char name[64];
  if (n > 1) {
    std::snprintf(name, sizeof name, "TOLVANE-%04d-%02d-%02d-%d.DAT", date.year, date.month,
                  date.day, n);
  } else {
    std::snprintf(name, sizeof name, "TOLVANE-%04d-%02d-%02d.DAT", date.year, date.month, date.day);
  }
  return InHistory(name);
}

void KeepTotalsCopy(FileSystem& files, Clock& clock, File& totals) {
  MakeHistoryDirectory(files);
  const std::string scratch = InHistory(kScratchName);
  const Date today = clock.Today();
  try {
    CopyInto(totals, *files.Open(scratch, OpenMode::kCreateNew));
    for (int n = 1;; ++n) {
      const std::string name = HistoryCopyName(today, n);
      const int error = files.TryRenameNew(scratch, name);
      if (error == 0) break;
      if (error != dos::kFileExists) {
        throw ProgramStop::RuntimeError(error, "renaming " + scratch + " to " + name);
      }
    }
  } catch (const ProgramStop&) {
    files.TryRemove(scratch);  // the stop being reported matters more
    throw;
  }
  files.SyncDirectory(kHistoryDirectory);
}

}  // namespace tolvane
