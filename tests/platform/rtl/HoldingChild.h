#pragma once
// A child process that takes hold of something (a lock, an open transaction) and keeps it until
// the object is destroyed: another program, as far as the file layer can tell.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

class HoldingChild {
 public:
  // TAKE runs in the child and answers whether it holds what it took.
  explicit HoldingChild(const std::function<bool()>& take) {
    int toParent[2];
    if (::pipe(toParent) != 0) return;
    if (::pipe(toChild_) != 0) {
      ::close(toParent[0]);
      ::close(toParent[1]);
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(toParent[0]);
      ::close(toChild_[1]);
      char c = take() ? 'y' : 'n';
      (void)!::write(toParent[1], &c, 1);
      (void)!::read(toChild_[0], &c, 1);  // returns when the parent closes its end
      ::_exit(0);
    }
    ::close(toParent[1]);
    ::close(toChild_[0]);
    char c = 0;
    holds_ = pid_ > 0 && ::read(toParent[0], &c, 1) == 1 && c == 'y';
    ::close(toParent[0]);
  }
  ~HoldingChild() {
    ::close(toChild_[1]);
    if (pid_ <= 0) return;
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  HoldingChild(const HoldingChild&) = delete;
  HoldingChild& operator=(const HoldingChild&) = delete;
  bool Holds() const { return holds_; }

 private:
  int toChild_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool holds_ = false;
};
