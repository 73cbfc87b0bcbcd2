#pragma once
// The demonstration window of the grid controls, loaded from GridDemo.form: a data grid with
// four described columns and all row commands, an enter-driven grid, an edit after them, and
// two column menus.
#include <functional>
#include <vector>

#include "controls/ODataGrid.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

class TGridDemo : public vcl::TForm {
  VCL_CLASS(TGridDemo)
 public:
  explicit TGridDemo(vcl::TComponent* owner) : vcl::TForm(owner) {
    Field("Grid", Grid);
    Field("Entry", Entry);
    Field("Note", Note);
    Field("CodeMenu", CodeMenu);
    Field("NameMenu", NameMenu);
    Field("CodeFind", CodeFind);
    Field("NameSort", NameSort);
    Method("FormCreate", &TGridDemo::FormCreate);
    Method("GridBeforeDelete", &TGridDemo::GridBeforeDelete);
    Method("GridBeforeInsert", &TGridDemo::GridBeforeInsert);
    Method("MenuClick", &TGridDemo::MenuClick);
  }
  TDataGrid* Grid = nullptr;
  TODataGrid* Entry = nullptr;
  vcl::TEdit* Note = nullptr;
  vcl::TPopupMenu* CodeMenu = nullptr;
  vcl::TPopupMenu* NameMenu = nullptr;
  vcl::TMenuItem* CodeFind = nullptr;
  vcl::TMenuItem* NameSort = nullptr;

  // What the handlers saw: the senders of the row events, of the chosen menu items.
  std::vector<vcl::TObject*> deletes;
  std::vector<vcl::TObject*> inserts;
  std::vector<vcl::TObject*> chosen;
  // Runs inside BeforeDelete (a test makes it throw).
  std::function<void()> onDelete;

  void FormCreate(vcl::TObject*) {
    CodeMenu->Add(CodeFind);
    NameMenu->Add(NameSort);
  }
  void GridBeforeDelete(vcl::TObject* sender) {
    deletes.push_back(sender);
    if (onDelete) onDelete();
  }
  void GridBeforeInsert(vcl::TObject* sender) { inserts.push_back(sender); }
  void MenuClick(vcl::TObject* sender) { chosen.push_back(sender); }
};
