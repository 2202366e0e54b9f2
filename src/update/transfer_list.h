// The TransferList trans.fer, the totals as text for the board's own
// scripts (the ranking works on the totals in memory): for every record
// of TOLVANE.DAT from record 0 up to and including the sentinel, its name
// line and its count line (decimal, "-" when negative), in file order. A
// fresh file gives an empty line and "0".
#pragma once

#include "platform/file_system.h"
#include "store/board_files.h"
#include "update/poster_index.h"

namespace tolvane {

// Replaces trans.fer in one step. A list without a sentinel stops with
// I/O error 100 before trans.fer is touched.
void WriteTransferList(FileSystem& files, const PosterIndex& posters);

}  // namespace tolvane
