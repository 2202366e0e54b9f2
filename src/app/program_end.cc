/*
 * Turns the end of a run into one exit code and report. RunJobs maps the outcome or the exception,
 * and CountLostOutput then adjusts that result, once it is known whether output was lost.
 */
#include "app/program_end.h"

#include <exception>
#include <new>

#include "platform/program_stop.h"

namespace tolvane {

ProgramEnd RunJobs(const std::function<JobOutcome()>& jobs) {
  try {
    const JobOutcome outcome = jobs();
    return {outcome.exit_code(), outcome.report()};
  } catch (const ProgramStop& stop) {
    return {stop.exit_code(), stop.report()};
  } catch (const std::bad_alloc&) {
    // This handler has to stand before the one for std::exception, its base class, which would
    // otherwise report an internal error.
    return {dos::kNotEnoughMemory, "Runtime error 8 at allocating memory (not enough memory)."};
  } catch (const std::exception& error) {
    return {kInternalErrorExitCode, std::string("tolvane: internal error: ") + error.what()};
  } catch (...) {
    return {kInternalErrorExitCode, "tolvane: internal error"};
  }
}

ProgramEnd CountLostOutput(ProgramEnd end, bool output_lost) {
  if (!output_lost || end.exit_code != 0) return end;
  return {dos::kDiskWrite,
          "tolvane: the program's messages could not all be written to standard output; "
          "the jobs ran to their end"};
}

}  // namespace tolvane
