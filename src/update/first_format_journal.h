// The journal's first format, "TOLVJNL1", which builds before the
// current format wrote and which a run stopped under such a build may
// have left committed: it is still applied, so that such a run is
// finished by this one. Its entries are read with the current format's
// (update_journal.h: the same 'R' and 'D' entries, and the zip CRC-32 at
// its end); what it does differently is the marker's move, which carries
// the harvested bytes themselves.
#pragma once

#include <string_view>

#include "platform/file_system.h"
#include "update/update_journal.h"

namespace tolvane {

inline constexpr std::string_view kFirstFormatMagic = "TOLVJNL1";

// Carries out MOVE (read from JOURNAL) on MOTLEY.LOG when every byte from
// the marker on is the old or the new one: the log the journal was
// written for, moved in part or not yet. A missing log, or any other, is
// left alone.
void MoveMarkerFirstFormat(FileSystem& files, File& journal, const FirstFormatMoveEntry& move);

}  // namespace tolvane
