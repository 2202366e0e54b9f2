// The names of the board's files, all in the board directory, in one
// place.
//
// The file service finds a name under any letter case (file_system.h),
// so a file that the jobs spell in more than one way is still one file.
// The spelling shows in two places, which is why each one is kept: a
// file that a job creates gets that job's spelling (Sysop.Dat from /C,
// Tolvane.Dat from /S, trans.fer, TOLVANE.LCK, TOLVANE.JNL, MOTLEY.NEW,
// history), and a run-time error report names the file as the failing
// job spells it ("Runtime error 2 at opening sysop.dat.").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "store/display_kinds.h"

namespace tolvane {

// SYSOP.DAT, the settings record.
inline constexpr const char* kSettingsNameConfig = "Sysop.Dat";   // /C opens and creates it
inline constexpr const char* kSettingsNameJobs = "sysop.dat";     // /U, /R and --export open it
inline constexpr const char* kSettingsNameMessage = "SYSOP.DAT";  // the messages that name it

// TOLVANE.DAT, the post-count file.
inline constexpr const char* kPostCountName = "Tolvane.Dat";  // /S creates it; /U, /E, --export
inline constexpr const char* kPostCountNameReset = "TOLVANE.DAT";  // the reset job; messages

// MOTLEY.LOG, the title door's log, and the new log an update run may
// put in its place.
inline constexpr const char* kLogName = "MOTLEY.LOG";         // the commit and recovery
inline constexpr const char* kLogNameMarking = "Motley.Log";  // making sure it is marked
inline constexpr const char* kLogNameHarvest = "motley.log";  // the harvest
inline constexpr const char* kLogScratchName = "MOTLEY.NEW";

// The door kit's control file, and the name the kit falls back to.
inline constexpr const char* kDoorControlFile = "DOOR.CTL";
inline constexpr const char* kFallbackControlFile = "ddplus.ctl";

// The totals as text for the ranking, a name line and a count line per
// poster; it stays when no display type is configured.
inline constexpr const char* kTransferListName = "trans.fer";

// The update run's journal, and one that recovery would not apply, kept
// for the sysop to look at.
inline constexpr const char* kJournalName = "TOLVANE.JNL";
inline constexpr const char* kBadJournalName = "TOLVANE.JNL.BAD";

// Where the last update run left the log's marker, so that the next one
// need not read the part in front of it (update/marker_note.h).
inline constexpr const char* kMarkerNoteName = "TOLVANE.MRK";

// The file whose lock keeps a second run off the board.
inline constexpr const char* kBoardLockName = "TOLVANE.LCK";

// The folder of the totals kept before they are cleared.
inline constexpr const char* kHistoryDirectory = "history";

// The display templates, as the table of display kinds names them.
inline constexpr const char* kWildcatTemplateName =
    FactsOf(DisplayKind::kAtCodes).template_name.data();
inline constexpr const char* kRenegadeTemplateName =
    FactsOf(DisplayKind::kAnsi).template_name.data();
inline constexpr const char* kAsciiTemplateName = FactsOf(DisplayKind::kAscii).template_name.data();

// Every file and folder above, one spelling each: no display file may be
// published over any of them.
std::vector<std::string> BoardFiles();

// Stops (exit code 13, nothing changed) when the board directory holds
// two files that the lookup ignoring case takes for one board file
// (MOTLEY.LOG and Motley.Log): one job would read the one and another job
// change the other.
void RefuseBoardFilesUnderTwoNames(FileSystem& files);

// Stops (exit code 13) when NAME, a board file that a job is about to
// write anew and rename into place, has more than one hard link: the new
// file would take over only this name, and the others would keep the old
// one. A file changed in place keeps all its names and needs no check.
// The links are those the service knows: call it right after an open of
// NAME (which looks at the file), or pass FactsNow's answer below.
void RefuseToReplaceHardLinked(FileSystem& files, const std::string& name);
void RefuseToReplaceHardLinked(const std::string& name, const std::optional<FileFacts>& facts);

}  // namespace tolvane
