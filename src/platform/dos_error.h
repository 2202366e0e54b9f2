// Conversion of operating-system error numbers into the DOS error numbers
// that the run-time error report shows. This is the only place that knows
// about errno values.
#pragma once

namespace tolvane {

// What was being done when the error happened; a failed read and a failed
// write of the same errno give different DOS numbers (100 and 101).
enum class FileOperation { kOpen, kRead, kWrite, kOther };

int DosErrorFromErrno(int errno_value, FileOperation operation);

}  // namespace tolvane
