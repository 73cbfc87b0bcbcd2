#pragma once
// The fields the per-record rules read and write by fixed names, numbered per table, for
// TBoundFields (transfer/BoundFields.h).
#include <iterator>

// Of the target table (ORVTB).
enum class TTargetField : int {
  kDateDoc, kDueDate, kDocNo, kTrType, kRefFlag, kArAccId, kApAccId, kId,
  kDiscD, kAmountB, kDiscAmt, kQuan, kPerSal, kUnRatio, kAmountL, kRecAmt,
  kVatAmt, kCost, kAmountD, kCashPay, kInvAmt,
};
inline constexpr const char* kTargetFieldNames[] = {
    "DATEDOC", "DUEDATE", "DOCNO",   "TRTYPE",  "REFFLAG", "ARACCID", "APACCID", "ID",
    "DISCD",   "AMOUNT_B", "DISCAMT", "QUAN",   "PER_SAL", "UNRATIO", "AMOUNT_L", "RECAMT",
    "VATAMT",  "COST",    "AMOUNT_D", "CASHPAY", "INVAMT",
};
static_assert(std::size(kTargetFieldNames) == static_cast<int>(TTargetField::kInvAmt) + 1);

// Of the companion table (UNPR): the header of a detail table, or a table the rules write.
enum class TCompanionField : int { kDocNo, kFlag, kVatAmt, kTaxType, kVat };
inline constexpr const char* kCompanionFieldNames[] = {"DOCNO", "FLAG", "VATAMT", "TAXTYPE", "VAT"};
static_assert(std::size(kCompanionFieldNames) == static_cast<int>(TCompanionField::kVat) + 1);

// Of the converted items (TTMP).
enum class TItemField : int { kDesc, kUnit };
inline constexpr const char* kItemFieldNames[] = {"DESC", "UNIT"};
static_assert(std::size(kItemFieldNames) == static_cast<int>(TItemField::kUnit) + 1);

// Of the DOS table being converted (ADBF).
enum class TDosField : int { kRefFlag, kDateDue, kTrType, kAccId, kDocNo };
inline constexpr const char* kDosFieldNames[] = {"REFFLAG", "DATE_DUE", "TRTYPE", "ACCID", "DOCNO"};
static_assert(std::size(kDosFieldNames) == static_cast<int>(TDosField::kDocNo) + 1);
