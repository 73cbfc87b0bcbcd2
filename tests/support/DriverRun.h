#pragma once
// One run of a test driver program in a process of its own, which may kill itself part way
// (SIGKILL, as "kill -9" would): how it ended, and the "writes N" line it prints at its end.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

struct DriverEnded {
  bool killed = false;
  int exitCode = -1;
  int writes = -1;  // the writes the driver counted, when it ran to its end
};

// Runs PROGRAM with ARGS, its output to OUTPUT and its errors to ERRORS.
inline DriverEnded RunDriver(const std::string& program, const std::vector<std::string>& args,
                             const std::string& output, const std::string& errors) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen(output.c_str(), "w", stdout);
    std::freopen(errors.c_str(), "w", stderr);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    std::_Exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  DriverEnded ended;
  ended.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  ended.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(output);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("writes ", 0) == 0) ended.writes = std::stoi(line.substr(7));
  return ended;
}
