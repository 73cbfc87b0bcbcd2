// One whole run of the transfer window in a process of its own, for the tests of what a
// killed run leaves behind:
//
//   transfer_run_driver DRIVE_C WORK_DIR [KILL_AT_WRITE]
//
// Drive C: is the folder DRIVE_C, the working folder (which holds MAP.mdb) WORK_DIR. The
// window starts with its stored paths, the start button is clicked and every box answered with
// Enter. With KILL_AT_WRITE the process kills itself (SIGKILL) when SQLite is about to make
// that write or sync of the files under C:\ORVWIN. Every write commits its group (the groups
// age a second at each look), so that the run passes through as many saved states as a long
// one. At the end it prints "writes N" (the writes made there) and the texts of the boxes
// shown, and exits with 0 when the run ended with its completion message.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/db/Connection.h"
#include "platform/db/WriteFailureSeam.h"
#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/HostPath.h"
#include "platform/vcl/UserInput.h"
#include "tests/transfer/ShownTransferWindow.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DRIVE_C WORK_DIR [KILL_AT_WRITE]\n", argv[0]);
    return 2;
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  rtl::SetDriveRoot('C', argv[1]);
  std::filesystem::current_path(argv[2]);
  const std::string watched = rtl::ToHostPath("C:\\ORVWIN");
  if (argc > 3) db::KillAtWriteForTesting(std::atoi(argv[3]), watched);
  else db::CountWritesForTesting(watched);
  auto clock = std::chrono::steady_clock::now();
  db::SetGroupClockForTesting([&clock] { return clock += std::chrono::seconds(1); });

  bool completed = false;
  try {
    ShownTransferWindow window;
    vcl::ScriptedModal& modal = window.modal;
    for (int i = 0; i < 3; ++i) modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
    vcl::Click(*window.tranfrm.Button1);
    for (const auto& shown : modal.ShownWindows()) std::printf("box %s\n", rtl::ToUtf8(shown.text).c_str());
    completed = !modal.ShownWindows().empty() && modal.ShownWindows().back().text == rtl::T("โอนย้ายข้อมูลเรียบร้อย");
  } catch (const rtl::Exception& e) {
    std::fprintf(stderr, "%s\n", rtl::ToUtf8(e.Message()).c_str());
  }
  std::printf("writes %d\n", db::WritesSeenForTesting());
  return completed ? 0 : 1;
}
