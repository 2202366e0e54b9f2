#include "store/reset_job.h"

#include <algorithm>
#include <string>

#include "platform/program_stop.h"
#include "store/board_files.h"
#include "store/poster_record.h"
#include "store/settings_file.h"
#include "store/totals_history.h"

namespace tolvane {

namespace {
constexpr char kShadeBlock = static_cast<char>(0xB2);
constexpr uint64_t kRecordsPerPiece = 4096;
}  // namespace

namespace {

// Every count of TOLVANE.DAT to 0, with the screen's lines up to the
// blocks.
void ResetCounts(FileSystem& files, Clock& clock, Console& console) {
  {
    std::unique_ptr<File> file = files.Open(kPostCountNameReset, OpenMode::kReadWrite);
    // After the open, whose look at the file the check then uses: a name
    // added since the run started is seen.
    RefuseToReplaceHardLinked(files, kPostCountNameReset);

    // The records through the sentinel, read in pieces: the records
    // behind it, however many, are neither kept in memory nor changed.
    const uint64_t records = file->Size() / PosterRecord::kSize;
    uint64_t processed = 0;
    bool found_sentinel = false;
    bool counts_change = false;
    std::string piece;
    while (processed < records && !found_sentinel) {
      const uint64_t batch = std::min(records - processed, kRecordsPerPiece);
      piece.resize(static_cast<size_t>(batch * PosterRecord::kSize));
      file->ReadExactly(processed * PosterRecord::kSize, piece.data(), piece.size());
      for (uint64_t i = 0; i < batch && !found_sentinel; ++i, ++processed) {
        const char* record = piece.data() + i * PosterRecord::kSize;
        if (DecodeInt16(record + PosterRecord::kCountOffset) != 0) counts_change = true;
        found_sentinel = record[PosterRecord::kEndFlagOffset] != 0;
      }
    }
    if (counts_change) KeepTotalsCopy(files, clock, console, *file);
    console.WriteLine("Reseting User Stats");
    console.SetColour(colour::kYellow);
    console.Write(std::string(static_cast<size_t>(processed), kShadeBlock));
    // The whole file is written anew and renamed over the old one, so a
    // stop or a power cut leaves every count reset or none: the same
    // bytes as resetting record by record, which a cut could leave half
    // done.
    if (counts_change) {
      files.ReplaceFile(kPostCountNameReset, [&](File& scratch) {
        // Whole pieces keep AT on a record boundary; the last piece also
        // carries a trailing part record over as it is.
        const uint64_t size = file->Size();
        for (uint64_t at = 0; at < size; at += piece.size()) {
          piece.resize(
              static_cast<size_t>(std::min(size - at, kRecordsPerPiece * PosterRecord::kSize)));
          file->ReadExactly(at, piece.data(), piece.size());
          const uint64_t first = at / PosterRecord::kSize;
          const uint64_t end = std::min(processed, (at + piece.size()) / PosterRecord::kSize);
          for (uint64_t r = first; r < end; ++r) {
            EncodeInt16(piece.data() + (r * PosterRecord::kSize - at) + PosterRecord::kCountOffset,
                        0);
          }
          scratch.WriteAt(at, piece);
        }
      });
    }
    if (!found_sentinel) {
      throw ProgramStop::RuntimeError(dos::kReadPastEnd,
                                      std::string("reading ") + kPostCountNameReset);
    }
  }
}

void StoreCounterAndFinish(Console& console, SettingsFile& settings_file,
                           const std::string* run_date) {
  settings_file.record().day_counter = 1;
  if (run_date) settings_file.record().last_run_date.set(*run_date);
  settings_file.Store();
  console.NewLine();
  console.WriteLine("Done...");
}

}  // namespace

void ResetTotals(FileSystem& files, Clock& clock, Console& console, SettingsRecord& settings) {
  ResetCounts(files, clock, console);
  SettingsFile settings_file = SettingsFile::Open(files, kSettingsNameJobs, settings);
  settings_file.Load();
  StoreCounterAndFinish(console, settings_file, nullptr);
}

void ResetTotals(FileSystem& files, Clock& clock, Console& console, SettingsFile& settings_file,
                 const std::string& run_date) {
  ResetCounts(files, clock, console);
  StoreCounterAndFinish(console, settings_file, &run_date);
}

}  // namespace tolvane
