// Settings conversion: CONFIG.DAT and the *.TBL lists into CONFIG and ISTABLE.
#include "platform/rtl/Convert.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/TextFile.h"
#include "transfer/DosFolder.h"
#include "transfer/TransferRun.h"
#include "transfer/TransferText.h"

using rtl::AnsiString;

namespace {

// How a CONFIG.DAT value is written into its CONFIG field.
enum class Conversion { Text, ZeroPrefixed, Currency, WholeNumber, LedgerCalc, CostMethod };

// Pairs a CONFIG.DAT key with the CONFIG field it fills and the conversion applied to its value.
struct SettingKey {
  const char* key;
  const char* field;
  Conversion conversion;
};

// A line's first item must equal a key exactly. The scan stops at the first match, and a line with
// no match is ignored.
const SettingKey kSettingKeys[] = {
    {"SCOMPANY", "COMPNAME", Conversion::Text},     {"SCOM_TAX", "COMTAXNO", Conversion::Text},
    {"SADD1", "COMADD1", Conversion::Text},         {"SADD2", "COMADD2", Conversion::Text},
    {"SLOCID", "LOCID", Conversion::Text},          {"SARINVPR", "AROLDPRICE", Conversion::Text},
    {"SASKUNIT", "ASKUNRATIO", Conversion::Text},   {"SINVZERO", "INVZERO", Conversion::Text},
    {"SGLSHOW", "GLSHOW", Conversion::Text},        {"SVATTYPE", "TAXTYPE", Conversion::ZeroPrefixed},
    {"SVAT", "COMVAT", Conversion::Currency},       {"SGLCAL", "GLTYPE", Conversion::LedgerCalc},
    {"SSCASH", "CASH", Conversion::ZeroPrefixed},   {"SCOSTUSE", "COSTTYPE", Conversion::CostMethod},
    {"SACCMTH", "ACCMTH", Conversion::WholeNumber}, {"SCASH", "SCASHIN", Conversion::Text},
    {"SCASHOUT", "SCASHOUT", Conversion::Text},     {"SBKKBL", "SBKKBL", Conversion::Text},
    {"SARGL", "SARMST", Conversion::Text},          {"SPCHKREC", "SPCHKREC", Conversion::Text},
    {"SINVGL", "SINV1", Conversion::Text},          {"SVATPUR", "SVATPUR", Conversion::Text},
    {"SXVATPUR", "SXVATPUR", Conversion::Text},     {"STAXGLAR", "STAXGLAR", Conversion::Text},
    {"SAPGL", "SAPGL", Conversion::Text},           {"SPCHKEXP", "SPCHKEXP", Conversion::Text},
    {"STAXGL", "STAXGL", Conversion::Text},         {"SVATSAL", "SVATSALE", Conversion::Text},
    {"SXVATSAL", "SXVATSAL", Conversion::Text},     {"SSALE", "SSALE", Conversion::Text},
    {"SRETUIN", "SRETUIN", Conversion::Text},       {"SDISC_R", "SDISC_R", Conversion::Text},
    {"SCOSTGL", "SCOST", Conversion::Text},         {"SPURCHASE", "SPURCHASE", Conversion::Text},
    {"SRETOU", "SRETUOU", Conversion::Text},        {"SDISC_E", "SDISCEX", Conversion::Text},
    {"SBKKCHG", "SBKKCHG", Conversion::Text},       {"SVATCHG", "SVATCHG", Conversion::Text},
    {"SFIXEXP", "SFIXEXP", Conversion::Text},
};

// ZeroPrefixed turns "7" into "07". LedgerCalc gives "02" for "1" and "01" otherwise. CostMethod
// gives "03" for "1", "01" for "2" and "02" otherwise. The Currency and WholeNumber parses raise
// on non-numeric text, and that error propagates out of TransferSettings.
void WriteSetting(db::TField& field, Conversion conversion, const AnsiString& value) {
  switch (conversion) {
    case Conversion::Text:
      field.SetAsString(value);
      break;
    case Conversion::ZeroPrefixed:
      field.SetAsString("0" + value);
      break;
    case Conversion::Currency:
      field.SetAsCurrency(rtl::StrToCurr(value));
      break;
    case Conversion::WholeNumber:
      field.SetAsInteger(rtl::StrToInt(value));
      break;
    case Conversion::LedgerCalc:
      field.SetAsString(value == "1" ? "02" : "01");
      break;
    case Conversion::CostMethod:
      field.SetAsString(value == "1" ? "03" : value == "2" ? "01" : "02");
      break;
  }
}

// A quoted value loses its first and its last character, then blanks around it.
AnsiString PreparedValue(AnsiString value) {
  // The last character is dropped whether or not it is a quote. So "ABC " becomes ABC after
  // trimming, and "AB becomes A.
  if (!value.empty() && value[0] == '"') {
    value.erase(0, 1);
    if (!value.empty()) value.pop_back();
  }
  return rtl::Trim(value);
}

// The type lists of the parent folder and the ISTABLE kind each one fills.
const std::pair<const char*, const char*> kTypeLists[] = {
    {"MODEINV.TBL", "GI"}, {"MODEAR.TBL", "AR"}, {"MODEQUO.TBL", "QU"}, {"TYPEFIX.TBL", "FX"}};

}  // namespace

