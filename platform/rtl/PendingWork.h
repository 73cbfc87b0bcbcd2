#pragma once
// Work that a layer under the windows keeps waiting and must finish before the program turns
// to its user: the database layer's grouped writes. The window layer finishes it when its
// message loop goes idle, before every modal loop and when the program ends; a layer that
// keeps such work registers it here, so that the window layer needs to know none of them.
#include <functional>

namespace rtl {

// Registers WORK; the answer names it for RemovePendingWork.
int AddPendingWork(std::function<void()> work);
void RemovePendingWork(int id);
// Runs every registered work, in the order registered. When one fails, the others still
// run, and then the first failure propagates.
void FinishPendingWork();

}  // namespace rtl
