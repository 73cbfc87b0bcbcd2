/*
 * Keeps one process-wide queue of posted messages and dispatches it from the Qt event loop.
 * PostMessageA appends a message and schedules a zero-delay timer. That timer runs
 * DispatchPostedMessages and quits the Qt loop when WM_QUIT is left queued; SendMessageA bypasses
 * the queue entirely.
 */
#include "platform/vcl/Messages.h"

#include <QCoreApplication>
#include <QTimer>
#include <deque>

#include "platform/vcl/Controls.h"

namespace vcl {

namespace {
std::deque<MSG>& Queue() {
  static std::deque<MSG> queue;
  return queue;
}

// A null window matches any window, and a 0..0 range matches every message.
bool Matches(const MSG& m, HWND wnd, UINT lo, UINT hi) {
  if (wnd && m.hwnd != wnd) return false;
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

bool g_dispatchScheduled = false;

void ScheduleDispatch() {
  // At most one dispatch is pending; without a Qt application nothing is scheduled. The flag is
  // cleared before dispatching so messages posted meanwhile schedule another run.
  if (g_dispatchScheduled || !QCoreApplication::instance()) return;
  g_dispatchScheduled = true;
  QTimer::singleShot(0, [] {
    g_dispatchScheduled = false;
    if (DispatchPostedMessages()) QCoreApplication::quit();
  });
}
}  // namespace

LRESULT SendMessageA(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!wnd) return 0;
  return wnd->Perform(msg, wParam, lParam);
}

bool PostMessageA(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Queue().push_back({wnd, msg, wParam, lParam});
  ScheduleDispatch();
  return true;
}

void PostQuitMessage(int exitCode) { PostMessageA(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0); }

bool PeekMessageA(MSG* msg, HWND wnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
  auto& q = Queue();
  for (auto it = q.begin(); it != q.end(); ++it) {
    // WM_QUIT belongs to the thread, not to a window: a window filter still finds it.
    if (!Matches(*it, it->message == WM_QUIT ? nullptr : wnd, filterMin, filterMax)) continue;
    if (msg) *msg = *it;
    if (removeMsg & PM_REMOVE) q.erase(it);
    return true;
  }
  return false;
}

bool DispatchPostedMessages() {
  auto& q = Queue();
  // The bound, initial size plus 1000, stops handlers that keep posting from looping forever. Each
  // message is erased before Perform, and WM_QUIT is skipped and left queued.
  std::size_t guard = q.size() + 1000;
  while (guard-- > 0) {
    auto it = q.begin();
    while (it != q.end() && it->message == WM_QUIT) ++it;
    if (it == q.end()) break;
    const MSG m = *it;
    q.erase(it);
    if (m.hwnd) m.hwnd->Perform(m.message, m.wParam, m.lParam);
  }
  for (const MSG& m : q)
    if (m.message == WM_QUIT) return true;
  return false;
}

void DiscardMessagesOf(HWND wnd) {
  if (!wnd) return;
  std::erase_if(Queue(), [wnd](const MSG& m) { return m.hwnd == wnd; });
}

}  // namespace vcl
