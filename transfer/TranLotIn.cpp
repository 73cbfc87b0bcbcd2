// Lot table rebuild: LOTIN from the receipt rows of INVCARD.
#include "transfer/TransferRun.h"

void TTransferRun::BuildLotIn() {
  ORVTB->Close();
  UNPR->Close();
  ORVTB->SetTableName("LOTIN");
  UNPR->SetTableName("INVCARD");
  UNPR->SetIndexName("COST");
  // Every receipt ("00" opening, "01" in) becomes a lot, in the order of the index COST. The
  // other rows are passed over: ending at the first of them would lose the receipts after it
  // whenever the index does not put the receipts first. The filter reads them by one pass.
  UNPR->SetFilterWithin("TRTYPE", "00,01");
  UNPR->Open();
  ORVTB->Open();

  ORVTB->First();
  while (!ORVTB->Eof()) ORVTB->Delete();

  for (UNPR->First(); !UNPR->Eof(); UNPR->Next()) {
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
  UNPR->SetFilterWithin("", "");
}
