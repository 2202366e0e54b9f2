// The bundle of platform services that main builds and hands to the jobs.
#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/random_source.h"
#include "platform/speaker.h"

namespace tolvane {

struct Platform {
  FileSystem& files;
  Console& console;
  Clock& clock;
  Speaker& speaker;
  RandomSource& random;
  // A run started as root that works with the board directory's owner's
  // rights (app/board_rights.h): a file it writes anew can no longer be
  // given to another user.
  bool works_for_root = false;
};

}  // namespace tolvane
