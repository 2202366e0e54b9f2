// --export csv|json [--from FILE]: the totals on standard output
// (browse/totals_export.h). Reading TOLVANE.DAT, it first finishes an
// update that a stop left half done, under the board lock, which it then
// lets go, as the browser does: it never shows half a commit. A kept copy
// named by --from is read as it is.
#pragma once

#include <optional>
#include <string>

#include "browse/totals_export.h"
#include "platform/data_output.h"
#include "platform/platform.h"
#include "store/run_state.h"

namespace tolvane {

void RunExport(Platform& platform, RunState& run, DataOutput& out, ExportFormat format,
               const std::optional<std::string>& from);

}  // namespace tolvane
