// The one way the program stops where it cannot go on: a run-time error,
// input that ran out while a question waited, Ctrl-C, the door kit's
// refusal of its control file, an update journal that does not fit the
// board's files. A ProgramStop is caught once at the top, which restores
// the console, writes the report to stderr and returns the exit code.
// Ordinary ends are not stops: a job returns them (job_outcome.h).
#pragma once

#include <exception>
#include <string>

namespace tolvane {

// DOS and I/O error numbers used in run-time error reports.
namespace dos {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kNotEnoughMemory = 8;
inline constexpr int kInvalidData = 13;
inline constexpr int kInvalidDrive = 15;
inline constexpr int kNotSameDevice = 17;
inline constexpr int kLockViolation = 33;
inline constexpr int kFileExists = 80;
inline constexpr int kReadPastEnd = 100;
inline constexpr int kDiskWrite = 101;
}  // namespace dos

class ProgramStop : public std::exception {
 public:
  // "Runtime error CODE at PLACE." with exit code CODE. PLACE names the
  // failing operation and file in words, e.g. "opening TOLVANE.DAT".
  static ProgramStop RuntimeError(int code, const std::string& place) {
    return ProgramStop(code, "Runtime error " + std::to_string(code) + " at " + place + ".");
  }

  // A stop with a message of its own (input ended, the door kit's refusal
  // of its control file, a journal set aside); an empty one for Ctrl-C.
  static ProgramStop WithMessage(int exit_code, std::string message) {
    return ProgramStop(exit_code, std::move(message));
  }

  int exit_code() const { return exit_code_; }
  // The line for stderr; empty for Ctrl-C.
  const std::string& report() const { return report_; }
  const char* what() const noexcept override { return report_.c_str(); }

 private:
  ProgramStop(int exit_code, std::string report)
      : exit_code_(exit_code), report_(std::move(report)) {}

  int exit_code_;
  std::string report_;
};

}  // namespace tolvane
