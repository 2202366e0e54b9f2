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
};

}  // namespace tolvane
