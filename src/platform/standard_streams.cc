#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_error.h"

namespace tolvane {

int OpenClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is FD itself: those below it are open now.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened < 0) return DosErrorFromErrno(errno, FileOperation::kOpen);
    if (opened != fd) {
      const int moved = dup2(opened, fd);
      close(opened);
      if (moved < 0) return DosErrorFromErrno(errno, FileOperation::kOpen);
    }
  }
  return 0;
}

}  // namespace tolvane
