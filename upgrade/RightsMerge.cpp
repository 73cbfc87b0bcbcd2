// Every user of the company database gets a rights row for each menu item of CONFIG.MDB
// that the user has no row for yet.
#include "upgrade/UpgradeRun.h"

void TUpgradeRun::AddRightsRow(const rtl::AnsiString& userKey) {
  PTRCOUNT.Close();
  PTRCOUNT.ParamByName("m3").SetAsString(CONFIG.FieldByName("GROUP").AsString());
  PTRCOUNT.Open();
  const int rowsOfGroup = PTRCOUNT.FieldByName("mXCOUNT").AsInteger();
  PTR.Append();
  PTR.FieldByName("PASSWORD").SetAsString(userKey);
  PTR.FieldByName("FORMREP").SetAsString(CONFIG.FieldByName("FORMREP").AsString());
  PTR.FieldByName("GROUP").SetAsString(CONFIG.FieldByName("GROUP").AsString());
  PTR.FieldByName("LINE").SetAsInteger(rowsOfGroup + 1);
  PTR.FieldByName("OTFLAG").SetAsString(CONFIG.FieldByName("OTFLAG").AsString());
  PTR.FieldByName("SET").SetAsInteger(CONFIG.FieldByName("PASSWORD").AsInteger());
  const int set = PTR.FieldByName("SET").AsInteger();
  // The five COND fields follow SET: 1 gives N then four X, 4 gives four N then X, and any other
  // value gives five N.
  const char* conditions = set == 1 ? "NXXXX" : set == 4 ? "NNNNX" : "NNNNN";
  for (int i = 0; i < 5; ++i) {
    PTR.FieldByName("COND" + rtl::IntToStr(i + 1)).SetAsString(rtl::AnsiString(1, conditions[i]));
  }
  PTR.Post();
}

// SQL1 must be closed and set on DBSTD, and CONFIG must be open, before this is called.
void TUpgradeRun::MergeRights() {
  SQL1.SQL().Clear();
  SQL1.SQL().Add("select * from phead");
  SQL1.Open();
  SQL1.First();

  SQL3.SetDatabase(&DBSTD);
  SQL3.Close();
  SQL3.SQL().Clear();
  // For each user of phead and each CONFIG menu item, this count decides the merge: zero rows of
  // that FORMREP for that user add one row, and existing rows are kept.
  SQL3.SQL().Add("SELECT COUNT(*) AS mCOUNT FROM PTR WHERE FORMREP = :m1 AND PASSWORD = :m2");

  PTR.Close();
  PTR.SetDatabase(&DBSTD);
  PTR.SQL().Clear();
  PTR.SQL().Add("SELECT * FROM PTR");
  PTR.Open();

  PTRCOUNT.Close();
  PTRCOUNT.SetDatabase(&DBSTD);
  PTRCOUNT.SQL().Clear();
  PTRCOUNT.SQL().Add("SELECT COUNT(*) AS mXCOUNT FROM PTR WHERE PTR.GROUP = :m3");

  // The loop calls AddRightsRow once per missing pair, so its group count sees the rows added
  // earlier in the same run.
  for (; !SQL1.Eof(); SQL1.Next()) {
    const rtl::AnsiString userKey = SQL1.FieldByName("PASSWORD").AsString();
    for (CONFIG.First(); !CONFIG.Eof(); CONFIG.Next()) {
      SQL3.Close();
      SQL3.ParamByName("m1").SetAsString(CONFIG.FieldByName("FORMREP").AsString());
      SQL3.ParamByName("m2").SetAsString(userKey);
      SQL3.Open();
      if (SQL3.FieldByName("mCOUNT").AsInteger() == 0) AddRightsRow(userKey);
    }
  }
}
