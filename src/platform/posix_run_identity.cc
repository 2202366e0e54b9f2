/*
 * Asks the system about the current directory, the user database and the process's IDs, and
 * changes those IDs. Failed system calls come back as plain values: nullopt, false or zeros.
 */
#include "platform/posix_run_identity.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/posix_file_facts.h"

namespace tolvane {

std::optional<FileFacts> PosixRunIdentity::CurrentDirectory() {
  struct stat st;
  if (stat(".", &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  FileFacts facts = FactsOf(st);
  // The named entries of an access ACL write with the group bits.
  facts.access_acl =
      (st.st_mode & S_IWGRP) != 0 && getxattr(".", "system.posix_acl_access", nullptr, 0) >= 0;
  return facts;
}

std::optional<Account> PosixRunIdentity::FindAccount(uint32_t user) {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // The size is only a first guess: sysconf may answer -1, which starts at 16384 bytes, and each
  // ERANGE doubles it, to 32768 and so on.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  for (;;) {
    const int error =
        getpwuid_r(static_cast<uid_t>(user), &entry, buffer.data(), buffer.size(), &found);
    if (error != ERANGE) break;
    buffer.resize(buffer.size() * 2);
  }
  // No entry and a failed lookup both leave null here. The name points into the buffer, so Account
  // takes its own copy before that is freed.
  if (!found) return std::nullopt;
  return Account{found->pw_name, found->pw_uid, found->pw_gid};
}

bool PosixRunIdentity::InitGroups(const std::string& name, uint32_t group) {
  return initgroups(name.c_str(), static_cast<gid_t>(group)) == 0;
}

bool PosixRunIdentity::SetGroup(uint32_t group) { return setgid(static_cast<gid_t>(group)) == 0; }

// For root, setuid sets the real, effective and saved IDs together, so InitGroups and SetGroup
// must come first: afterwards the right to change groups is gone.
bool PosixRunIdentity::SetUser(uint32_t user) { return setuid(static_cast<uid_t>(user)) == 0; }

IdSet PosixRunIdentity::UserIds() {
  uid_t real, effective, saved;
  if (getresuid(&real, &effective, &saved) != 0) return {0, 0, 0};
  return {real, effective, saved};
}

IdSet PosixRunIdentity::GroupIds() {
  gid_t real, effective, saved;
  if (getresgid(&real, &effective, &saved) != 0) return {0, 0, 0};
  return {real, effective, saved};
}

}  // namespace tolvane
