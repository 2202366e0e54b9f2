// The user and groups the run acts as, and the calls that change them: a
// run started as root works on a board with the rights of the board
// directory's owner (app/board_rights.h), and this interface is all it
// needs of the system for that, so that every step and every failure can
// be tested on the fake (tests/support).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_system.h"

namespace tolvane {

// A user of the user database (the passwd entry).
struct Account {
  std::string name;
  uint32_t user = 0;
  uint32_t group = 0;  // the login group
};

// The real, effective and saved user or group IDs.
struct IdSet {
  uint32_t real = 0;
  uint32_t effective = 0;
  uint32_t saved = 0;
  bool AllAre(uint32_t id) const { return real == id && effective == id && saved == id; }
};

class RunIdentity {
 public:
  virtual ~RunIdentity() = default;

  // What the directory the run stands in is, from the directory itself
  // (fstat of ".", opened), never from a path another user could change
  // meanwhile; nullopt when it cannot be examined.
  virtual std::optional<FileFacts> CurrentDirectory() = 0;
  // USER's entry in the user database; nullopt when there is none.
  virtual std::optional<Account> FindAccount(uint32_t user) = 0;
  // The calls that change the run's IDs; each returns whether it worked.
  virtual bool InitGroups(const std::string& name, uint32_t group) = 0;  // initgroups
  virtual bool SetGroup(uint32_t group) = 0;                             // setgid
  virtual bool SetUser(uint32_t user) = 0;                               // setuid
  virtual IdSet UserIds() = 0;                                           // getresuid
  virtual IdSet GroupIds() = 0;                                          // getresgid
};

}  // namespace tolvane
