// The whole platform in memory for job tests: fake files, the screen-model
// console, and the recording clock, speaker and number generator, bundled
// as the Platform a job receives. Fixtures derive from it.
#pragma once

#include "platform/platform.h"
#include "support/fake_file_system.h"
#include "support/fakes.h"
#include "support/test_console.h"

namespace tolvane {

struct FakePlatform {
  FakeFileSystem files;
  TestConsole console;
  FakeClock clock;
  FakeSpeaker speaker;
  FakeRandom random;
  Platform platform{files, console, clock, speaker, random};
};

}  // namespace tolvane
