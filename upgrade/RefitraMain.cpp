// refitra: started in the data folder, upgrades its company databases.
#include "platform/vcl/Application.h"
#include "upgrade/UpgradeUn.h"

int main() {
  vcl::Application->Initialize();
  vcl::Application->CreateForm(UpgradeFrm);
  vcl::Application->Run();
  return 0;
}
