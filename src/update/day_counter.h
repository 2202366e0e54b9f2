// The day counter of the update run and the automatic reset of the
// totals. A "day" is a run date: the counter moves once for each update
// run whose date differs from the stored LastRunDate, however many
// calendar days lie between; a clock set back counts as a new date too.
#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "store/settings_file.h"

namespace tolvane {

// Month/day/year in decimal without leading zeros: 1/5/1997, 12/25/1996.
std::string DateText(const Date& date);

// On SETTINGS as the update run loaded them (the job loads them once):
// on a new date advances DayCounter when ResetDays is positive and, when
// DayCounter then exceeds it (both signed 16-bit), runs the reset job,
// which sets DayCounter to 1; then stores today's date. ResetDays 0 or
// below never resets. Afterwards the in-memory record equals what was
// stored.
void AdvanceDayCounter(FileSystem& files, Clock& clock, Console& console, SettingsFile& settings);

}  // namespace tolvane
