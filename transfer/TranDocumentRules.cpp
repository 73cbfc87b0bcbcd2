// Table rules of the transaction tables: "PA" renumbering, the purchase expense row and its
// VAT split, cash-expense completion, the invoice remark row, the cash-payment amount, the
// bank-transaction rule and the receipt and payment headers.
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "transfer/TableRuleFields.h"
#include "transfer/TransferRun.h"
#include "transfer/TransferText.h"

using rtl::AnsiString;
using rtl::Currency;
using transfer_rules::CopyAsText;
using transfer_rules::CurrencyOf;
using transfer_rules::TextOf;

namespace {

// PREFIX: two characters.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, 2) == prefix; }

// Splits the AMOUNT of an EXPTAIL row by the document's tax type and rate. Each product and
// quotient is formed on the four-decimal values and rounded once.
void SplitVat(db::TDAODataset& row, db::TDAODataset& document) {
  if (CurrencyOf(document, "VATAMT").IsZero()) return;
  const long double amount = CurrencyOf(row, "AMOUNT").Scaled();
  const long double rate = CurrencyOf(document, "VAT").Scaled();
  if (TextOf(document, "TAXTYPE") != "01") {
    // VAT added to the amount.
    row.FieldByName("VATAMT").SetAsCurrency(rtl::RoundScaled(amount * rate / 1000000.0L));
    row.FieldByName("AMOUNT_L").SetAsCurrency(CurrencyOf(row, "AMOUNT") + CurrencyOf(row, "VATAMT"));
    row.FieldByName("INVAMT").SetAsCurrency(CurrencyOf(row, "AMOUNT"));
  } else {
    // VAT included in the amount.
    const long double ratePlus100 = (CurrencyOf(document, "VAT") + Currency::FromInt(100)).Scaled();
    const Currency base = rtl::RoundScaled(amount * 100.0L * Currency::kScale / ratePlus100);
    row.FieldByName("VATAMT").SetAsCurrency(CurrencyOf(row, "AMOUNT") - base);
    row.FieldByName("INVAMT").SetAsCurrency(base);
  }
}

// The TAX text of a payment row as an amount: blanks dropped, one trailing sign such as "%"
// dropped, and 0 for a text that is no number.
Currency TaxPaidOf(const AnsiString& taxText) {
  AnsiString t = rtl::Trim(taxText);
  if (rtl::Pos(RightText(t, 1), "0123456789") == 0 && t.size() >= 2) t.pop_back();
  Currency value;
  return rtl::TryStrToCurr(t, value) ? value : Currency();
}

}  // namespace

TDocumentRuleSet DocumentRulesOf(const AnsiString& dbfName) {
  TDocumentRuleSet rules;
  rules.paRenumbering = rtl::Pos(dbfName, "GLTR GLTRHD CASHDET,BKTR,CACHPAY") > 0;
  rules.keepsOldNumber = dbfName == "GLTRHD";
  rules.purchaseExpense = dbfName == "APTR";
  rules.cashExpense = dbfName == "CACHPAY";
  rules.invoiceRemark = dbfName == "ARTR";
  rules.cashPayment = rtl::Pos(dbfName, "ARTR,APTR") > 0;
  rules.bankTransaction = dbfName == "BKTR";
  rules.paymentHeader = dbfName == "ARPAYHD" || dbfName == "APPAYHD";
  return rules;
}

