// The run as a whole: the steps in their order, the end of a run that an error broke off, and
// the fixed rows written at the end.
#include "transfer/TransferRun.h"

#include "platform/rtl/EveryStep.h"
#include "platform/rtl/Text.h"
#include "platform/rtl/Paths.h"

using rtl::AnsiString;
using rtl::T;

namespace {
void AddNames(rtl::TStrings& to, const rtl::TStrings& from) {
  for (int i = 0; i < from.Count(); ++i) to.Add(from.Get(i));
}
}  // namespace

TTransferRun::TTransferRun() : FAccYear(rtl::DecodeDate(rtl::Date()).year) {}

TTransferRun::~TTransferRun() = default;

AnsiString TTransferRun::DosFolder() const { return rtl::ExcludeTrailingPathDelimiter(DosFolderText()); }

void TTransferRun::Run() {
  try {
    RunTransfer();
  } catch (...) {
    EndFailedRun();
    throw;
  }
}

void TTransferRun::EndFailedRun() {
  // Closing the tables and disconnecting keeps what was posted, as the run leaves it, and
  // releases the target file. The error that broke the run off is the one shown.
  try {
    CloseRunComponents();
  } catch (const std::exception&) {
  }
  SetBusyCursor(false);
  SetProgressPosition(0);
  ShowStatus("", false);
  EnableStart(true);
}

void TTransferRun::CloseRunComponents() {
  rtl::RunEveryStep({[this] { TTMP->Close(); }, [this] { UNPR->Close(); }, [this] { ORVTB->Close(); },
                     [this] { ADBF->Close(); }, [this] { A2DBF->Close(); },
                     // What the run made is the user's to look at: on the disk before the run
                     // ends or its error is shown.
                     [this] { SyncMadeTarget(); }, [this] { ORVMDB->SetConnected(false); },
                     [this] {
                       UNPR->SetTableName("UNPR");
                       UNPR->SetIndexName("");
                     }});
}

void TTransferRun::RunTransfer() {
  if (!CheckDosFolder()) {
    FocusDosFolder();
    return;
  }
  if (!PrepareTargetDatabase()) return;
  AnsiString target = TargetText();
  if (rtl::Pos(".MDB", target) > 0) target.resize(target.size() - 4);
  SetTargetText(target);

  ADBF->SetDatabaseName(DosFolder());
  A2DBF->SetDatabaseName(DosFolder());
  ORVMDB->SetDatabaseName(TargetText());
  ORVMDB->SetConnected(true);
  // An existing company file keeps a disk sync at every commit: it holds the user's data.
  if (targetMadeByRun_) ORVMDB->SetCommitsSynced(false);

  EnableStart(false);
  RunTables().Clear();
  FHasCashExpense = false;
  SetBusyCursor(true);

  AddNames(RunTables(), MasterTables());
  if (TransferChoice() == 0) {
    TransferTables();
  } else {
    AddNames(RunTables(), TransactionTables());
    TransferTables();
    ShowStatus("COST", true);
    BuildLotIn();
    if (FHasCashExpense)
      WriteFixedRow("APMST", false, {{"ACCID", "AP-X-Z"}, {"COMP", T("เจ้าหนี้จากบันทึกค่าใช้จ่าย")}});
  }
  WriteFixedRow("GLMST", false,
                {{"GLID", "3999"}, {"NAME", T("กำไรขาดทุนยังไม่ได้จัดสรร")}, {"GROUP", "O04"}, {"NATURE", "C"}});
  WriteFixedRow("CONFIG", true, {{"SPLINYEAR", "3999"}});

  CloseRunComponents();

  CompactTargetDatabase();

  SetBusyCursor(false);
  ShowMessage(T("โอนย้ายข้อมูลเรียบร้อย"));
  SetProgressPosition(0);
  ShowStatus("", false);
  EnableStart(true);
}

void TTransferRun::SyncMadeTarget() {
  if (!targetMadeByRun_ || !ORVMDB->Connected()) return;
  targetMadeByRun_ = false;
  ORVMDB->SetCommitsSynced(true);
}

void TTransferRun::WriteFixedRow(const AnsiString& table, bool editFirstRow,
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
