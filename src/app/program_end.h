// How one run ends, as main reports it: every way the jobs can end (the
// outcome they return, a ProgramStop, an exception nobody expected)
// becomes an exit code and at most one report for stderr, which main
// writes after the console has given the terminal back.
#pragma once

#include <functional>
#include <string>

#include "platform/job_outcome.h"

namespace tolvane {

// An exception that no stop of the program covers: a fault of the
// program itself.
inline constexpr int kInternalErrorExitCode = 70;

struct ProgramEnd {
  int exit_code = 0;
  std::string report;  // CP437; empty when there is nothing to report
};

// Runs JOBS and catches whatever ends them.
ProgramEnd RunJobs(const std::function<JobOutcome()>& jobs);

// The program's own text that could not be written (a closed pipe, a
// full disk) does not stop the jobs; once they have ended, with the
// board's files consistent, it turns an ordinary end into exit code 101
// with one line for stderr. Any other end keeps its own code and report.
ProgramEnd CountLostOutput(ProgramEnd end, bool output_lost);

}  // namespace tolvane
