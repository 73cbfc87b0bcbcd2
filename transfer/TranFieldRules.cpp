// Field copy and value rules: the field loop over the field map.
#include <cmath>

#include "platform/rtl/Convert.h"
#include "transfer/FieldValueRules.h"
#include "transfer/TransferRun.h"

using rtl::AnsiString;

namespace {

// COPY, or FALLBACK when its read or write fails: the typed copies "C", "D", "I" and "B" and
// the date rules leave the kind's fallback instead.
template <typename Copy, typename Fallback>
void Guarded(Copy copy, Fallback fallback) {
  try {
    copy();
  } catch (const std::exception&) {
    fallback();
  }
}

}  // namespace

// Steps bound on an earlier call are reused as long as Fits accepts the grid and both tables;
// otherwise Bind rebuilds them before the loop. Each step then runs its value rule, then its
// constants, then its amount rules. Later writes to the same field replace earlier ones.
void TTransferRun::ApplyFieldMap() {
  const TFieldMapCells& grid = FieldMap();
  if (!fieldMapPlan_.Fits(grid, *ADBF, *ORVTB)) fieldMapPlan_.Bind(grid, *ADBF, *ORVTB);
  using F = TTargetField;
  for (const TMapStep& step : fieldMapPlan_.Steps()) {
    // The row's target field and DOS field; one the table lacks raises as a search by name.
    const auto field = [&]() -> db::TField& { return step.target ? *step.target : ORVTB->FieldByName(step.field); };
    const auto dos = [&]() -> xbase::TApolloField& {
      // Only the copy rule reads the DOS field named in the row's source column. Every other rule
      // reads the DOS field that has the target field's own name.
      return step.dos ? *step.dos : ADBF->FieldByName(step.rule == TMapRule::kCopy ? step.source : step.field);
    };

    switch (step.rule) {
      case TMapRule::kNone:
        break;
      case TMapRule::kCopy:
        switch (step.type) {
          // The text copy is not guarded, so a failed read or write leaves ApplyFieldMap with the
          // error. TEXT is the buffer behind the view and must outlive the SetAsString call.
          case 'T': {
            db::TField& to = field();
            AnsiString text;
            to.SetAsString(dos().AsStringView(text));
            break;
          }
          case 'C':
            Guarded([&] { field().SetAsCurrency(dos().AsCurrency()); }, [&] { field().SetAsCurrency(rtl::Currency()); });
            break;
          case 'D':
            Guarded([&] { field().SetAsDateTime(dos().AsDateTime()); }, [&] { field().SetAsDateTime(rtl::Date()); });
            break;
          case 'I':
            Guarded([&] { field().SetAsInteger(dos().AsInteger()); }, [&] { field().SetAsInteger(0); });
            break;
          case 'B':
            Guarded([&] { field().SetAsBoolean(dos().AsBoolean()); }, [&] { field().SetAsBoolean(false); });
            break;
          // Other type letters copy nothing. The row's constants and amount rules below still run.
          default:
            break;
        }
        break;
      case TMapRule::kInvDesc:
      case TMapRule::kInvUnit:
        field().SetAsString(InventoryText(step.rule));
        break;
      case TMapRule::kZeroPrefix: {
        rtl::AnsiString code = dos().AsString();
        // A DOS code "123" is written as "0123".
        code.insert(code.begin(), '0');
        field().SetAsString(code);
        break;
      }
      case TMapRule::kVatPeriod:
        // The document date is read from the target record as it stands at this step. A row that
        // writes it must therefore come earlier in the plan for the period to use the new value.
        field().SetAsString(VatPeriod(Target(F::kDateDoc).AsDateTime()));
        break;
      case TMapRule::kGroup:
        field().SetAsString(MapGroupCode(dos().AsString()));
        break;
      case TMapRule::kRefFlag: {
        const AnsiString flag = Dos(TDosField::kRefFlag).AsString();
        // An empty flag gives "01", "2" gives "02" and "1" gives "03". Any other flag writes
        // nothing, so the field keeps its previous value.
        if (flag.empty())
          Target(F::kRefFlag).SetAsString("01");
        else if (flag == "2")
          Target(F::kRefFlag).SetAsString("02");
        else if (flag == "1")
          Target(F::kRefFlag).SetAsString("03");
        break;
      }
      case TMapRule::kTrType:
        // When FindHeader finds no header, the transaction type is left as it was.
        if (FindHeader()) Target(F::kTrType).SetAsString(HeaderText(TCompanionField::kFlag) == "1" ? "01" : "02");
        break;
      case TMapRule::kDateInv: {
        // A DOS table without DATE_DUE ends the run; only the date's conversion and write fall back.
        const AnsiString text = Dos(TDosField::kDateDue).AsString();
        // The first eight characters of the DOS due-date text give the invoice date. If their
        // conversion or the write fails, the current date and time are written.
        Guarded([&] { field().SetAsDateTime(rtl::StrToDate(rtl::Copy(text, 1, 8))); },
                [&] { field().SetAsDateTime(rtl::Now()); });
        break;
      }
      case TMapRule::kBkTrType: {
        const AnsiString kind = Dos(TDosField::kTrType).AsString();
        Target(F::kTrType).SetAsString(kind == "PA" ? AnsiString("AP") : kind);
        break;
      }
      case TMapRule::kArAccId:
        if (Target(F::kTrType).AsString() == "AR") Target(F::kArAccId).SetAsString(Dos(TDosField::kAccId).AsString());
        break;
      case TMapRule::kApAccId:
        if (Target(F::kTrType).AsString() == "AP") Target(F::kApAccId).SetAsString(Dos(TDosField::kAccId).AsString());
        break;
      case TMapRule::kDueDate: {
        // The due date is the eight characters starting at the tenth of the same DOS text. When
        // that slice is empty, today's date is written without trying a conversion.
        const AnsiString due = rtl::Copy(Dos(TDosField::kDateDue).AsString(), 10, 8);
        if (due.empty())
          field().SetAsDateTime(rtl::Date());
        else
          Guarded([&] { field().SetAsDateTime(rtl::StrToDate(due)); }, [&] { field().SetAsDateTime(rtl::Date()); });
        break;
      }
      case TMapRule::kTerm: {
        // Both dates are read as day counts. A due date of 45.75 and a document date of 15.5 give
        // 30.25, which is truncated to a term of 30. A negative difference truncates toward zero,
        // so -2.5 gives -2.
        const double days = Target(F::kDueDate).AsFloat() - Target(F::kDateDoc).AsFloat();
        field().SetAsInteger(static_cast<std::int64_t>(std::trunc(days)));
        break;
      }
    }

    // Constants run after the rule, so they replace its value. When a row has both constants,
    // CONSTANT_I is written last. An unparsed CONSTANT_I goes through StrToInt on every record,
    // and a parse error propagates.
    if (!step.constant.empty()) field().SetAsString(step.constant);
    if (!step.constantI.empty())
      field().SetAsInteger(step.constantIRead ? step.constantIValue : rtl::StrToInt(step.constantI));

    // An empty discount leaves the field as it is. The discount and the gross amount are read from
    // the record as already written.
    if (step.amount == TAmountRule::kDiscAmt) {
      const AnsiString discount = Target(F::kDiscD).AsString();
      const rtl::Currency amount = Target(F::kAmountB).AsCurrency();
      if (!discount.empty()) field().SetAsCurrency(ApplyDiscount(discount, amount));
    }
    // For example, 1000 gross less a discount of 50 gives 950. The discount amount must be set by
    // an earlier step to be counted.
    if (step.amount == TAmountRule::kAftDisc)
      field().SetAsCurrency(Target(F::kAmountB).AsCurrency() - Target(F::kDiscAmt).AsCurrency());
    if (step.derived != TDerivedAmount::kNone) field().SetAsCurrency(DerivedAmount(step.derived));
  }
}

// Names whose rule is neither of the two inventory rules give an empty text.
AnsiString TTransferRun::LookupInventoryText(const AnsiString& ruleName) {
  return InventoryText(ValueRuleOf(ruleName));
}

AnsiString TTransferRun::InventoryText(TMapRule rule) {
  // INVMST is opened with its PRIMARYKEY index on first use and stays open, so later calls reuse
  // it.
  if (!TTMP->Active()) {
    TTMP->SetTableName("INVMST");
    TTMP->SetIndexName("PRIMARYKEY");
    TTMP->Open();
  }
  AnsiString result;
  // The item is looked up by the target record's ID. When none is found, the text stays empty.
  if (items_.Find(*TTMP, Target(TTargetField::kId).AsString())) {
    const auto item = [&](TItemField f) {
      return items_.Text(static_cast<int>(f), [&]() -> db::TField& { return Item(f); });
    };
    if (rule == TMapRule::kInvDesc)
      result = item(TItemField::kDesc);
    else if (rule == TMapRule::kInvUnit)
      result = item(TItemField::kUnit);
  }
  return result;
}
