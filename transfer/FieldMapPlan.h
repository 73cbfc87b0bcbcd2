#pragma once
// The field map bound to the tables of one conversion: per mapping row its rule, the DOS and
// target fields it names, its type letter and its constants, found and converted once. It
// holds while the field map's table and both tables are as they were when it was bound.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/db/Dataset.h"
#include "platform/xbase/ApolloTable.h"
#include "transfer/FieldMapTable.h"

// What a mapping row does first: a typed copy from the DOS field it names, or a value rule.
enum class TMapRule : std::uint8_t {
  kNone,
  kCopy,        // the DOS field SOURCE, by the type letter
  kInvDesc,     // @INVDESC
  kInvUnit,     // @INVUNIT
  kZeroPrefix,  // @TAXTYPE, @CASH
  kVatPeriod,
  kGroup,
  kRefFlag,
  kTrType,
  kDateInv,
  kBkTrType,
  kArAccId,
  kApAccId,
  kDueDate,
  kTerm,
};

// What a rule row does after the constants.
enum class TAmountRule : std::uint8_t { kNone, kDiscAmt, kAftDisc };

// The derived amounts by their formulas; kZero for a name taken as a derived amount that has
// none.
enum class TDerivedAmount : std::uint8_t {
  kNone,
  kZero,
  kMQuanL,
  kXQuan,
  kAdj1Quan,
  kAdj2Quan,
  kYQuan,
  kPayInvAmt,
  kYAmt,
  kInvAmtL,
  kXCost,
  kCostAmt,
  kInvAmt,
};

// The value rule RULENAME (kNone for a name without one).
TMapRule ValueRuleOf(std::string_view ruleName);
// The formula of the derived amount RULENAME (kZero for a name without one).
TDerivedAmount DerivedAmountOf(std::string_view ruleName);

struct TMapStep {
  rtl::AnsiString source;  // the row's DOS field or rule name
  rtl::AnsiString field;   // the target field
  TMapRule rule = TMapRule::kNone;
  char type = 0;  // kCopy: the type letter
  TAmountRule amount = TAmountRule::kNone;
  TDerivedAmount derived = TDerivedAmount::kNone;
  // kCopy: the DOS field SOURCE; kZeroPrefix and kGroup: the DOS field named FIELD. Null when
  // the DOS table lacks it.
  xbase::TApolloField* dos = nullptr;
  db::TField* target = nullptr;  // FIELD; null when the target table lacks it
  rtl::AnsiString constant;      // set as text when not empty
  rtl::AnsiString constantI;     // set as a whole number when not empty
  bool constantIRead = false;    // CONSTANT_I is a whole number: constantIValue
  int constantIValue = 0;
};

class TFieldMapPlan {
 public:
  bool Fits(const TFieldMapCells& grid, const xbase::TApolloTable& dos, const db::TDAODataset& target) const {
    return &grid == grid_ && grid.Changes() == gridChanges_ && &dos == dos_ && dos.FieldsStamp() == dosStamp_ &&
           &target == target_ && target.FieldsStamp() == targetStamp_;
  }
  // The rows of GRID from row 1 on, bound to DOS and TARGET; rows that do nothing are left out.
  void Bind(const TFieldMapCells& grid, xbase::TApolloTable& dos, db::TDAODataset& target);
  const std::vector<TMapStep>& Steps() const { return steps_; }

 private:
  std::vector<TMapStep> steps_;
  const TFieldMapCells* grid_ = nullptr;
  std::uint64_t gridChanges_ = 0;
  const xbase::TApolloTable* dos_ = nullptr;
  std::uint64_t dosStamp_ = 0;
  const db::TDAODataset* target_ = nullptr;
  std::uint64_t targetStamp_ = 0;
};
