#include "update/day_counter.h"

#include <cstdint>

#include "store/reset_job.h"

namespace tolvane {

std::string DateText(const Date& date) {
  return std::to_string(date.month) + "/" + std::to_string(date.day) + "/" +
         std::to_string(date.year);
}

void AdvanceDayCounter(FileSystem& files, Clock& clock, Console& console,
                       SettingsFile& settings_file) {
  const std::string today = DateText(clock.Today());
  SettingsRecord& settings = settings_file.record();
  if (settings.last_run_date.value() != today) {
    if (settings.reset_days > 0) {
      // The stored field is 16 bits and has no room for more: past 32767
      // it wraps rather than stopping a nightly run over a counter.
      settings.day_counter = static_cast<int16_t>(static_cast<uint16_t>(settings.day_counter) + 1);
    }
    // A negative ResetDays (a hand-edited file, or one stored before /C
    // kept to 0..32767) means no automatic reset, as 0 does: read as it
    // stands it would empty the totals on every new day.
    if (settings.reset_days > 0 && settings.day_counter > settings.reset_days) {
      ResetTotals(files, clock, console, settings_file, today);
    }
  }
  settings.last_run_date.set(today);
  settings_file.Store();
}

}  // namespace tolvane
