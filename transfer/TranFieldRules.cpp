// Field copy and value rules: the field loop over the field map.
#include <cmath>

#include "platform/rtl/Convert.h"
#include "transfer/FieldValueRules.h"
#include "transfer/TransferRun.h"

using rtl::AnsiString;

namespace {

// The rule names whose value is a derived amount; a name is tested as a part of this text.
const char* const kDerivedAmounts =
    "@MQUAN_L @INVAMT @XQUAN @XCOST @COSTAMT @INVAMT_L @YAMT @YQUAN @PAYINVAMT @ADJ1QUAN @ADJ2QUAN";

// The typed copy from the DOS field SOURCE to the target field TARGET, by the first letter of
// TYPE; a failed read or write of "C", "D", "I" and "B" leaves the kind's fallback instead.
template <typename Copy, typename Fallback>
void Guarded(Copy copy, Fallback fallback) {
  try {
    copy();
  } catch (const std::exception&) {
    fallback();
  }
}

void TypedCopy(xbase::TApolloTable& dos, db::TDAOTable& target, const AnsiString& source, const AnsiString& field,
               char type) {
  switch (type) {
    case 'T':
      target.FieldByName(field).SetAsString(dos.FieldByName(source).AsString());
      break;
    case 'C':
      Guarded([&] { target.FieldByName(field).SetAsCurrency(dos.FieldByName(source).AsCurrency()); },
              [&] { target.FieldByName(field).SetAsCurrency(rtl::Currency()); });
      break;
    case 'D':
      Guarded([&] { target.FieldByName(field).SetAsDateTime(dos.FieldByName(source).AsDateTime()); },
              [&] { target.FieldByName(field).SetAsDateTime(rtl::Date()); });
      break;
    case 'I':
      Guarded([&] { target.FieldByName(field).SetAsInteger(dos.FieldByName(source).AsInteger()); },
              [&] { target.FieldByName(field).SetAsInteger(0); });
      break;
    case 'B':
      Guarded([&] { target.FieldByName(field).SetAsBoolean(dos.FieldByName(source).AsBoolean()); },
              [&] { target.FieldByName(field).SetAsBoolean(false); });
      break;
    default:
      break;
  }
}

}  // namespace