void TTransferRun::TransferSettings() {
  rtl::TStringList items;
  const AnsiString dosFolder = DosFolder();
  AnsiString settingsFile = dosFolder + "\\CONFIG.DAT";
  FDosParentDir = GetDosParentDir(dosFolder);
  const std::size_t lastBackslash = dosFolder.rfind('\\');
  // The folder name is the text after the last backslash, so C:\ORV\DATA1 gives DATA1. A path
  // without a backslash is used whole.
  AnsiString folderName = lastBackslash == AnsiString::npos ? dosFolder : dosFolder.substr(lastBackslash + 1);
  if (!rtl::FileExists(settingsFile)) settingsFile = FDosParentDir + "\\CONFIG.DAT";

  ORVTB->Close();
  ORVTB->SetTableName("CONFIG");
  ORVTB->Open();
  ORVTB->First();
  // All settings are written into the first CONFIG record, which stays in edit until the Post
  // below.
  ORVTB->Edit();

  rtl::TTextFile file;
  file.Reset(settingsFile);
  while (!file.Eof()) {
    items.Clear();
    SplitText(file.ReadLn(), ";", items);
    if (items.Count() >= 2) items.Put(1, PreparedValue(items.Get(1)));
    for (const SettingKey& setting : kSettingKeys) {
      if (items.Get(0) != setting.key) continue;
      WriteSetting(ORVTB->FieldByName(setting.field), setting.conversion, items.Get(1));
      break;
    }
  }
  file.Close();

  // Both the folder name and each DBFPRO line are upper-cased, so the match ignores case.
  folderName = rtl::UpperCase(folderName);
  file.Reset(FDosParentDir + "\\DBFPRO.TBL");
  while (!file.Eof()) {
    items.Clear();
    SplitText(rtl::UpperCase(file.ReadLn()), ";", items);
    if (items.Get(0) != folderName) continue;
    try {
      // The fourth item of a matching line is the accounting year. If several lines match, the
      // last one wins. If none matches, FAccYear keeps its earlier value.
      FAccYear = rtl::StrToInt(items.Get(3));
    } catch (const rtl::Exception&) {
      FAccYear = 2001;
    }
    ORVTB->FieldByName("ACCYR").SetAsInteger(FAccYear);
  }
  file.Close();

  // The month comes from ACCMTH as just written from SACCMTH, or as stored when CONFIG.DAT had no
  // such key. For example, year 2001 and month 4 give an opening date of 1 April 2001. A month
  // outside 1 to 12 makes EncodeDate raise.
  FAccMonth = ORVTB->FieldByName("ACCMTH").AsInteger();
  FOpeningDate = rtl::EncodeDate(FAccYear, FAccMonth, 1);
  ORVTB->FieldByName("SFIRSTEND").SetAsBoolean(true);
  ORVTB->FieldByName("COSTLOCID").SetAsString("01");
  ORVTB->Post();

  ORVTB->Close();
  ORVTB->SetTableName("ISTABLE");
  ORVTB->Open();
  ORVTB->First();
  // The cursor advances only on rows that are kept; after a Delete the loop relies on the cursor
  // resting on the following row.
  while (!ORVTB->Eof()) {
    const AnsiString type = ORVTB->FieldByName("TYPE").AsString();
    // Pos is a substring test, so a type such as "Q" or "I Q" also lies within the list and is
    // deleted.
    if (!type.empty() && rtl::Pos(type, "GI QU AR FX") > 0)
      ORVTB->Delete();
    else
      ORVTB->Next();
  }
  for (const auto& [listFile, kind] : kTypeLists) {
    file.Reset(FDosParentDir + "\\" + listFile);
    while (!file.Eof()) {
      items.Clear();
      SplitText(file.ReadLn(), ";", items);
      // Lines with fewer than two items are skipped. Each other line adds one row with its first
      // two items as the id and the description.
      if (items.Count() < 2) continue;
      ORVTB->Append();
      ORVTB->FieldByName("TYPE").SetAsString(kind);
      ORVTB->FieldByName("TYPEID").SetAsString(items.Get(0));
      ORVTB->FieldByName("DESC").SetAsString(items.Get(1));
      ORVTB->Post();
    }
    file.Close();
  }
  ORVTB->Close();
}
