// short_write_shim: an LD_PRELOAD library for the disk-fault suite that
// makes one write of the program a short write (the system writes only
// part of the bytes and says so, as on a nearly full disk or after a
// signal), without touching the program.
//
//   TOLVANE_SHORT_WRITE=CALL:N   CALL is write or pwrite64; the N-th such
//                                call writes only half its bytes (at least one)
//
// The calls are counted from the program's start, as strace counts them,
// so the suite can take N from a trace of an undisturbed run.
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

struct Target {
  bool pwrite = false;
  long at = 0;
  bool parsed = false;
};

Target& TheTarget() {
  static Target target;
  if (!target.parsed) {
    target.parsed = true;
    if (const char* setting = std::getenv("TOLVANE_SHORT_WRITE")) {
      const char* colon = std::strchr(setting, ':');
      if (colon) {
        target.pwrite =
            std::strncmp(setting, "pwrite64", static_cast<size_t>(colon - setting)) == 0;
        target.at = std::strtol(colon + 1, nullptr, 10);
      }
    }
  }
  return target;
}

long write_calls = 0;
long pwrite_calls = 0;

size_t Shortened(size_t count) { return count > 1 ? count / 2 : count; }

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t count) {
  Target& target = TheTarget();
  if (!target.pwrite && ++write_calls == target.at) count = Shortened(count);
  return syscall(SYS_write, fd, data, count);
}

extern "C" ssize_t pwrite64(int fd, const void* data, size_t count, off_t offset) {
  Target& target = TheTarget();
  if (target.pwrite && ++pwrite_calls == target.at) count = Shortened(count);
  return syscall(SYS_pwrite64, fd, data, count, offset);
}

extern "C" ssize_t pwrite(int fd, const void* data, size_t count, off_t offset) {
  return pwrite64(fd, data, count, offset);
}
