#include "transfer/Tran.h"

#include "controls/SystemControls.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Paths.h"
#include "platform/vcl/TypeInfo.h"
#include "transfer/DIRUN.h"

using rtl::AnsiString;
using rtl::T;

TTRANFRM* TRANFRM = nullptr;

VCL_DEFINE_CLASS(TTRANFRM, vcl::TForm)

namespace {
void AddNames(rtl::TStrings& to, const rtl::TStrings& from) {
  for (int i = 0; i < from.Count(); ++i) to.Add(from.Get(i));
}
}  // namespace

TTRANFRM::TTRANFRM(vcl::TComponent* owner) : vcl::TForm(owner) {
  RegisterSystemControls();
  RegisterDataComponents();
  Field("Panel1", Panel1);
  Field("Label1", Label1);
  Field("Label5", Label5);
  Field("Label2", Label2);
  Field("OMaskEdit1", OMaskEdit1);
  Field("Sp1", Sp1);
  Field("Label3", Label3);
  Field("OMaskEdit2", OMaskEdit2);
  Field("SpeedButton1", SpeedButton1);
  Field("RadioGroup1", RadioGroup1);
  Field("Button1", Button1);
  Field("STAT1", STAT1);
  Field("Label4", Label4);
  Field("DosLabel", DosLabel);
  Field("MdbLabel", MdbLabel);
  Field("ListBox1", ListBox1);
  Field("ListBox2", ListBox2);
  Field("ListBox3", ListBox3);
  Field("GRID", GRID);
  Field("OPdbf", OPdbf);
  Field("OpMdb", OpMdb);
  Field("ApolloEnv1", ApolloEnv1);
  Field("ADBF", ADBF);
  Field("A2DBF", A2DBF);
  Field("ORVMDB", ORVMDB);
  Field("ORVTB", ORVTB);
  Field("UNPR", UNPR);
  Field("TTMP", TTMP);
  Field("MAPMDB", MAPMDB);
  Field("MAP", MAP);
  Method("FormCreate", &TTRANFRM::FormCreate);
  Method("FormActivate", &TTRANFRM::FormActivate);
  Method("FormClose", &TTRANFRM::FormClose);
  Method("OMaskEdit1Change", &TTRANFRM::OMaskEdit1Change);
  Method("OMaskEdit2Change", &TTRANFRM::OMaskEdit2Change);
  Method("Sp1Click", &TTRANFRM::Sp1Click);
  Method("Button1Click", &TTRANFRM::Button1Click);
}

void TTRANFRM::FormCreate(vcl::TObject*) {
  FAccMonth = 1;
  FAccYear = rtl::DecodeDate(rtl::Date()).year;
  FHasCashExpense = false;
  // The change events do not fire while the description is read.
  DosLabel->SetCaption(OMaskEdit1->Text());
  MdbLabel->SetCaption(OMaskEdit2->Text());
}

void TTRANFRM::FormActivate(vcl::TObject*) {
  SetCaption("");
  FHasCashExpense = false;
}

void TTRANFRM::FormClose(vcl::TObject*, vcl::TCloseAction&) {
  MAP->Close();
  ADBF->Close();
  ORVTB->Close();
}

void TTRANFRM::OMaskEdit1Change(vcl::TObject*) { DosLabel->SetCaption(OMaskEdit1->Text()); }

AnsiString TTRANFRM::DosFolder() const { return rtl::ExcludeTrailingPathDelimiter(DosLabel->Caption()); }

void TTRANFRM::OMaskEdit2Change(vcl::TObject*) { MdbLabel->SetCaption(OMaskEdit2->Text()); }

void TTRANFRM::Sp1Click(vcl::TObject* sender) {
  const AnsiString saved = rtl::GetCurrentDir();
  DIRFRM->FMode = sender == Sp1 ? 1 : 2;
  DIRFRM->ShowModal();
  rtl::SetCurrentDir(saved);
}

void TTRANFRM::Button1Click(vcl::TObject* sender) {
  try {
    RunTransfer(sender);
  } catch (...) {
    // The error's text follows through the default error handling; the window is ready for
    // another try by then.
    EndFailedRun();
    throw;
  }
}

void TTRANFRM::EndFailedRun() {
  // Closing the tables and disconnecting keeps what was posted, as the run leaves it, and
  // releases the target file.
  try {
    TTMP->Close();
    UNPR->Close();
    ORVTB->Close();
    ADBF->Close();
    A2DBF->Close();
    ORVMDB->SetConnected(false);
  } catch (const std::exception&) {
  }
  UNPR->SetTableName("UNPR");
  UNPR->SetIndexName("");
  vcl::Screen->SetCursor(vcl::crDefault);
  STAT1->SetPosition(0);
  Label4->SetCaption("");
  Button1->SetEnabled(true);
}

void TTRANFRM::RunTransfer(vcl::TObject*) {
  if (!CheckDosFolder()) {
    OMaskEdit1->SetFocus();
    return;
  }
  if (!PrepareTargetDatabase()) return;
  AnsiString target = MdbLabel->Caption();
  if (rtl::Pos(".MDB", target) > 0) target.resize(target.size() - 4);
  MdbLabel->SetCaption(target);

  ADBF->SetDatabaseName(DosFolder());
  A2DBF->SetDatabaseName(DosFolder());
  ORVMDB->SetDatabaseName(MdbLabel->Caption());
  ORVMDB->SetConnected(true);

  Button1->SetEnabled(false);
  ListBox1->Items()->Clear();
  FHasCashExpense = false;
  vcl::Screen->SetCursor(vcl::crHourGlass);

  AddNames(*ListBox1->Items(), *ListBox3->Items());
  if (RadioGroup1->ItemIndex() == 0) {
    TransferTables();
  } else {
    AddNames(*ListBox1->Items(), *ListBox2->Items());
    TransferTables();
    Label4->SetCaption("COST");
    Label4->Repaint();
    BuildLotIn();
    if (FHasCashExpense)
      WriteFixedRow("APMST", false, {{"ACCID", "AP-X-Z"}, {"COMP", T("เจ้าหนี้จากบันทึกค่าใช้จ่าย")}});
  }
  WriteFixedRow("GLMST", false,
                {{"GLID", "3999"}, {"NAME", T("กำไรขาดทุนยังไม่ได้จัดสรร")}, {"GROUP", "O04"}, {"NATURE", "C"}});
  WriteFixedRow("CONFIG", true, {{"SPLINYEAR", "3999"}});

  TTMP->Close();
  UNPR->Close();
  UNPR->SetTableName("UNPR");
  UNPR->SetIndexName("");
  ADBF->Close();
  A2DBF->Close();
  ORVMDB->SetConnected(false);

  CompactTargetDatabase();

  vcl::Screen->SetCursor(vcl::crDefault);
  vcl::ShowMessage(T("โอนย้ายข้อมูลเรียบร้อย"));
  STAT1->SetPosition(0);
  Label4->SetCaption("");
  Button1->SetEnabled(true);
}

void TTRANFRM::WriteFixedRow(const AnsiString& table, bool editFirstRow,
                             std::initializer_list<std::pair<const char*, AnsiString>> fields) {
  ORVTB->Close();
  ORVTB->SetTableName(table);
  ORVTB->Open();
  if (editFirstRow) {
    ORVTB->First();
    ORVTB->Edit();
  } else {
    ORVTB->Append();
  }
  for (const auto& [name, value] : fields) ORVTB->FieldByName(name).SetAsString(value);
  ORVTB->Post();
  ORVTB->Close();
}
