#include "store/board_files.h"

namespace tolvane {

std::vector<std::string> BoardFiles() {
  return {kSettingsNameMessage, kPostCountNameReset,   kLogName,          kLogScratchName,
          kDoorControlFile,     kFallbackControlFile,  kTransferListName, kJournalName,
          kBadJournalName,      kMarkerNoteName,       kBoardLockName,    kHistoryDirectory,
          kWildcatTemplateName, kRenegadeTemplateName, kAsciiTemplateName};
}

}  // namespace tolvane
