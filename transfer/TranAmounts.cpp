// Derived amounts and discounts. Products and quotients are formed in extended precision on
// the scaled values, in the order written, and rounded once where RoundScaled stands.
#include "platform/rtl/Convert.h"
#include "transfer/TransferRun.h"
#include "transfer/TransferText.h"

using rtl::AnsiString;
using rtl::Currency;

namespace {

long double Scaled(Currency c) { return static_cast<long double>(c.Scaled()); }

// AMOUNT rounded to two decimals, half to even, as it is shown with two.
Currency RoundToCents(Currency amount) { return Currency::FromScaled(rtl::DivideHalfEven(amount.Scaled(), 100) * 100); }

}  // namespace

Currency TTransferRun::CalcDerivedAmount(const AnsiString& ruleName) { return DerivedAmount(DerivedAmountOf(ruleName)); }

Currency TTransferRun::DerivedAmount(TDerivedAmount formula) {
  using F = TTargetField;
  using H = TCompanionField;
  const auto amount = [this](F field) { return Target(field).AsCurrency(); };
  const auto headerFound = [this] { return FindHeader(); };
  // Each product reads its fields in the order written.
  const auto product = [&](F first, F second, bool negated = false) {
    const Currency a = amount(first);
    const Currency b = amount(second);
    return negated ? rtl::MultiplyNegated(a, b) : rtl::Multiply(a, b);
  };
  const auto quanTimesRatio = [&] { return product(F::kQuan, F::kUnRatio); };
  // The line amount without VAT, from the header's VAT and tax type.
  const auto lineAmount = [&]() -> Currency {
    if (!headerFound()) return Currency();
    if (HeaderAmount(H::kVatAmt).IsZero()) return amount(F::kAmountL);
    if (HeaderText(H::kTaxType) != "01") return amount(F::kAmountL);
    const long double vat = Scaled(HeaderAmount(H::kVat));
    return rtl::RoundScaled(Scaled(amount(F::kAmountL)) * 100 / (vat + 1000000) * 10000);
  };

  Currency result;
  switch (formula) {
    case TDerivedAmount::kNone:
    case TDerivedAmount::kZero:
      break;
    case TDerivedAmount::kMQuanL:
      result = product(F::kQuan, F::kPerSal);
      break;
    case TDerivedAmount::kXQuan:
      result = quanTimesRatio();
      break;
    case TDerivedAmount::kAdj1Quan:
      if (headerFound() && HeaderText(H::kFlag) == "1") result = quanTimesRatio();
      break;
    case TDerivedAmount::kAdj2Quan:
      if (headerFound() && HeaderText(H::kFlag) == "2") result = quanTimesRatio();
      break;
    case TDerivedAmount::kYQuan:
      result = product(F::kQuan, F::kUnRatio, true);
      break;
    case TDerivedAmount::kPayInvAmt:
      result = amount(F::kRecAmt) - amount(F::kVatAmt);
      break;
    case TDerivedAmount::kYAmt:
      result = -lineAmount();
      break;
    case TDerivedAmount::kInvAmtL:
      result = lineAmount();
      break;
    case TDerivedAmount::kXCost: {
      const Currency line = lineAmount();
      const Currency quan = amount(F::kQuan);
      if (!quan.IsZero()) result = rtl::RoundScaled(Scaled(line) / Scaled(quan) * 10000);
      break;
    }
    case TDerivedAmount::kCostAmt:
      result = product(F::kCost, F::kQuan);
      break;
    case TDerivedAmount::kInvAmt:
      if (db::TField* cashPay = targetFields_.Find(*ORVTB, static_cast<int>(F::kCashPay)))
        result = (amount(F::kAmountD) + cashPay->AsCurrency()) - amount(F::kVatAmt);
      else
        result = amount(F::kAmountD) - amount(F::kVatAmt);
      break;
  }
  return result;
}

Currency TTransferRun::ApplyDiscount(const AnsiString& discountText, Currency amount) {
  // The items between the "%" signs, each a percentage off the amount but the last, which is
  // an amount off it; blank items count for nothing, and items that are no number for 0.
  const std::string_view text = discountText;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('%', start);
    const bool last = end == std::string_view::npos;
    const AnsiString item = rtl::Trim(text.substr(start, last ? std::string_view::npos : end - start));
    if (!item.empty()) {
      Currency v;
      if (!rtl::TryStrToCurr(item, v)) v = Currency();
      if (last) {
        amount = amount - v;
      } else {
        const long double a = Scaled(amount);
        amount = rtl::RoundScaled((a * 10000 - a * Scaled(v) / 100) / 10000);
      }
    }
    if (last) break;
    start = end + 1;
  }
  return RoundToCents(amount);
}
