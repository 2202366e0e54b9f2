/*
 * Turns an errno into a DOS error number, by the errno alone where a case settles it and otherwise
 * by the operation under way.
 */
#include "platform/dos_error.h"

#include <cerrno>

#include "platform/program_stop.h"

namespace tolvane {

int DosErrorFromErrno(int errno_value, FileOperation operation) {
  switch (errno_value) {
    case ENOENT:
      return dos::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos::kTooManyOpenFiles;
    case EBADF:
      return dos::kInvalidHandle;
    case ENOMEM:
      return dos::kNotEnoughMemory;
    case EXDEV:
      return dos::kNotSameDevice;
    case EWOULDBLOCK:
      return dos::kLockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return dos::kDiskWrite;
    // Outside a read this counts as a failed disk write, even for kOpen and kOther, where the
    // default below would give access denied.
    case EIO:
      if (operation == FileOperation::kRead) return dos::kReadPastEnd;
      return dos::kDiskWrite;
    default:
      if (operation == FileOperation::kWrite) return dos::kDiskWrite;
      if (operation == FileOperation::kRead) return dos::kReadPastEnd;
      return dos::kAccessDenied;  // EACCES, EPERM, EROFS, EEXIST, EISDIR, EBUSY, ...
  }
}

}  // namespace tolvane
