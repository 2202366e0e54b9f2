// Reading the list of TOLVANE.DAT without the board lock, for a reader
// that may read the board but not write it (a web front end's user, say),
// so it can take no lock and finish no stopped update.
//
// The writers change TOLVANE.DAT in place only under the journal
// TOLVANE.JNL, which stands before the first change and goes after the
// last; /S and /R put a new file in its place. So a read is kept only
// when no journal stands before and after it, and the file's stamp
// (device, inode, size, change time in nanoseconds) is the same before
// and after it, with the change time older than the read's start by more
// than the granularity of file times (10 ms): a change during the read
// then either moved the change time or replaced the file. Otherwise the
// list is read again, for up to 60 seconds.
#pragma once

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/job_outcome.h"
#include "store/poster_list.h"

namespace tolvane {

inline constexpr int kUnlockedReadWaitMilliseconds = 60 * 1000;
// Older than a read's start by more than this, a change time is one that
// no change during the read can share.
inline constexpr long long kFileTimeGranularityNanoseconds = 10'000'000;

// Reads the list of TOLVANE.DAT by END into *LIST; goes on when a read
// was kept. A journal still standing after the wait ends the program with
// exit code 5 and a line saying that the board's owner must finish the
// stopped update; a file that changed under every read, with 33. A
// missing TOLVANE.DAT stops with DOS error 2. Nothing is written.
JobOutcome ReadListUnlocked(FileSystem& files, Clock& clock, ListEnd end, PosterList* list);

}  // namespace tolvane
