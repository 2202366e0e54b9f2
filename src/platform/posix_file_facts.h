// FileFacts from what stat tells, shared by the real services so that
// they describe a file alike.
#pragma once

#include <sys/stat.h>

#include "platform/file_system.h"

namespace tolvane {

// The facts of ST; access_acl is left false, since stat does not tell it.
FileFacts FactsOf(const struct stat& st);

}  // namespace tolvane
