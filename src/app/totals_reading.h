// How the two readers of the totals, the browser (/E) and --export, get
// the list they show. Neither may show half a commit, and neither may
// keep a nightly update waiting while the sysop browses or a slow pipe
// drains the export: the list is read whole first, then shown from
// memory.
//
// - With the board lock held by an earlier job of the command line, the
//   list is read as it stands.
// - Else, when this user may open TOLVANE.LCK, the lock is taken
//   (waiting as every run does), a stopped update finished, the list read
//   and the lock let go again.
// - A user who may not open it (one who may read the board but not write
//   it, such as a web front end's) reads without it (store/unlocked_read.h).
#pragma once

#include "app/board_lock.h"
#include "platform/job_outcome.h"
#include "platform/platform.h"
#include "store/poster_list.h"

namespace tolvane {

// Reads the list of TOLVANE.DAT by END into *LIST and goes on; a board
// busy for the whole wait, or the unlocked read's ends, end the program.
JobOutcome ReadTotals(Platform& platform, BoardLock& lock, ListEnd end, PosterList* list);

}  // namespace tolvane
