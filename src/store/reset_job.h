// The reset job (/R, and the day counter's automatic reset): every total
// of TOLVANE.DAT back to 0, names and order kept, DayCounter set to 1.
// The standing file is kept in the history folder first
// (totals_history.h).
#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "store/settings_record.h"

namespace tolvane {

// SETTINGS is the run's in-memory settings record, loaded from SYSOP.DAT
// and stored back with DayCounter 1. RUN_DATE, when given (the day
// counter's automatic reset), is stored as LastRunDate together with the
// day counter of 1, in the same write: a stop right after the reset then
// cannot make the next run count the same date again.
void ResetTotals(FileSystem& files, Clock& clock, Console& console, SettingsRecord& settings,
                 const std::string* run_date = nullptr);

}  // namespace tolvane
