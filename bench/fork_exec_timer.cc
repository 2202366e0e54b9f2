// fork_exec_timer: times one command, started the same way for every
// command the benchmarks compare (fork and exec, no shell between), and
// prints its wall time, its CPU time, its peak memory and what it wrote:
//
//   fork_exec_timer [--cores N] [--stdout FILE] [--chdir DIR] -- COMMAND ARG...
//
// prints "WALL_S CPU_S PEAK_KIB OUT_BYTES EXIT" on one line. CPU time is
// the command's user and system time (wait4), peak memory its maximum
// resident set size. Without --stdout the command writes into a pipe
// that this program drains as a reader would, in pieces of 1 MiB, and
// the wall time ends when the command has ended and its output is read;
// with --stdout FILE the output goes to FILE (/dev/null, say). --cores N
// keeps the command on the first N cores it may use (as taskset would,
// but with no taskset process in between). Standard input is /dev/null.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

double Seconds(const timespec& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

[[noreturn]] void Usage() {
  std::fprintf(
      stderr,
      "usage: fork_exec_timer [--cores N] [--stdout FILE] [--chdir DIR] -- COMMAND ARG...\n");
  std::exit(2);
}

// In the child: the first CORES cores of those the process may use.
void KeepToCores(int cores) {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) _exit(126);
  cpu_set_t kept;
  CPU_ZERO(&kept);
  int taken = 0;
  for (size_t cpu = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &kept);
      ++taken;
    }
  }
  if (taken < cores || sched_setaffinity(0, sizeof kept, &kept) != 0) _exit(126);
}

}  // namespace

int main(int argc, char** argv) {
  int cores = 0;
  const char* out_file = nullptr;
  const char* directory = nullptr;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) Usage();
    if (arg == "--cores") {
      cores = std::atoi(argv[++i]);
    } else if (arg == "--stdout") {
      out_file = argv[++i];
    } else if (arg == "--chdir") {
      directory = argv[++i];
    } else {
      Usage();
    }
  }
  if (i >= argc) Usage();
  char** command = argv + i;

  int pipe_fds[2] = {-1, -1};
  if (!out_file && pipe2(pipe_fds, O_CLOEXEC) != 0) {
    std::perror("pipe");
    return 2;
  }
  timespec start{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    return 2;
  }
  if (child == 0) {
    if (cores > 0) KeepToCores(cores);
    if (directory && chdir(directory) != 0) _exit(126);
    const int in = open("/dev/null", O_RDONLY);
    const int out = out_file ? open(out_file, O_WRONLY | O_CREAT | O_TRUNC, 0644) : pipe_fds[1];
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(126);
    execvp(command[0], command);
    _exit(127);
  }
  unsigned long long bytes = 0;
  if (!out_file) {
    close(pipe_fds[1]);
    std::vector<char> buffer(1 << 20);
    for (;;) {
      const ssize_t got = read(pipe_fds[0], buffer.data(), buffer.size());
      if (got > 0) {
        bytes += static_cast<unsigned long long>(got);
      } else if (got == 0 || errno != EINTR) {
        break;
      }
    }
    close(pipe_fds[0]);
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("wait4");
      return 2;
    }
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  const int exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("%.6f %.6f %ld %llu %d\n", Seconds(end) - Seconds(start),
              Seconds(usage.ru_utime) + Seconds(usage.ru_stime), usage.ru_maxrss, bytes, exit_code);
  return 0;
}
