/*
 * Names the board's files and refuses two states of the directory: one name present in several
 * letter cases, and a name with further hard links. Both checks only look, and throw ProgramStop
 * when they object, so a job has to call them before it writes.
 */
#include "store/board_files.h"

#include "platform/program_stop.h"

namespace tolvane {

std::vector<std::string> BoardFiles() {
  return {kSettingsNameMessage, kPostCountNameReset,   kLogName,          kLogScratchName,
          kDoorControlFile,     kFallbackControlFile,  kTransferListName, kJournalName,
          kBadJournalName,      kMarkerNoteName,       kBoardLockName,    kHistoryDirectory,
          kWildcatTemplateName, kRenegadeTemplateName, kAsciiTemplateName};
}

void RefuseBoardFilesUnderTwoNames(FileSystem& files) {
  for (const std::string& name : BoardFiles()) {
    const std::vector<std::string> spellings = files.Spellings(name);
    if (spellings.size() < 2) continue;
    std::string names = spellings[0];
    for (size_t i = 1; i < spellings.size(); ++i) {
      // Two spellings are joined as "A and B", three as "A, B and C": only the last gets the
      // "and".
      names += (i + 1 == spellings.size() ? " and " : ", ") + spellings[i];
    }
    throw ProgramStop::WithMessage(
        dos::kInvalidData, "tolvane: " + names + " are one board file to Tolvane, which reads " +
                               "names ignoring letter case, but " +
                               std::to_string(spellings.size()) +
                               " files here; keep one of them, nothing was changed");
  }
}

void RefuseToReplaceHardLinked(FileSystem& files, const std::string& name) {
  RefuseToReplaceHardLinked(name, files.Facts(name, false));
}

void RefuseToReplaceHardLinked(const std::string& name, const std::optional<FileFacts>& facts) {
  // The test for no facts stands first because the others read through them. A link, a directory
  // or a file with one name passes; a count of 2 is the first refused.
  if (!facts || facts->is_link || facts->is_directory || facts->links < 2) return;
  throw ProgramStop::WithMessage(
      dos::kInvalidData,
      "tolvane: " + name + " has " + std::to_string(facts->links) +
          " hard links; it would be written anew under this name alone and the other names "
          "would keep the old file, so the run stopped before writing it (keep one name, remove "
          "the others)");
}

}  // namespace tolvane
