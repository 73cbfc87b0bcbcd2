// The frame of a run: the DOS folder check, the target database file (a copy of the
// template, or an existing database the user confirms), and the compaction at the end.
#include "platform/db/DAODatabase.h"
#include "platform/db/DBEngine.h"
#include "platform/rtl/BlockCopy.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/UntypedFile.h"
#include "transfer/TransferRun.h"

using rtl::AnsiString;
using rtl::T;

namespace {
// A copy that breaks off must not stay behind: a later run would take it for a database.
void DiscardPartialCopy(rtl::TUntypedFile& destination, const AnsiString& path) {
  try {
    if (destination.IsOpen()) destination.Close();
  } catch (const rtl::Exception&) {
  }
  rtl::DeleteFile(path);
}
}  // namespace

bool TTransferRun::CheckDosFolder() {
  if (rtl::FileExists(DosFolder() + "\\ARMST.DBF")) return true;
  // The message quotes the folder as the user typed it.
  ShowMessage(T("ชื่อ ") + DosFolderText() + T(" ไม่ใช่ SUB-DIRECTORY ฐานข้อมูล ORVANTA "));
  return false;
}

bool TTransferRun::PrepareTargetDatabase() {
  targetMadeByRun_ = false;
  AnsiString target = rtl::UpperCase(TargetText());
  if (rtl::ExtractFileExt(target) != ".MDB") target += ".MDB";
  SetTargetText(target);

  const AnsiString folder = rtl::ExtractFilePath(target);
  const AnsiString templatePath = folder + "STDDB\\NEW.MDB";
  if (!rtl::FileExists(templatePath)) {
    ShowMessage(T("ชื่อ ") + folder + T(" ไม่ใช่ SUB-DIRECTORY ของ Orvanta Ver 2002"));
    FocusTarget();
    return false;
  }
  if (rtl::FileExists(target)) {
    if (Confirm(T("ฐานข้อมูลนี้มีอยู่แล้ว เลือก OK เพื่อยืนยันการโอนย้าย"))) return true;
    FocusTarget();
    return false;
  }
  // A template that is no database of this system, or is damaged anywhere, would stand as
  // the target: the check raises the database layer's error, which names it, before anything
  // is copied.
  db::TDAODatabase::CheckIsDatabase(templatePath);
  ShowStatus(T("กำลังสร้างแฟ้มข้อมูล"), false);
  CopyFileWithProgress(templatePath, target);
  targetMadeByRun_ = true;
  return true;
}

void TTransferRun::CopyFileWithProgress(const AnsiString& source, const AnsiString& destination) {
  rtl::TUntypedFile from;
  from.Reset(source);
  rtl::TUntypedFile to;
  to.Rewrite(destination);
  try {
    const long long size = from.Size();
    SetProgressMax(100);
    SetProgressMin(0);
    // The bar is set when the share shown changes, not at every block.
    int shown = -1;
    rtl::CopyBlocks(from, to, [&](long long done) {
      const int position = size == 0 ? 100 : static_cast<int>(done * 100 / size);
      if (position == shown) return;
      shown = position;
      SetProgressPosition(position);
    });
    from.Close();
    to.Close();
  } catch (...) {
    DiscardPartialCopy(to, destination);
    throw;
  }
}

void TTransferRun::CompactTargetDatabase() {
  const AnsiString temporary = rtl::ExtractFilePath(TargetText()) + "_COMP.MDB";
  AnsiString database = rtl::UpperCase(TargetText());
  if (rtl::Pos(".MDB", database) == 0) database += ".MDB";

  ORVTB->Close();
  UNPR->Close();
  TTMP->Close();
  ORVMDB->SetConnected(false);

  if (!rtl::RenameFile(database, temporary)) {
    ShowMessage(T("ไม่สามารถกระชับขอ้มูลได้/อาจมีผู้ใช้อื่นใช้งานอยู่"));
    SetBusyCursor(false);
    return;
  }
  try {
    db::TDBEngine::Instance().CompactDatabase(temporary, database, "", 0, "");
  } catch (...) {
    // The database goes back under its own name, uncompacted, before the error is shown.
    rtl::DeleteFile(database);
    rtl::RenameFile(temporary, database);
    throw;
  }
  if (!rtl::DeleteFile(temporary)) {
    ShowMessage("CAN NOT DELETE FILE :" + temporary);
    SetBusyCursor(false);
  }
}
