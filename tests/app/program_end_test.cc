/*
 * Checks how the end of the jobs becomes a ProgramEnd, which pairs an exit code with a report.
 * RunJobs gets callables that return a JobOutcome or throw, and has to turn both into an ordinary
 * return value. CountLostOutput then takes a finished end and decides whether lost output changes
 * it, so it is tested with ends built by hand.
 */
#include "app/program_end.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "platform/program_stop.h"

namespace tolvane {
namespace {

TEST(ProgramEndTest, EveryWayTheJobsEndBecomesAnExitCodeAndOneReport) {
  const struct {
    std::function<JobOutcome()> jobs;
    int exit_code;
    std::string report;
  } kCases[] = {
      {[] { return JobOutcome::EndProgram(0); }, 0, ""},
      {[] { return JobOutcome::EndProgram(33, "tolvane: busy"); }, 33, "tolvane: busy"},
      {[]() -> JobOutcome { throw ProgramStop::RuntimeError(5, "opening X"); }, 5,
       "Runtime error 5 at opening X."},
      {[]() -> JobOutcome { throw ProgramStop::WithMessage(130, ""); }, 130, ""},
      {[]() -> JobOutcome { throw std::bad_alloc(); }, 8,
       "Runtime error 8 at allocating memory (not enough memory)."},
      {[]() -> JobOutcome { throw std::logic_error("index out of range"); }, kInternalErrorExitCode,
       "tolvane: internal error: index out of range"},
      {[]() -> JobOutcome { throw 42; }, kInternalErrorExitCode, "tolvane: internal error"},
  };
  for (const auto& c : kCases) {
    ProgramEnd end = RunJobs(c.jobs);
    EXPECT_EQ(end.exit_code, c.exit_code) << c.report;
    EXPECT_EQ(end.report, c.report);
  }
}

TEST(ProgramEndTest, LostOutputTurnsOnlyAnOrdinaryEndInto101) {
  EXPECT_EQ(CountLostOutput({0, ""}, false).exit_code, 0);
  const ProgramEnd lost = CountLostOutput({0, ""}, true);
  EXPECT_EQ(lost.exit_code, 101);
  EXPECT_EQ(lost.report.rfind("tolvane: ", 0), 0u);
  // An end that already carries an error keeps its code and report when output is lost too: 2
  // stays 2, while 0 above becomes 101.
  const ProgramEnd stopped = CountLostOutput({2, "Runtime error 2 at opening X."}, true);
  EXPECT_EQ(stopped.exit_code, 2);
  EXPECT_EQ(stopped.report, "Runtime error 2 at opening X.");
}

}  // namespace
}  // namespace tolvane
