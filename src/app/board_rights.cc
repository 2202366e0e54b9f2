#include "app/board_rights.h"

#include "platform/program_stop.h"
#include "store/board_files.h"

namespace tolvane {

namespace {

[[noreturn]] void Refuse(const std::string& line) {
  throw ProgramStop::WithMessage(kBoardRightsExitCode, line);
}

[[noreturn]] void FailedStep(uint32_t owner, const std::string& step) {
  Refuse("tolvane: a run as root could not take on the rights of user " + std::to_string(owner) +
         ", the board directory's owner (" + step + "); it stopped before opening any board file");
}

}  // namespace

BoardRights TakeBoardRights(RunIdentity& identity, FileSystem& files,
                            const std::vector<WayStep>& way) {
  if (identity.UserIds().effective != 0) return BoardRights::kOwn;
  const std::optional<FileFacts> board = identity.CurrentDirectory();
  if (!board) {
    Refuse("tolvane: a run as root could not examine the board directory " +
           files.CurrentDirectory() + "; it stopped before opening any board file");
  }
  if (board->owner == 0) {
    if (OthersMayWrite(*board)) Refuse(OthersMayWriteReport(files.CurrentDirectory()));
    if (const std::optional<std::string> open = OpenStepOnTheWay(way, 0)) {
      Refuse(OthersMayWriteReport(*open));
    }
    // The copies of the totals that /R, /S and the automatic reset keep
    // there are all that is left of them: no one else may delete them.
    if (const std::optional<FileFacts> history = files.Facts(kHistoryDirectory, true);
        history && history->is_directory && OthersMayWrite(*history)) {
      Refuse(OthersMayWriteReport(kHistoryDirectory));
    }
    return BoardRights::kRoot;
  }
  const uint32_t owner = board->owner;
  if (const std::optional<std::string> open = OpenStepOnTheWay(way, owner)) {
    Refuse(OthersMayWriteReport(*open));
  }
  const std::optional<Account> account = identity.FindAccount(owner);
  if (!account) {
    Refuse("tolvane: the board directory belongs to user " + std::to_string(owner) +
           ", who has no entry in the user database; a run as root works only with the rights "
           "of the board's owner, so it stopped before opening any board file");
  }
  // The order matters: the groups can only be set while the run is root.
  if (!identity.InitGroups(account->name, account->group)) FailedStep(owner, "initgroups failed");
  if (!identity.SetGroup(account->group)) FailedStep(owner, "setgid failed");
  if (!identity.SetUser(account->user)) FailedStep(owner, "setuid failed");
  if (!identity.UserIds().AllAre(account->user) || !identity.GroupIds().AllAre(account->group)) {
    FailedStep(owner, "a real, effective or saved ID is not the owner's");
  }
  if (identity.SetUser(0)) FailedStep(owner, "root could be taken back");
  return BoardRights::kBoardOwner;
}

void RefuseWhatRootLeft(FileSystem& files) {
  if (files.RunUser() == 0) return;
  struct Needed {
    const char* name;
    bool write;
  };
  constexpr Needed kNeeded[] = {
      {kBoardLockName, true},         {kHistoryDirectory, true},     {kSettingsNameMessage, true},
      {kPostCountNameReset, true},    {kJournalName, false},         {kLogScratchName, false},
      {kDoorControlFile, false},      {kFallbackControlFile, false}, {kWildcatTemplateName, false},
      {kRenegadeTemplateName, false}, {kAsciiTemplateName, false},
  };
  for (const Needed& needed : kNeeded) {
    // A link is not what root left: opening it tells what it leads to.
    const std::optional<FileFacts> facts = files.Facts(needed.name, false);
    if (!facts || facts->is_link || facts->owner != 0 || files.MayUse(needed.name, needed.write)) {
      continue;
    }
    const std::optional<FileFacts> board = files.Facts(".", true);
    // On a board of root's own nothing was left behind: a chown back to
    // root would change nothing, and the run's own opens report what it
    // may not use.
    if (board && board->owner == 0) return;
    // By number, user and group: "chown 65534:" takes a name only.
    const std::string owner =
        board ? std::to_string(board->owner) + ":" + std::to_string(board->group) : "OWNER:";
    throw ProgramStop::WithMessage(
        kBoardRightsExitCode,
        std::string("tolvane: ") + needed.name + " belongs to root, and this run (user " +
            std::to_string(files.RunUser()) +
            ") cannot use it: an earlier run as root left it. Give the board back to its owner "
            "once with chown -R " +
            owner + " " + files.CurrentDirectory() + " and run again; nothing was changed");
  }
}

}  // namespace tolvane
