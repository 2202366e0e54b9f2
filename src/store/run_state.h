// The program-wide data that the jobs of one run share, zero-filled when
// the program starts: the in-memory settings record, the two poster
// record buffers, the open settings file, the start directory of the
// update job, the duplicate's name of the display chain and an error left
// pending by an untested step. main owns the one instance.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/record_file.h"
#include "store/poster_record.h"
#include "store/settings_record.h"

namespace tolvane {

struct RunState {
  SettingsRecord settings;
  PosterRecord current_poster;  // every read of a poster record lands here
  PosterRecord sentinel;        // only its EndFlag is ever set: the empty sentinel

  std::unique_ptr<RecordFile> settings_file;  // SYSOP.DAT, kept open between jobs
  std::string start_directory;
  std::string duplicate_name;

  // An untested step that failed leaves its error here; the next tested
  // operation reports it (CheckPendingError), naming the step that failed.
  int pending_error = 0;
  std::string pending_place;
};

// Records the failure of an untested step; the first failure counts.
void LeavePending(RunState& run, int error, const std::string& place);
// Stops the program with the pending error, if one is left.
void CheckPendingError(RunState& run);

}  // namespace tolvane
