// Carrovan: the transfer window and its hidden folder picker, then the message loop.
#include "platform/vcl/Application.h"
#include "transfer/DIRUN.h"
#include "transfer/Tran.h"

int main() {
  vcl::Application->Initialize();
  try {
    vcl::Application->CreateForm(TRANFRM);
    vcl::Application->CreateForm(DIRFRM);
  } catch (const std::exception& error) {
    // MAP.mdb or the xBase engine library missing: the window cannot be made.
    vcl::Application->ShowException(error);
    return 1;
  }
  vcl::Application->Run();
  return 0;
}