void TTransferRun::ApplyDocumentRules(const AnsiString& dbfName) {
  const TDocumentRuleSet& rules = RulesOf(dbfName).document;
  db::TDAODataset& target = *ORVTB;
  using F = TTargetField;

  // PA renumbering.
  if (rules.paRenumbering && StartsWith(Target(F::kDocNo).AsString(), "PA")) {
    const AnsiString former = TextOf(target, "DOCNO");
    const int n = static_cast<int>(former.size());
    if (n == 15) {
      target.FieldByName("DOCNO").SetAsString("APp" + rtl::Copy(former, 4, 12));
      static const AnsiString kFormerNumber = rtl::T("เลขที่เอกสารเดิม = ");
      if (rules.keepsOldNumber) target.FieldByName("DESC2").SetAsString(kFormerNumber + former);
    } else {
      target.FieldByName("DOCNO").SetAsString("APp" + rtl::Copy(former, 3, n));
    }
  }

  // Purchase expense row.
  if (rules.purchaseExpense && StartsWith(Target(F::kDocNo).AsString(), "AP")) {
    db::TDAODataset& row = *UNPR;
    row.Append();
    CopyAsText(row, "DOCNO", target);
    CopyAsText(row, "DATEDOC", target);
    CopyAsText(row, "TAXNO", target);
    row.FieldByName("LINE").SetAsInteger(1);
    row.FieldByName("GLID").SetAsString(ADBF->FieldByName("GLID").AsString());
    CopyAsText(row, "JOBNO", target);
    CopyAsText(row, "DPTID", target);
    CopyAsText(row, "AMOUNT_L", target, "AMOUNT_D");
    CopyAsText(row, "AMOUNT", target, "AMOUNT_B");
    SplitVat(row, target);
    row.FieldByName("VATDATE").SetAsDateTime(target.FieldByName("DATEDOC").AsDateTime());
    CopyAsText(row, "ACCID", target);
    CopyAsText(row, "VATPERIOD", target);
    row.Post();
    target.FieldByName("AMOUNT_B").SetAsCurrency(CurrencyOf(target, "AMOUNT_D"));
  }

  // Cash-expense completion: the EXPTAIL rows of the document, written by APTR or by an
  // earlier CACHPAY record, take the header's date, account and tax fields.
  if (rules.cashExpense) {
    FHasCashExpense = true;
    const AnsiString key = TextOf(target, "DOCNO");
    Currency sum;
    db::TDAOTable& rows = *UNPR;
    if (rows.FindKey({key})) {
      while (!rows.Eof() && TextOf(rows, "DOCNO") == key) {
        rows.Edit();
        rows.FieldByName("DATEDOC").SetAsDateTime(target.FieldByName("DATEDOC").AsDateTime());
        rows.FieldByName("VATDATE").SetAsDateTime(target.FieldByName("DATEDOC").AsDateTime());
        for (const char* field : {"ACCID", "TAXNO", "DPTID", "JOBNO", "VATPERIOD"}) CopyAsText(rows, field, target);
        SplitVat(rows, target);
        rows.Post();
        sum += CurrencyOf(rows, "AMOUNT_L");
        rows.Next();
      }
    }
    target.FieldByName("AMOUNT_B").SetAsCurrency(sum);
    target.FieldByName("AMOUNT_D").SetAsCurrency(sum);
    target.FieldByName("INVAMT").SetAsCurrency(CurrencyOf(target, "AMOUNT_D") - CurrencyOf(target, "VATAMT"));
  }

  // Invoice remark row.
  if (rules.invoiceRemark && StartsWith(Target(F::kDocNo).AsString(), "IV")) {
    UNPR->Append();
    Companion(TCompanionField::kDocNo).SetAsString(Target(F::kDocNo).AsString());
    UNPR->Post();
  }

  // Cash-payment amount.
  if (rules.cashPayment && !Target(F::kCashPay).AsCurrency().IsZero())
    Target(F::kAmountD).SetAsCurrency(Target(F::kInvAmt).AsCurrency() + Target(F::kVatAmt).AsCurrency());

  // Bank-transaction rule.
  if (rules.bankTransaction) {
    if (Target(F::kTrType).AsString() == "AC") target.FieldByName("TRTYPE").SetAsString("AP");
    if (Target(F::kTrType).AsString() == "AR") CopyAsText(target, "BARNCH", target, "DESC");
    if (Target(F::kTrType).AsString() == "TC" && !UNPR->FindKey({TextOf(target, "DOCNO")})) {
      db::TDAODataset& row = *UNPR;
      row.Append();
      for (const char* field : {"DOCNO", "DATEDOC", "BANKID", "BANKID2"}) CopyAsText(row, field, target);
      row.FieldByName("AMOUNT_D").SetAsCurrency(CurrencyOf(target, "AMT_IN") + CurrencyOf(target, "AMT_OUT"));
      CopyAsText(row, "DESC", target);
      row.Post();
    }
  }

  // Receipt and payment headers: amounts from the first detail row of the document, the
  // debt from all of them.
  if (rules.paymentHeader) {
    const AnsiString key = TextOf(target, "DOCNO");
    xbase::TApolloTable& detail = *A2DBF;
    detail.Seek(key);
    if (!detail.Eof() && detail.FieldByName("DOCNO").AsString() == key) {
      for (const char* field : {"RECAMT", "CASHAMT", "CHKAMT"})
        target.FieldByName(field).SetAsCurrency(detail.FieldByName(field).AsCurrency());
      const AnsiString tax = detail.FieldByName("TAX").AsString();
      if (!tax.empty()) target.FieldByName("TAXPAID").SetAsCurrency(TaxPaidOf(tax));
      target.FieldByName("DISC").SetAsCurrency(detail.FieldByName("DISC").AsCurrency());
      Currency debt;
      for (; !detail.Eof() && detail.FieldByName("DOCNO").AsString() == key; detail.Next())
        debt += detail.FieldByName("INVRECAMT").AsCurrency();
      target.FieldByName("DEBTAMT").SetAsCurrency(debt);
    }
  }
}
