// How a step that should stop the program stopped, for tests that check
// the stop's exit code or report.
#pragma once

#include "platform/program_stop.h"

namespace tolvane {

// The stop STEP ends with; a stop with exit code -1 when it returns.
template <typename Step>
ProgramStop StopOf(Step step) {
  try {
    step();
  } catch (const ProgramStop& stop) {
    return stop;
  }
  return ProgramStop::WithMessage(-1, "the step did not stop");
}

}  // namespace tolvane
