#pragma once
// The transfer window as the program opens it, headless: the application initialised, the
// window TRANFRM and its folder picker DIRFRM made from their descriptions and set as the
// program's globals while this lives, the window shown. The boxes the window opens are answered
// as modal is told. For programs that drive whole runs (link orv_transfer, add the form
// descriptions with orv_add_form_descriptions(<target> ${ORV_TRANSFER_FORMS})).
#include "platform/vcl/Application.h"
#include "platform/vcl/ModalSeam.h"
#include "transfer/DIRUN.h"
#include "transfer/Tran.h"

class ShownTransferWindow {
  struct Initialized {
    Initialized() { vcl::Application->Initialize(); }
  } initialized_;

 public:
  ShownTransferWindow() {
    TRANFRM = &tranfrm;
    tranfrm.LoadDescription();
    DIRFRM = &dirfrm;
    dirfrm.LoadDescription();
    tranfrm.Show();
    vcl::Application->ProcessMessages();
  }
  ~ShownTransferWindow() {
    DIRFRM = nullptr;
    TRANFRM = nullptr;
  }
  ShownTransferWindow(const ShownTransferWindow&) = delete;
  ShownTransferWindow& operator=(const ShownTransferWindow&) = delete;

  vcl::ScriptedModal modal;
  TTRANFRM tranfrm{nullptr};
  TDIRFRM dirfrm{nullptr};
};
