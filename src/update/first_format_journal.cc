#include "update/first_format_journal.h"

#include <algorithm>
#include <memory>
#include <string>

#include "store/board_files.h"
#include "update/log_intake.h"

namespace tolvane {

namespace {

constexpr uint64_t kChunk = uint64_t{1} << 20;
constexpr uint64_t kMarkerLength = kEndMarkerLine.size();

// The first format's move: whether every byte from the marker on is the
// old or the new one, the log being the one the journal was written for,
// moved in part or not yet.
bool LogMatches(File& log, File& journal, const FirstFormatMoveEntry& move) {
  const uint64_t n = move.harvested;
  const uint64_t span = n + kMarkerLength;
  if (log.Size() < move.marker + span) return false;
  std::string region, harvested;
  for (uint64_t at = 0; at < span; at += region.size()) {
    region.resize(static_cast<size_t>(std::min<uint64_t>(span - at, kChunk)));
    log.ReadExactly(move.marker + at, region.data(), region.size());
    // The harvested bytes that this part of the region may hold, old
    // (three bytes further on) or new.
    const uint64_t from = at >= kMarkerLength ? at - kMarkerLength : 0;
    const uint64_t to = std::min<uint64_t>(n, at + region.size());
    harvested.resize(static_cast<size_t>(to > from ? to - from : 0));
    if (!harvested.empty())
      journal.ReadExactly(move.bytes + from, harvested.data(), harvested.size());
    for (size_t k = 0; k < region.size(); ++k) {
      const uint64_t i = at + k;
      const char new_byte = i < n ? harvested[i - from] : kEndMarkerLine[i - n];
      const char old_byte =
          i < kMarkerLength ? kEndMarkerLine[i] : harvested[i - kMarkerLength - from];
      if (region[k] != new_byte && region[k] != old_byte) return false;
    }
  }
  return true;
}

}  // namespace

void MoveMarkerFirstFormat(FileSystem& files, File& journal, const FirstFormatMoveEntry& move) {
  std::unique_ptr<File> log = files.OpenIfThere(kLogName, OpenMode::kReadWrite);
  if (!log || !LogMatches(*log, journal, move)) return;
  std::string bytes;
  for (uint64_t done = 0; done < move.harvested; done += bytes.size()) {
    bytes.resize(static_cast<size_t>(std::min<uint64_t>(move.harvested - done, kChunk)));
    journal.ReadExactly(move.bytes + done, bytes.data(), bytes.size());
    log->WriteAt(move.marker + done, bytes);
  }
  log->WriteAt(move.marker + move.harvested, kEndMarkerLine);
  log->Sync();
}

}  // namespace tolvane
