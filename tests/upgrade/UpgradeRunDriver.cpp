// One "Upgrade All DB" of the upgrade window in a process of its own, for the tests of what a
// killed upgrade leaves behind:
//
//   upgrade_run_driver DATA_FOLDER [KILL_AT_WRITE]
//
// The data folder is the working folder. The window is shown, "Upgrade All DB" clicked and
// every box answered with Enter. With KILL_AT_WRITE the process kills itself (SIGKILL) when
// SQLite is about to make that write or sync of the files in the folder. Every write commits
// its group (the groups age a second at each look). At the end it prints "writes N" and exits
// with 0 when the run ended with "UPGRADE COMPLETE".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/db/Connection.h"
#include "platform/db/WriteFailureSeam.h"
#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ModalSeam.h"
#include "platform/vcl/UserInput.h"
#include "upgrade/UpgradeUn.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DATA_FOLDER [KILL_AT_WRITE]\n", argv[0]);
    return 2;
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::filesystem::current_path(argv[1]);
  const std::string watched = std::filesystem::current_path().string();
  if (argc > 2) db::KillAtWriteForTesting(std::atoi(argv[2]), watched);
  else db::CountWritesForTesting(watched);
  auto clock = std::chrono::steady_clock::now();
  db::SetGroupClockForTesting([&clock] { return clock += std::chrono::seconds(1); });

  bool completed = false;
  try {
    vcl::Application->Initialize();
    vcl::ScriptedModal modal;
    for (int i = 0; i < 8; ++i) modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
    TUpgradeFrm form(nullptr);
    form.LoadDescription();
    form.Show();
    vcl::Click(*form.Button3);
    for (const auto& shown : modal.ShownWindows()) std::printf("box %s\n", rtl::ToUtf8(shown.text).c_str());
    completed = !modal.ShownWindows().empty() && modal.ShownWindows().back().text == "UPGRADE COMPLETE";
  } catch (const rtl::Exception& e) {
    std::fprintf(stderr, "%s\n", rtl::ToUtf8(e.Message()).c_str());
  }
  std::printf("writes %d\n", db::WritesSeenForTesting());
  return completed ? 0 : 1;
}
