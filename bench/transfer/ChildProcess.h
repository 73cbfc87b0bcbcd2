#pragma once
// Runs a part of a benchmark in a child process of its own, so that its peak resident memory
// is its own and nothing it leaves behind (caches, the engine's open files) weighs on the next.
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Exceptions.h"

namespace benchchild {

// Runs BODY(seconds) in a child process; answers its exit status, its peak resident memory (KiB)
// and the seconds it set (0 unless it set them).
template <typename Body>
int InChild(Body body, long* peakKiB, double* seconds) {
  // The child's figure, in memory that it shares with this process.
  void* shared = ::mmap(nullptr, sizeof(double), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    std::perror("mmap");
    return 1;
  }
  double* figure = static_cast<double*>(shared);
  *figure = 0;
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid == 0) {
    int status = 1;
    try {
      status = body(*figure);
    } catch (const rtl::Exception& e) {
      std::fprintf(stderr, "%s\n", rtl::ToUtf8(e.Message()).c_str());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
    }
    std::fflush(stdout);
    std::_Exit(status);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  if (peakKiB) *peakKiB = usage.ru_maxrss;
  const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (seconds) *seconds = succeeded ? *figure : 0;
  ::munmap(shared, sizeof(double));
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace benchchild
