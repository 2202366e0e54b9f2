// Whose rights a run works with. A run started as root (a nightly event
// in root's crontab) on a board directory that another user owns does its
// whole work as that user, as trusted system programs do: whoever owns a
// board could otherwise point root at any file of the machine through the
// board's settings, links or scratch files. From then on the kernel's own
// checks decide what the run may touch. A board directory of root's that
// other users may write is refused, as logrotate refuses such a directory.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/run_identity.h"

namespace tolvane {

inline constexpr int kBoardRightsExitCode = 5;

enum class BoardRights {
  kOwn,         // not started as root: the run's own rights, unchanged
  kRoot,        // root, on a board directory of root's that only root may write
  kBoardOwner,  // started as root, works as the board directory's owner now
};

// Takes on the board owner's rights for a run as root, in the board
// directory and before any board file is opened: the owner is read from
// the directory the run stands in, then initgroups, setgid and setuid
// with the owner's passwd entry, and a check that every user and group ID
// is the owner's and that root cannot be taken back. An owner without a
// passwd entry, a step that fails, or a board directory of root's that
// others may write stops the program (exit code 5, a line naming the user
// or the directory). A good run prints nothing about it. WAY is the way
// to the board directory given with --board (WayTo, looked up before the
// run changed into it): where someone else could have put another
// directory in the board's place (OpenStepOnTheWay), one of root's or
// another user's board, the run stops as well (exit code 5, naming the
// directory). A run that stays root also refuses a history folder that
// others may write (they could delete the kept totals).
BoardRights TakeBoardRights(RunIdentity& identity, FileSystem& files,
                            const std::vector<WayStep>& way = {});

// For a run that is not root and is about to change the board: stops
// (exit code 5, nothing changed) at the first file or folder of the board
// that belongs to root and that this run cannot use (the lock, the history
// folder, the records, a stopped run's journal or new log, a template, the
// door control file), which earlier runs as root left behind. The line
// names it and the one-time fix, a chown of the board to its owner: the
// program gives nothing away itself, since a chown by root in a directory
// that another user controls is the very step a root run must not take.
void RefuseWhatRootLeft(FileSystem& files);

}  // namespace tolvane
