/*
 * Keeps a process-wide list of waiting work, each entry tagged with an id that counts up from 1.
 * FinishPendingWork runs the list in registration order.
 */
#include "platform/rtl/PendingWork.h"

#include <exception>
#include <utility>
#include <vector>

namespace rtl {

namespace {

struct Entry {
  int id;
  std::function<void()> work;
};

std::vector<Entry>& Registered() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

int AddPendingWork(std::function<void()> work) {
  static int lastId = 0;
  Registered().push_back({++lastId, std::move(work)});
  return lastId;
}

// An unknown or already removed id changes nothing.
void RemovePendingWork(int id) {
  std::vector<Entry>& entries = Registered();
  for (auto it = entries.begin(); it != entries.end(); ++it)
    if (it->id == id) {
      entries.erase(it);
      return;
    }
}

void FinishPendingWork() {
  // A copy: a work may register or remove work while it runs.
  const std::vector<Entry> entries = Registered();
  std::exception_ptr first;
  for (const Entry& e : entries) {
    try {
      e.work();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace rtl
