// The totals browser (/E): shows the stored posters of TOLVANE.DAT one
// per key press, in file order, and changes nothing. It shows the list as
// it was read before the first poster appears (app/totals_reading.h), so
// an update that runs while the sysop reads changes nothing on screen.
//
// Two ways out: Q (or q) at a poster goes on with the next parameter;
// reaching the sentinel (EndFlag exactly 1) ends the whole program with
// exit code 0. A list without such a sentinel stops with 100 once the
// last poster has been shown and the next is asked for, where the read
// passed the end of the file.
#pragma once

#include "platform/console.h"
#include "platform/job_outcome.h"
#include "store/poster_list.h"

namespace tolvane {

// LIST was read up to an EndFlag of 1 (ListEnd::kEndFlagOne).
JobOutcome BrowseTotals(const PosterList& list, Console& console);

}  // namespace tolvane
