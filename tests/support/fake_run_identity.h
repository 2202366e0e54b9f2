// The run's identity in memory: the IDs a test starts with, the user
// database, and a record of every call that changes an ID, in order.
// Changing calls behave as for a process: only root may change its
// groups, and setuid by root sets all three user IDs. Any call can be made
// to fail, and the run can be made to keep a way back to root, so the
// checks after the change are tested too.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/run_identity.h"

namespace tolvane {

class FakeRunIdentity : public RunIdentity {
 public:
  std::optional<FileFacts> directory = FileFacts{};  // root's, mode 0
  std::map<uint32_t, Account> accounts;
  IdSet users;  // root's to begin with
  IdSet groups;
  std::set<std::string> failing;  // "initgroups", "setgid", "setuid"
  bool keeps_saved_user = false;  // setuid leaves the saved ID as it was
  bool root_comes_back = false;   // setuid(0) works after the change
  std::vector<std::string> calls;

  std::optional<FileFacts> CurrentDirectory() override { return directory; }
  std::optional<Account> FindAccount(uint32_t user) override {
    const auto it = accounts.find(user);
    if (it == accounts.end()) return std::nullopt;
    return it->second;
  }
  bool InitGroups(const std::string& name, uint32_t group) override {
    calls.push_back("initgroups " + name + " " + std::to_string(group));
    return !failing.count("initgroups") && users.effective == 0;
  }
  bool SetGroup(uint32_t group) override {
    calls.push_back("setgid " + std::to_string(group));
    if (failing.count("setgid") || users.effective != 0) return false;
    groups = {group, group, group};
    return true;
  }
  bool SetUser(uint32_t user) override {
    calls.push_back("setuid " + std::to_string(user));
    if (failing.count("setuid")) return false;
    if (users.effective != 0 && !(root_comes_back && user == 0)) return false;
    users = {user, user, keeps_saved_user ? users.saved : user};
    return true;
  }
  IdSet UserIds() override { return users; }
  IdSet GroupIds() override { return groups; }
};

}  // namespace tolvane
