// The TransferList trans.fer that the ranking pass reads: for every
// record of TOLVANE.DAT from record 0 up to and including the sentinel,
// its name line and its count line (decimal, "-" when negative), in file
// order. A fresh file gives an empty line and "0".
#pragma once

#include "platform/file_system.h"
#include "store/board_files.h"
#include "store/run_state.h"
#include "update/poster_index.h"

namespace tolvane {

// Replaces trans.fer in one step. A list without a sentinel stops with
// I/O error 100 before trans.fer is touched. The current poster buffer
// ends up holding the sentinel, as after a walk of the file.
void WriteTransferList(FileSystem& files, RunState& run, const PosterIndex& posters);

}  // namespace tolvane
