// The real run identity: the process's own IDs through the POSIX calls.
#pragma once

#include "platform/run_identity.h"

namespace tolvane {

class PosixRunIdentity : public RunIdentity {
 public:
  std::optional<FileFacts> CurrentDirectory() override;
  std::optional<Account> FindAccount(uint32_t user) override;
  bool InitGroups(const std::string& name, uint32_t group) override;
  bool SetGroup(uint32_t group) override;
  bool SetUser(uint32_t user) override;
  IdSet UserIds() override;
  IdSet GroupIds() override;
};

}  // namespace tolvane
