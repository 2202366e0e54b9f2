#include "store/reset_job.h"

#include <string>

#include "platform/program_stop.h"
#include "store/board_files.h"
#include "store/poster_record.h"
#include "store/settings_file.h"
#include "store/totals_history.h"

namespace tolvane {

namespace {
constexpr char kShadeBlock = static_cast<char>(0xB2);
constexpr size_t kCountOffset = 256;
}  // namespace

void ResetTotals(FileSystem& files, Clock& clock, Console& console, SettingsRecord& settings,
                 const std::string* run_date) {
  {
    std::unique_ptr<File> file = files.Open(kPostCountNameReset, OpenMode::kReadWrite);
    KeepTotalsCopy(files, clock, *file);
    console.WriteLine("Reseting User Stats");

    // The whole list is zeroed in memory and written back at once: the
    // same bytes as record-by-record, and a stop part-way is simply done
    // again by the next run, which finds the same date difference.
    const size_t records = static_cast<size_t>(file->Size() / PosterRecord::kSize);
    std::string bytes(records * PosterRecord::kSize, '\0');
    if (!bytes.empty()) file->ReadExactly(0, bytes.data(), bytes.size());
    size_t processed = 0;
    bool found_sentinel = false;
    while (processed < records && !found_sentinel) {
      char* record = bytes.data() + processed * PosterRecord::kSize;
      EncodeInt16(record + kCountOffset, 0);
      found_sentinel = record[PosterRecord::kSize - 1] != 0;
      ++processed;
    }
    console.SetColour(colour::kYellow);
    console.Write(std::string(processed, kShadeBlock));
    if (processed > 0)
      file->WriteAt(0, std::string_view(bytes).substr(0, processed * PosterRecord::kSize));
    file->Sync();
    if (!found_sentinel) {
      throw ProgramStop::RuntimeError(dos::kReadPastEnd,
                                      std::string("reading ") + kPostCountNameReset);
    }
  }
  SettingsFile settings_file = SettingsFile::Open(files, kSettingsNameJobs, settings);
  settings_file.Load();
  settings.day_counter = 1;
  if (run_date) settings.last_run_date.set(*run_date);
  settings_file.Store();
  console.NewLine();
  console.WriteLine("Done...");
}

}  // namespace tolvane
