// The reset job (/R, and the day counter's automatic reset): every total
// of TOLVANE.DAT back to 0, names and order kept, DayCounter set to 1.
// Totals that hold a post are kept in the history folder first
// (totals_history.h); a list whose counts are all 0 already is not, so a
// daily reset of an idle board makes no copies.
#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "store/settings_file.h"
#include "store/settings_record.h"

namespace tolvane {

// /R: SETTINGS is the run's in-memory settings record, loaded from
// SYSOP.DAT once the totals are reset and stored back with DayCounter 1.
void ResetTotals(FileSystem& files, Clock& clock, Console& console, SettingsRecord& settings);

// The day counter's automatic reset, on SETTINGS_FILE as the update run
// loaded it: RUN_DATE is stored as LastRunDate together with the day
// counter of 1, in the same write, so that a stop right after the reset
// cannot make the next run count the same date again.
void ResetTotals(FileSystem& files, Clock& clock, Console& console, SettingsFile& settings_file,
                 const std::string& run_date);

}  // namespace tolvane
