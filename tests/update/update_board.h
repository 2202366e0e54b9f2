// Fixtures for the update run's tests: record bytes, settings bytes, and
// a board directory on the fake file service (wrapped so tests can stop
// a run or append to the log at any change) with the fakes a run needs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hooked_file_system.h"
#include "platform/platform.h"
#include "store/settings_record.h"
#include "support/fake_file_system.h"
#include "support/fakes.h"
#include "support/test_console.h"
#include "update/poster_index.h"

namespace tolvane {

// One 259-byte poster record; NAME_BYTES fill the name field first, so
// bytes behind the name can be set.
std::string Record(const std::string& name, int16_t count, uint8_t flag = 0,
                   const std::string& name_bytes = "");
std::string Sentinel();

// TOLVANE.DAT's BYTES on a file of its own, indexed as a run indexes it.
struct IndexedPostCounts {
  explicit IndexedPostCounts(const std::string& bytes);
  FakeFileSystem disk;
  std::unique_ptr<File> file;
  PosterIndex index;
};
// The file as the changes of INDEX leave it.
std::string BytesOf(const PosterIndex& index);

struct SettingsFields {
  std::string last_run_date;
  int16_t reset_days = 0;
  int16_t day_counter = 1;
  std::string display_ext;
};
std::string SettingsBytes(const std::string& last_run_date = "", int16_t reset_days = 0,
                          int16_t day_counter = 1, const std::string& display_ext = "");
SettingsFields ReadSettings(const std::string& bytes);

struct RunOutcome {
  bool returned = false;  // the job returned to the front end
  int exit_code = 0;
  std::string report;
};

class UpdateBoard {
 public:
  // DOOR.CTL (empty), SYSOP.DAT (no display type), a fresh TOLVANE.DAT.
  UpdateBoard();

  // RecoverUnfinishedUpdate, then RunUpdate, with a zero-filled settings
  // record as a new start of the program has.
  RunOutcome Run(const std::vector<std::string>& parameters = {"/U"});
  std::string Read(const std::string& name) const;

  FakeFileSystem disk;
  HookedFileSystem files{disk};
  TestConsole console;
  FakeClock clock;
  FakeSpeaker speaker;
  FakeRandom random;
  Platform platform{files, console, clock, speaker, random};
  SettingsRecord settings;  // the run's in-memory record
};

}  // namespace tolvane
