#include "store/board_files.h"

#include "store/display_kinds.h"

namespace tolvane {

std::vector<std::string> BoardFiles() {
  return {kSettingsNameMessage,
          kPostCountNameReset,
          kLogName,
          kLogScratchName,
          kDoorControlFile,
          kFallbackControlFile,
          kTransferListName,
          kJournalName,
          kBadJournalName,
          kMarkerNoteName,
          kBoardLockName,
          kHistoryDirectory,
          std::string(FactsOf(DisplayKind::kAtCodes).template_name),
          std::string(FactsOf(DisplayKind::kAnsi).template_name),
          std::string(FactsOf(DisplayKind::kAscii).template_name)};
}

}  // namespace tolvane
