// Lot table rebuild: LOTIN from the receipt rows of INVCARD.
#include "transfer/Tran.h"

void TTRANFRM::BuildLotIn() {
  ORVTB->Close();
  UNPR->Close();
  ORVTB->SetTableName("LOTIN");
  UNPR->SetTableName("INVCARD");
  UNPR->SetIndexName("COST");
  UNPR->Open();
  ORVTB->Open();

  ORVTB->First();
  while (!ORVTB->Eof()) ORVTB->Delete();

  // The receipts ("00" opening, "01" in) lead the order of the index COST; the first row that
  // is not one ends the rebuild.
  for (UNPR->First(); !UNPR->Eof(); UNPR->Next()) {
    if (rtl::Pos(UNPR->FieldByName("TRTYPE").AsString(), "00,01") == 0) break;
    ORVTB->Append();
    ORVTB->FieldByName("LOCID").SetAsString(UNPR->FieldByName("LOCID").AsString());
    ORVTB->FieldByName("ID").SetAsString(UNPR->FieldByName("ID").AsString());
    ORVTB->FieldByName("DATEDOC").SetAsDateTime(UNPR->FieldByName("DATEDOC").AsDateTime());
    ORVTB->FieldByName("DOCNO").SetAsString(UNPR->FieldByName("DOCNO").AsString());
    ORVTB->FieldByName("LINE").SetAsInteger(UNPR->FieldByName("LINE").AsInteger());
    ORVTB->FieldByName("QUAN").SetAsCurrency(UNPR->FieldByName("MQUAN").AsCurrency());
    ORVTB->FieldByName("COST").SetAsCurrency(UNPR->FieldByName("COST").AsCurrency());
    ORVTB->Post();
  }
}
