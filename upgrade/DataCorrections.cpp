// The corrections every upgraded company database gets, and the two-decimal rounding.
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "upgrade/UpgradeRun.h"

// Rounds by formatting with two decimals and parsing the text back, so 12.3456 becomes "12.35" and
// then 12.35; the format has no thousands separator, so StrToCurr can read it, and a formatting
// error gives 0.
rtl::Currency TUpgradeRun::RoundCurrency2(rtl::Currency amount) {
  rtl::AnsiString text;
  try {
    text = rtl::FormatCurr("###########0.00", amount);
  } catch (const rtl::Exception&) {
    text = "0.00";
  }
  return rtl::StrToCurr(text);
}

// One action statement on the new database; rows the engine cannot change are skipped.
void TUpgradeRun::RunCorrection(std::initializer_list<const char*> lines) {
  // The query is closed before its text is replaced, so it can be reused from one statement to the
  // next.
  SQL1.Close();
  SQL1.SQL().Clear();
  for (const char* line : lines) SQL1.SQL().Add(line);
  SQL1.Execute(0);
}

void TUpgradeRun::RoundLedgerAmounts() {
  SQL1.Close();
  SQL1.SQL().Clear();
  SQL1.SQL().Add("SELECT GLTR.DOCNO, GLTR.DEBIT, GLTR.CREDIT FROM GLTR");
  // Only rows with a fraction in DEBIT or CREDIT are chosen, since Int drops the fraction; 100.00
  // is skipped and 100.125 is rounded.
  SQL1.SQL().Add("WHERE (([GLTR].[DEBIT]<>Int([GLTR].[DEBIT]))) OR (([GLTR].[CREDIT]<>Int([GLTR].[CREDIT])))");
  SQL1.Open();
  ShowStatus(rtl::T("จัดการทศนิยม ระบบบัญชี"), false);
  for (SQL1.First(); !SQL1.Eof(); SQL1.Next()) {
    SQL1.Edit();
    SQL1.FieldByName("DEBIT").SetAsCurrency(RoundCurrency2(SQL1.FieldByName("DEBIT").AsCurrency()));
    SQL1.FieldByName("CREDIT").SetAsCurrency(RoundCurrency2(SQL1.FieldByName("CREDIT").AsCurrency()));
    SQL1.Post();
  }
  SQL1.Close();
}

void TUpgradeRun::FixUpgradedData() {
  SetProgressPosition(0);
  // The six steps below each add one, so the bar ends full at 6.
  SetProgressMax(6);
  // Every correction, and MergeRights after them, runs on DBSTD, the rebuilt company file.
  SQL1.SetDatabase(&DBSTD);

  SQL1.Close();
  SQL1.SQL().Clear();
  SQL1.SQL().Add("SELECT * FROM INVMST");
  SQL1.Open();
  // SELECT * is opened only to see whether INVMST has PRNREMARK; a null or any value other than
  // "Y" or "N" becomes "Y".
  if (SQL1.FindField("PRNREMARK") != nullptr) {
    RunCorrection({"UPDATE INVMST SET PRNREMARK = \"Y\" WHERE ISNULL(PRNREMARK) OR (PRNREMARK <> \"Y\" AND PRNREMARK <> \"N\")"});
  }

  // Adjustment documents (DOCNO starting with AJ) take MQUAN as their quantity in for type 01, and
  // as their quantity out for type 02 below.
  RunCorrection({"UPDATE INVCARD SET INVCARD.MQUANIN = [INVCARD].[MQUAN]",
                 "WHERE ((([INVCARD].[TRTYPE]=\"01\") And ([INVCARD].[DOCNO] Like \"AJ*\")))"});
  ShowStatus(rtl::T("กระทบยอดสินค้า ปรับเพิ่ม"), false);
  SetProgressPosition(ProgressPosition() + 1);

  RunCorrection({"UPDATE INVCARD SET INVCARD.MQUANOUT = [INVCARD].[MQUAN]",
                 "WHERE ((([INVCARD].[TRTYPE]=\"02\") And ([INVCARD].[DOCNO] Like \"AJ*\")))"});
  ShowStatus(rtl::T("กระทบยอดสินค้า ปรับลด"), false);
  SetProgressPosition(ProgressPosition() + 1);

  RunCorrection({"UPDATE GLTR SET GLTR.GLID = TRIM$(GLTR.GLID)"});
  ShowStatus(rtl::T("จัดการช่องว่างผังบัญชี"), false);
  SetProgressPosition(ProgressPosition() + 1);

  RoundLedgerAmounts();
  SetProgressPosition(ProgressPosition() + 1);

  ShowStatus(rtl::T("จัดการ ข้อมูลประจำวันสินค้า"), false);
  // Every INVCARD row whose DOCNO starts with BEG is deleted.
  RunCorrection({"DELETE * FROM INVCARD WHERE DOCNO LIKE \"BEG*\""});
  SetProgressPosition(ProgressPosition() + 1);

  // SQL1 is left closed on DBSTD, the state in which MergeRights reuses it.
  SQL1.Close();
  SetProgressPosition(ProgressPosition() + 1);
  ShowStatus(rtl::T("เพิ่มรหัสผ่าน"), false);
  MergeRights();
}