void TTransferRun::ApplyFieldMap() {
  const TFieldMapCells& grid = FieldMap();
  for (int row = 1; row < grid.RowCount(); ++row) {
    const AnsiString source = grid.Cells(0, row);
    const AnsiString field = grid.Cells(1, row);
    const AnsiString type = grid.Cells(2, row);
    const AnsiString constant = grid.Cells(3, row);
    const AnsiString constantI = grid.Cells(4, row);
    const bool isRule = !source.empty() && source[0] == '@';

    if (!source.empty()) {
      if (!isRule) {
        if (!type.empty()) TypedCopy(*ADBF, *ORVTB, source, field, type[0]);
      } else if (source == "@INVDESC" || source == "@INVUNIT") {
        ORVTB->FieldByName(field).SetAsString(LookupInventoryText(source));
      } else if (source == "@TAXTYPE" || source == "@CASH") {
        rtl::AnsiString code = ADBF->FieldByName(field).AsString();
        code.insert(code.begin(), '0');
        ORVTB->FieldByName(field).SetAsString(code);
      } else if (source == "@VATPERIOD") {
        ORVTB->FieldByName(field).SetAsString(VatPeriod(ORVTB->FieldByName("DATEDOC").AsDateTime()));
      } else if (source == "@GROUP") {
        ORVTB->FieldByName(field).SetAsString(MapGroupCode(ADBF->FieldByName(field).AsString()));
      } else if (source == "@REFFLAG") {
        const AnsiString flag = ADBF->FieldByName("REFFLAG").AsString();
        if (flag.empty())
          ORVTB->FieldByName("REFFLAG").SetAsString("01");
        else if (flag == "2")
          ORVTB->FieldByName("REFFLAG").SetAsString("02");
        else if (flag == "1")
          ORVTB->FieldByName("REFFLAG").SetAsString("03");
      } else if (source == "@TRTYPE") {
        if (UNPR->FindKey({ORVTB->FieldByName("DOCNO").AsString()}))
          ORVTB->FieldByName("TRTYPE").SetAsString(UNPR->FieldByName("FLAG").AsString() == "1" ? "01" : "02");
      } else if (source == "@DATEINV") {
        Guarded(
            [&] {
              const AnsiString text = ADBF->FieldByName("DATE_DUE").AsString();
              ORVTB->FieldByName(field).SetAsDateTime(rtl::StrToDate(rtl::Copy(text, 1, 8)));
            },
            [&] { ORVTB->FieldByName(field).SetAsDateTime(rtl::Now()); });
      } else if (source == "@BKTRTYPE") {
        const AnsiString kind = ADBF->FieldByName("TRTYPE").AsString();
        ORVTB->FieldByName("TRTYPE").SetAsString(kind == "PA" ? AnsiString("AP") : kind);
      } else if (source == "@ARACCID") {
        if (ORVTB->FieldByName("TRTYPE").AsString() == "AR")
          ORVTB->FieldByName("ARACCID").SetAsString(ADBF->FieldByName("ACCID").AsString());
      } else if (source == "@APACCID") {
        if (ORVTB->FieldByName("TRTYPE").AsString() == "AP")
          ORVTB->FieldByName("APACCID").SetAsString(ADBF->FieldByName("ACCID").AsString());
      } else if (source == "@DUEDATE") {
        const AnsiString due = rtl::Copy(ADBF->FieldByName("DATE_DUE").AsString(), 10, 8);
        if (due.empty())
          ORVTB->FieldByName(field).SetAsDateTime(rtl::Date());
        else
          Guarded([&] { ORVTB->FieldByName(field).SetAsDateTime(rtl::StrToDate(due)); },
                  [&] { ORVTB->FieldByName(field).SetAsDateTime(rtl::Date()); });
      } else if (source == "@TERM") {
        const double days = ORVTB->FieldByName("DUEDATE").AsFloat() - ORVTB->FieldByName("DATEDOC").AsFloat();
        ORVTB->FieldByName(field).SetAsInteger(static_cast<std::int64_t>(std::trunc(days)));
      }
    }

    if (!constant.empty()) ORVTB->FieldByName(field).SetAsString(constant);
    if (!constantI.empty()) ORVTB->FieldByName(field).SetAsInteger(rtl::StrToInt(constantI));

    if (isRule) {
      if (source == "@DISCAMT") {
        const AnsiString discount = ORVTB->FieldByName("DISCD").AsString();
        const rtl::Currency amount = ORVTB->FieldByName("AMOUNT_B").AsCurrency();
        if (!discount.empty()) ORVTB->FieldByName(field).SetAsCurrency(ApplyDiscount(discount, amount));
      }
      if (source == "@AFTDISC")
        ORVTB->FieldByName(field).SetAsCurrency(ORVTB->FieldByName("AMOUNT_B").AsCurrency() -
                                               ORVTB->FieldByName("DISCAMT").AsCurrency());
      if (std::string_view(kDerivedAmounts).find(source) != std::string_view::npos)
        ORVTB->FieldByName(field).SetAsCurrency(CalcDerivedAmount(source));
    }
  }
}

AnsiString TTransferRun::LookupInventoryText(const AnsiString& ruleName) {
  if (!TTMP->Active()) {
    TTMP->SetTableName("INVMST");
    TTMP->SetIndexName("PRIMARYKEY");
    TTMP->Open();
  }
  const AnsiString key = ORVTB->FieldByName("ID").AsString();
  AnsiString result;
  if (TTMP->FindKey({key})) {
    if (ruleName == "@INVDESC")
      result = TTMP->FieldByName("DESC").AsString();
    else if (ruleName == "@INVUNIT")
      result = TTMP->FieldByName("UNIT").AsString();
  }
  return result;
}
