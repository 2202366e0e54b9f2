// swap_on_open_shim: an LD_PRELOAD library that plays the other user who
// swaps a file for a link while the program looks at it, at the worst
// moment: right before the program opens the name, whatever it looked at
// before, the two entries trade places in one step (renameat2
// RENAME_EXCHANGE). No race, no loop of tries.
//
//   TOLVANE_SWAP=PATH:OTHER[:N]   before the N-th open (1 when not given)
//                                 of a file named like PATH's last part,
//                                 PATH and OTHER trade places (where
//                                 PATH is not there, OTHER moves to it)
//   TOLVANE_SWAP_CALL=realpath    the same, before the N-th realpath of
//                                 it instead (a link followed to its end)
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Before a call of KIND ("open" or "realpath") on PATH.
void SwapBefore(const char* kind, const char* path) {
  static long opens = 0;
  const char* setting = std::getenv("TOLVANE_SWAP");
  const char* call = std::getenv("TOLVANE_SWAP_CALL");
  if (!setting || !path || std::strcmp(call ? call : "open", kind) != 0) return;
  const char* colon = std::strchr(setting, ':');
  if (!colon) return;
  const std::string watched(setting, colon);
  std::string other(colon + 1);
  long at = 1;
  if (const size_t count = other.find(':'); count != std::string::npos) {
    at = std::strtol(other.c_str() + count + 1, nullptr, 10);
    other.resize(count);
  }
  const char* watched_base = std::strrchr(watched.c_str(), '/');
  watched_base = watched_base ? watched_base + 1 : watched.c_str();
  const char* base = std::strrchr(path, '/');
  base = base ? base + 1 : path;
  if (std::strcmp(base, watched_base) != 0 || ++opens != at) return;
  if (renameat2(AT_FDCWD, watched.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) != 0) {
    renameat2(AT_FDCWD, other.c_str(), AT_FDCWD, watched.c_str(), RENAME_NOREPLACE);
  }
}

int OpenAt(int directory, const char* path, int flags, mode_t mode) {
  SwapBefore("open", path);
  return static_cast<int>(syscall(SYS_openat, directory, path, flags, mode));
}

mode_t ModeOf(int flags, va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return OpenAt(AT_FDCWD, path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return OpenAt(AT_FDCWD, path, flags, mode);
}

extern "C" int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return OpenAt(directory, path, flags, mode);
}

extern "C" char* realpath(const char* path, char* resolved) {
  SwapBefore("realpath", path);
  using RealPath = char* (*)(const char*, char*);
  static const auto next = reinterpret_cast<RealPath>(dlsym(RTLD_NEXT, "realpath"));
  return next(path, resolved);
}

extern "C" int __open_2(const char* path, int flags) { return OpenAt(AT_FDCWD, path, flags, 0); }
extern "C" int __open64_2(const char* path, int flags) { return OpenAt(AT_FDCWD, path, flags, 0); }
