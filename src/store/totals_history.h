// Copies of TOLVANE.DAT kept before a job clears it: before the setup job
// replaces a list that holds posters, and before a reset (/R or the
// automatic one) sets the counts to 0, the standing file is kept byte for
// byte in the board's history folder. A slip, or the end of a period,
// then never loses the totals; bringing a copy back is copying it over
// TOLVANE.DAT.
#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "store/board_files.h"

namespace tolvane {

// The copy's name for DATE: history/TOLVANE-YYYY-MM-DD.DAT for the first
// copy of the date, TOLVANE-YYYY-MM-DD-N.DAT for the N-th.
std::string HistoryCopyName(const Date& date, int n);

// Keeps TOTALS, the standing TOLVANE.DAT, as the next free copy name of
// today's local date, never replacing a copy. The folder is made when it
// is missing. The copy is written under a scratch name and synced, then
// given its name exclusively and the folder synced, so a stop leaves no
// torn copy. A failure stops the program with the run-time error report,
// before the job changes anything. The kept copy is reported on CONSOLE,
// by its name, for stderr.
void KeepTotalsCopy(FileSystem& files, Clock& clock, Console& console, File& totals);

// Deletes the scratch copy that a job stopped half-way through its copy
// left in the history folder (it can be as big as the totals), as the
// recovery deletes the update run's own; nothing when there is none.
void RemoveStaleHistoryScratch(FileSystem& files);

}  // namespace tolvane
