/*
 * Registers sixteen standard control, dialog, menu and grid classes through RegisterClass, once
 * per process however often it is called.
 */
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TypeInfo.h"

namespace vcl {

void RegisterStandardClasses() {
  // The lambda initialises a function-local static, which C++ runs exactly once even with
  // concurrent callers; later calls skip it.
  static const bool done = [] {
    RegisterClass<TLabel>();
    RegisterClass<TButton>();
    RegisterClass<TEdit>();
    RegisterClass<TListBox>();
    RegisterClass<TRadioGroup>();
    RegisterClass<TPanel>();
    RegisterClass<TBitBtn>();
    RegisterClass<TSpeedButton>();
    RegisterClass<TMaskEdit>();
    RegisterClass<TProgressBar>();
    RegisterClass<TOpenDialog>();
    RegisterClass<TDriveComboBox>();
    RegisterClass<TDirectoryListBox>();
    RegisterClass<TStringGrid>();
    RegisterClass<TPopupMenu>();
    RegisterClass<TMenuItem>();
    return true;
  }();
  (void)done;
}

}  // namespace vcl
