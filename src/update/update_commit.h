// The one step in which an update run's result reaches the disk: the
// merged counts in TOLVANE.DAT and the marker's move in MOTLEY.LOG, both
// or neither (update_journal.h says how).
//
// In order: the journal is written and synced, and the directory synced
// (from here on the run counts as done); the log is changed (in place, or
// MOTLEY.NEW renamed over it); the changed bytes of TOLVANE.DAT are
// written in place, the new sentinel first, and synced with the log; the
// note of where the marker stands (marker_note.h) is written and synced;
// the journal is deleted (durably so with the directory's next sync). A run that stops before the
// journal is complete has changed neither file; one that stops later is finished by the next run
// (update_recovery.h). A run-time error before that point also deletes the journal and the new
// log's scratch file again.
#pragma once

#include <functional>

#include "platform/file_system.h"
#include "update/log_intake.h"
#include "update/poster_index.h"

namespace tolvane {

// LOG is the log as the harvest read it. Nothing is written when neither
// file changes. NOTE_MARKER writes the marker's note once both files
// stand as the run leaves them, before the journal goes; it is called
// when nothing changed too.
// Returns whether a journal was written (and deleted again): its
// deletion is durable with the directory's next sync.
bool CommitUpdate(FileSystem& files, const PosterIndex& posters, File& log, const MarkerMove& move,
                  const std::function<void()>& note_marker = {});

}  // namespace tolvane
