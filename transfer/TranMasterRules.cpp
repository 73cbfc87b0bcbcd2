// Table rules of the master files and the stock: asset codes, stock-transfer rows, opening
// balances, item texts and price rows, opening stock rows, account group codes.
#include "transfer/TableRuleFields.h"
#include "transfer/TransferRun.h"

using rtl::AnsiString;
using rtl::Currency;
using transfer_rules::CopyAsText;
using transfer_rules::CurrencyOf;
using transfer_rules::TextOf;

namespace {

// One INVCARD row of a stock transfer: out of LOCIDFRM ("02") or into LOCIDTO ("01").
void AppendTransferRow(db::TDAODataset& card, db::TDAODataset& transfer, bool out) {
  card.Append();
  CopyAsText(card, "DOCNO", transfer);
  card.FieldByName("DATEDOC").SetAsDateTime(transfer.FieldByName("DATEDOC").AsDateTime());
  for (const char* field : {"DESC", "ID", "UNIT"}) CopyAsText(card, field, transfer);
  card.FieldByName("LINE").SetAsInteger(transfer.FieldByName("LINE").AsInteger());
  CopyAsText(card, "LOCID", transfer, out ? "LOCIDFRM" : "LOCIDTO");
  card.FieldByName("QUAN").SetAsCurrency(CurrencyOf(transfer, "QUAN"));
  card.FieldByName("TRTYPE").SetAsString(out ? "02" : "01");
  CopyAsText(card, "UNRATIO", transfer);
  CopyAsText(card, "MQUAN", transfer);
  CopyAsText(card, out ? "MQUANOUT" : "MQUANIN", transfer, "MQUAN");
  card.Post();
}

}  // namespace

TMasterRuleSet MasterRulesOf(const AnsiString& dbfName) {
  TMasterRuleSet rules;
  rules.assetCodes = dbfName == "FIXMST";
  rules.stockTransfer = dbfName == "TRANSFER";
  rules.openingBalances = rtl::Pos(dbfName, "INVMST INVLOC GLMST BANKMST") > 0;
  rules.itemTexts = dbfName == "INVMST";
  rules.locationStock = dbfName == "INVLOC";
  rules.accountGroups = dbfName == "GLMST";
  return rules;
}

void TTransferRun::ApplyMasterRules(const AnsiString& dbfName) {
  const TMasterRuleSet& rules = RulesOf(dbfName).master;
  db::TDAODataset& target = *ORVTB;

  // Asset codes.
  if (rules.assetCodes) {
    static const AnsiString kMonthly = rtl::T("M-ต่อเดือน"), kYearly = rtl::T("Y-ต่อปี"), kNone = rtl::T("N-ไม่คิด");
    static const AnsiString kStraightLine = rtl::T("1-เส้นตรง"), kDeclining = rtl::T("2-ลดยอด");
    const AnsiString calType = TextOf(target, "CALTYPE");
    target.FieldByName("CALTYPE").SetAsString(calType == "M" ? kMonthly : calType == "Y" ? kYearly : kNone);
    target.FieldByName("METHOD").SetAsString(TextOf(target, "METHOD") == "1" ? kStraightLine : kDeclining);
  }

  // Stock transfer rows, the out row first.
  if (rules.stockTransfer) {
    AppendTransferRow(*UNPR, target, true);
    AppendTransferRow(*UNPR, target, false);
  }

  // Opening balances from the DOS month columns of the accounting start month.
  if (rules.openingBalances) {
    const AnsiString month = rtl::IntToStr(FAccMonth);
    target.FieldByName("BEG_1").SetAsCurrency(ADBF->FieldByName("BEG_" + month).AsCurrency());
    if (rules.locationStock)
      target.FieldByName("COST_1").SetAsCurrency(ADBF->FieldByName("COST_" + month).AsCurrency());
    if (rules.accountGroups) {
      // Assets and expenses carry a positive balance on the debit side, the others on the credit side.
      const bool debitNature = rtl::Pos(rtl::Copy(TextOf(target, "GROUP"), 1, 1), "AE") > 0;
      const Currency balance = CurrencyOf(target, "BEG_1");
      const bool positive = balance >= Currency();
      const char* side = positive == debitNature ? "BDEBIT" : "BCREDIT";
      target.FieldByName(side).SetAsCurrency(positive ? balance : -balance);
    }
  }

  // Item texts and price row.
  if (rules.itemTexts) {
    if (A2DBF->FindKey({TextOf(target, "ID")})) {
      AnsiString lines;
      for (const char* field : {"DESC1", "DESC2", "DESC3", "DESC4", "DESC5"})
        lines += A2DBF->FieldByName(field).AsString() + '\r';
      target.FieldByName("OTHERDESC").SetAsString(lines);
    }
    db::TDAODataset& price = *UNPR;
    price.Append();
    CopyAsText(price, "ID", target);
    CopyAsText(price, "UNIT", target, "UNIT_SAL");
    price.FieldByName("RATIO").SetAsCurrency(CurrencyOf(target, "PER_SAL"));
    for (const char* field : {"PRICE1", "PRICE2", "PRICE3", "PRICE4"})
      price.FieldByName(field).SetAsCurrency(CurrencyOf(target, field));
    price.Post();
  }

  // Opening stock row of the item at the location.
  if (rules.locationStock) {
    db::TDAODataset& card = *UNPR;
    card.Append();
    card.FieldByName("DOCNO").SetAsString("BEG1");
    card.FieldByName("DATEDOC").SetAsDateTime(FOpeningDate);
    CopyAsText(card, "ID", target);
    card.FieldByName("QUAN").SetAsCurrency(CurrencyOf(target, "BEG_1"));
    CopyAsText(card, "UNIT", target);
    card.FieldByName("LINE").SetAsInteger(1);
    CopyAsText(card, "LOCID", target);
    card.FieldByName("TRTYPE").SetAsString("00");
    card.FieldByName("COST").SetAsCurrency(CurrencyOf(target, "COST_1"));
    card.FieldByName("COSTAMT").SetAsCurrency(rtl::Multiply(CurrencyOf(card, "COST"), CurrencyOf(card, "QUAN")));
    for (const char* field : {"MQUAN", "MQUANIN", "MQUANBAL"})
      card.FieldByName(field).SetAsCurrency(CurrencyOf(card, "QUAN"));
    card.Post();
  }

  // Account group codes: one translation, each test reading the code afresh.
  if (rules.accountGroups) {
    static const char* const kGroups[][2] = {{"A11", "A01"}, {"A12", "A02"}, {"A13", "A03"}, {"A14", "A04"},
                                             {"A15", "A05"}, {"A21", "A11"}, {"A22", "A12"}, {"A23", "A13"}};
    for (const auto& [found, written] : kGroups)
      if (TextOf(target, "GROUP") == found) target.FieldByName("GROUP").SetAsString(written);
  }
}
