// Finishing or undoing what a stopped update run left half done. The app
// calls it under the board lock before /U, /R and /S run: a complete
// journal is applied again and deleted (update_commit.h), an incomplete
// one is deleted (its run had changed nothing), and a MOTLEY.NEW that no
// journal names is deleted. A complete journal whose changes do not fit
// the files (OutOfBounds) is renamed TOLVANE.JNL.BAD, replacing an older
// one, and the program stops with a line for stderr and exit code 13
// (invalid data), nothing else changed.
#pragma once

#include "platform/file_system.h"

namespace tolvane {

void RecoverUnfinishedUpdate(FileSystem& files);

}  // namespace tolvane
