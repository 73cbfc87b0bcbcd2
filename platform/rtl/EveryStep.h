#pragma once
// Steps that must all be tried, such as the closes at the end of a run: one that raises does not
// keep the later ones from running.
#include <exception>
#include <functional>
#include <initializer_list>

namespace rtl {

// Runs every step in order; when one raises, the others still run, and then the first failure
// propagates.
inline void RunEveryStep(std::initializer_list<std::function<void()>> steps) {
  std::exception_ptr first;
  for (const std::function<void()>& step : steps) {
    try {
      step();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace rtl
