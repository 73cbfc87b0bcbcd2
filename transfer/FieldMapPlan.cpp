#include "transfer/FieldMapPlan.h"

#include <string>
#include <utility>

#include "platform/rtl/Convert.h"

using rtl::AnsiString;

namespace {

const std::pair<const char*, TMapRule> kValueRules[] = {
    {"@INVDESC", TMapRule::kInvDesc},   {"@INVUNIT", TMapRule::kInvUnit},     {"@TAXTYPE", TMapRule::kZeroPrefix},
    {"@CASH", TMapRule::kZeroPrefix},   {"@VATPERIOD", TMapRule::kVatPeriod}, {"@GROUP", TMapRule::kGroup},
    {"@REFFLAG", TMapRule::kRefFlag},   {"@TRTYPE", TMapRule::kTrType},       {"@DATEINV", TMapRule::kDateInv},
    {"@BKTRTYPE", TMapRule::kBkTrType}, {"@ARACCID", TMapRule::kArAccId},     {"@APACCID", TMapRule::kApAccId},
    {"@DUEDATE", TMapRule::kDueDate},   {"@TERM", TMapRule::kTerm},
};

// The derived amounts by name, in the order in which a rule name is tested against them.
const std::pair<const char*, TDerivedAmount> kFormulas[] = {
    {"@MQUAN_L", TDerivedAmount::kMQuanL},    {"@INVAMT", TDerivedAmount::kInvAmt},
    {"@XQUAN", TDerivedAmount::kXQuan},       {"@XCOST", TDerivedAmount::kXCost},
    {"@COSTAMT", TDerivedAmount::kCostAmt},   {"@INVAMT_L", TDerivedAmount::kInvAmtL},
    {"@YAMT", TDerivedAmount::kYAmt},         {"@YQUAN", TDerivedAmount::kYQuan},
    {"@PAYINVAMT", TDerivedAmount::kPayInvAmt}, {"@ADJ1QUAN", TDerivedAmount::kAdj1Quan},
    {"@ADJ2QUAN", TDerivedAmount::kAdj2Quan},
};

// A rule name takes a derived amount when it is a part of the names above joined by blanks:
// "@INV" does, and derives none of them.
bool TakesDerivedAmount(std::string_view ruleName) {
  static const std::string kNames = [] {
    std::string names;
    for (const auto& [name, formula] : kFormulas) {
      if (!names.empty()) names += ' ';
      names += name;
    }
    return names;
  }();
  return kNames.find(ruleName) != std::string::npos;
}

bool IsTypeLetter(char c) { return c == 'T' || c == 'C' || c == 'D' || c == 'I' || c == 'B'; }

}  // namespace

TMapRule ValueRuleOf(std::string_view ruleName) {
  for (const auto& [name, rule] : kValueRules)
    if (ruleName == name) return rule;
  return TMapRule::kNone;
}

TDerivedAmount DerivedAmountOf(std::string_view ruleName) {
  for (const auto& [name, formula] : kFormulas)
    if (ruleName == name) return formula;
  return TDerivedAmount::kZero;
}

void TFieldMapPlan::Bind(const TFieldMapCells& grid, xbase::TApolloTable& dos, db::TDAODataset& target) {
  steps_.clear();
  for (int row = 1; row < grid.RowCount(); ++row) {
    TMapStep step;
    step.source = grid.Cells(0, row);
    step.field = grid.Cells(1, row);
    const AnsiString type = grid.Cells(2, row);
    step.constant = grid.Cells(3, row);
    step.constantI = grid.Cells(4, row);
    const AnsiString& source = step.source;
    const bool isRule = !source.empty() && source[0] == '@';

    if (!source.empty() && !isRule) {
      if (!type.empty() && IsTypeLetter(type[0])) {
        step.rule = TMapRule::kCopy;
        step.type = type[0];
        step.dos = dos.FindField(source);
      }
    } else if (isRule) {
      step.rule = ValueRuleOf(source);
      if (step.rule == TMapRule::kZeroPrefix || step.rule == TMapRule::kGroup) step.dos = dos.FindField(step.field);
      if (source == "@DISCAMT") step.amount = TAmountRule::kDiscAmt;
      if (source == "@AFTDISC") step.amount = TAmountRule::kAftDisc;
      if (TakesDerivedAmount(source)) step.derived = DerivedAmountOf(source);
    }
    // A row that neither copies, nor sets, nor derives anything is left out of the loop.
    if (step.rule == TMapRule::kNone && step.constant.empty() && step.constantI.empty() &&
        step.amount == TAmountRule::kNone && step.derived == TDerivedAmount::kNone)
      continue;
    step.target = target.FindField(step.field);
    if (!step.constantI.empty()) {
      // A text that is no whole number fails again at each record, where the row sets it.
      try {
        step.constantIValue = rtl::StrToInt(step.constantI);
        step.constantIRead = true;
      } catch (const std::exception&) {
      }
    }
    steps_.push_back(std::move(step));
  }
  grid_ = &grid;
  gridChanges_ = grid.Changes();
  dos_ = &dos;
  dosStamp_ = dos.FieldsStamp();
  target_ = &target;
  targetStamp_ = target.FieldsStamp();
}
