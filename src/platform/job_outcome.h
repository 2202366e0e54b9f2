// What a job hands back to the front end when it returns: go on with the
// next parameter (for a job that did only part of its work, with the exit
// code that the program ends with and a line for stderr), or end the
// program with an exit code. Every ordinary
// end is an outcome, and so is a failure the job expects and reports
// itself (TOLVANE.DAT missing, the board busy), with its line for
// stderr. Only what the jobs cannot carry on from is thrown as a
// ProgramStop (program_stop.h): run-time errors, input that ended while
// a question waited, Ctrl-C, the door kit's refusal of its control file,
// and an update journal that does not fit the board's files.
#pragma once

#include <string>
#include <utility>

namespace tolvane {

class JobOutcome {
 public:
  static JobOutcome GoOn() { return JobOutcome(false, 0, ""); }
  // Go on with the next parameter; REPORT (CP437) goes to stderr at once,
  // and the program ends with EXIT_CODE unless a later job ends it with
  // a failure of its own.
  static JobOutcome GoOnFailing(int exit_code, std::string report) {
    return JobOutcome(false, exit_code, std::move(report));
  }
  // REPORT (CP437) is the line for stderr; empty for an ordinary end.
  static JobOutcome EndProgram(int exit_code = 0, std::string report = "") {
    return JobOutcome(true, exit_code, std::move(report));
  }

  bool ends_program() const { return ends_program_; }
  int exit_code() const { return exit_code_; }
  const std::string& report() const { return report_; }

 private:
  JobOutcome(bool ends_program, int exit_code, std::string report)
      : ends_program_(ends_program), exit_code_(exit_code), report_(std::move(report)) {}

  bool ends_program_;
  int exit_code_;
  std::string report_;
};

}  // namespace tolvane
