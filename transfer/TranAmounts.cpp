// Derived amounts and discounts. Products and quotients are formed in extended precision on
// the scaled values, in the order written, and rounded once where RoundScaled stands.
#include "platform/rtl/Convert.h"
#include "transfer/TransferRun.h"
#include "transfer/TransferText.h"

using rtl::AnsiString;
using rtl::Currency;

namespace {

long double Scaled(Currency c) { return static_cast<long double>(c.Scaled()); }

}  // namespace

Currency TTransferRun::CalcDerivedAmount(const AnsiString& ruleName) {
  const auto amount = [this](const char* field) { return ORVTB->FieldByName(field).AsCurrency(); };
  const auto headerFound = [this] { return UNPR->FindKey({ORVTB->FieldByName("DOCNO").AsString()}); };
  const auto quanTimesRatio = [&] { return rtl::RoundScaled(Scaled(amount("QUAN")) * Scaled(amount("UNRATIO")) / 10000); };
  // The line amount without VAT, from the header's VAT and tax type.
  const auto lineAmount = [&]() -> Currency {
    if (!headerFound()) return Currency();
    if (UNPR->FieldByName("VATAMT").AsCurrency().IsZero()) return amount("AMOUNT_L");
    if (UNPR->FieldByName("TAXTYPE").AsString() != "01") return amount("AMOUNT_L");
    const long double vat = Scaled(UNPR->FieldByName("VAT").AsCurrency());
    return rtl::RoundScaled(Scaled(amount("AMOUNT_L")) * 100 / (vat + 1000000) * 10000);
  };

  Currency result;
  if (ruleName == "@MQUAN_L") {
    result = rtl::RoundScaled(Scaled(amount("QUAN")) * Scaled(amount("PER_SAL")) / 10000);
  } else if (ruleName == "@XQUAN") {
    result = quanTimesRatio();
  } else if (ruleName == "@ADJ1QUAN") {
    if (headerFound() && UNPR->FieldByName("FLAG").AsString() == "1") result = quanTimesRatio();
  } else if (ruleName == "@ADJ2QUAN") {
    if (headerFound() && UNPR->FieldByName("FLAG").AsString() == "2") result = quanTimesRatio();
  } else if (ruleName == "@YQUAN") {
    result = rtl::RoundScaled(Scaled(amount("QUAN")) * Scaled(amount("UNRATIO")) * (-1) / 10000);
  } else if (ruleName == "@PAYINVAMT") {
    result = amount("RECAMT") - amount("VATAMT");
  } else if (ruleName == "@YAMT") {
    result = -lineAmount();
  } else if (ruleName == "@INVAMT_L") {
    result = lineAmount();
  } else if (ruleName == "@XCOST") {
    const Currency line = lineAmount();
    const Currency quan = amount("QUAN");
    if (!quan.IsZero()) result = rtl::RoundScaled(Scaled(line) / Scaled(quan) * 10000);
  } else if (ruleName == "@COSTAMT") {
    result = rtl::RoundScaled(Scaled(amount("COST")) * Scaled(amount("QUAN")) / 10000);
  } else if (ruleName == "@INVAMT") {
    if (db::TField* cashPay = ORVTB->FindField("CASHPAY"))
      result = (amount("AMOUNT_D") + cashPay->AsCurrency()) - amount("VATAMT");
    else
      result = amount("AMOUNT_D") - amount("VATAMT");
  }
  return result;
}

Currency TTransferRun::ApplyDiscount(const AnsiString& discountText, Currency amount) {
  rtl::TStringList items;
  SplitText(discountText, "%", items);
  const int last = items.Count() - 1;
  for (int i = 0; i <= last; ++i) {
    items.Put(i, rtl::Trim(items.Get(i)));
    const AnsiString item = items.Get(i);
    if (item.empty()) continue;
    Currency v;
    if (!rtl::TryStrToCurr(item, v)) v = Currency();
    if (i == last) {
      amount = amount - v;
    } else {
      const long double a = Scaled(amount);
      amount = rtl::RoundScaled((a * 10000 - a * Scaled(v) / 100) / 10000);
    }
  }
  return rtl::StrToCurr(rtl::FormatCurr("###########0.00", amount));
}
