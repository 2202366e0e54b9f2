/*
 * Builds post-count and settings records byte by byte for the update tests, and runs the update
 * job on a board of fakes. A test puts files on the fake disk and calls Run, which clears the
 * in-memory settings, recovers and then updates. It then compares the files left behind with
 * strings made by the same helpers. A program stop thrown on the way becomes an exit code and
 * report in the outcome.
 */
#include "update_board.h"

#include <algorithm>

#include "platform/coding.h"
#include "platform/program_stop.h"
#include "store/poster_record.h"
#include "store/settings_record.h"
#include "update/update_job.h"
#include "update/update_recovery.h"

namespace tolvane {

std::string Record(const std::string& name, int16_t count, uint8_t flag,
                   const std::string& name_bytes) {
  // NAME_BYTES go in first, cut to the 255 bytes of the name field, and the name then overwrites
  // their front: name AB over WXYZ gives length 2 and the bytes ABYZ. The name itself is not cut,
  // so callers must keep it within 255 characters.
  std::string bytes(PosterRecord::kSize, '\0');
  name_bytes.copy(bytes.data() + 1, std::min<size_t>(name_bytes.size(), 255));
  bytes[0] = static_cast<char>(name.size());
  name.copy(bytes.data() + 1, name.size());
  EncodeInt16(bytes.data() + PosterRecord::kCountOffset, count);
  bytes[PosterRecord::kEndFlagOffset] = static_cast<char>(flag);
  return bytes;
}

std::string Sentinel() { return Record("", 0, 1); }

namespace {

std::unique_ptr<File> OpenPostCounts(FakeFileSystem& disk, const std::string& bytes) {
  disk.Create("Tolvane.Dat", bytes);
  return disk.Open("Tolvane.Dat", OpenMode::kRead);
}

}  // namespace

// Members are initialised in the order the struct declares them, so disk exists before the file is
// created on it, and file before index takes it.
IndexedPostCounts::IndexedPostCounts(const std::string& bytes)
    : file(OpenPostCounts(disk, bytes)), index(*file, "Tolvane.Dat") {}

std::string BytesOf(const PosterIndex& index) { return index.Bytes(0, index.size()); }

std::string SettingsBytes(const std::string& last_run_date, int16_t reset_days, int16_t day_counter,
                          const std::string& display_ext) {
  SettingsRecord record;
  record.last_run_date.set(last_run_date);
  record.reset_days = reset_days;
  record.day_counter = day_counter;
  record.display_ext.set(display_ext);
  record.display_file_name.set("top10.bbs");
  record.display_dir.set("disp");
  return record.Encode();
}

SettingsFields ReadSettings(const std::string& bytes) {
  SettingsRecord record = SettingsRecord::Decode(bytes);
  return {record.last_run_date.value(), record.reset_days, record.day_counter,
          record.display_ext.value()};
}

UpdateBoard::UpdateBoard() {
  disk.Create("DOOR.CTL", "");
  disk.Create("SYSOP.DAT", SettingsBytes());
  disk.Create("Tolvane.Dat", Sentinel());
}

RunOutcome UpdateBoard::Run(const std::vector<std::string>& parameters) {
  settings = SettingsRecord{};
  RunOutcome outcome;
  try {
    RecoverUnfinishedUpdate(files);
    const JobOutcome ended = RunUpdate(platform, settings, parameters);
    outcome.returned = !ended.ends_program();
    outcome.exit_code = ended.exit_code();
    outcome.report = ended.report();
  } catch (const ProgramStop& stop) {
    outcome.exit_code = stop.exit_code();
    outcome.report = stop.report();
  }
  return outcome;
}

std::string UpdateBoard::Read(const std::string& name) const {
  std::optional<std::string> bytes = disk.Read(name);
  // A missing file yields a text that no expected content equals, so a comparison fails readably
  // instead of reading an empty optional.
  return bytes ? *bytes : std::string("(missing)");
}

}  // namespace tolvane
