/*
 * Names the files an update run works with, as a list that a display file's name can be checked
 * against; the display templates are not in it. Each file appears under a single spelling, even
 * where jobs use several.
 */
#include "update/board_files.h"

#include "door/control_file.h"
#include "store/post_count_file.h"
#include "store/run_state.h"
#include "store/settings_file.h"
#include "store/totals_history.h"
#include "update/log_intake.h"
#include "update/log_replacement.h"
#include "update/transfer_list.h"
#include "update/update_job.h"
#include "update/update_journal.h"

namespace tolvane {

std::vector<std::string> BoardFiles() {
  return {kSettingsNameMessage, kPostCountNameReset, kLogName,
          kLogScratchName,      kDoorControlFile,    std::string(kFallbackControlFile),
          kTransferListName,    kJournalName,        kBadJournalName,
          kBoardLockName,       kHistoryDirectory};
}

}  // namespace tolvane
