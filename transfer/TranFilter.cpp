// Record filter: DOS records that are not converted.
#include "transfer/TransferRun.h"

using rtl::AnsiString;

namespace {

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A master table's key fields: the record is dropped when any of them is empty.
struct MasterKey {
  const char* table;
  const char* fields[2];
};
const MasterKey kMasterKeys[] = {
    {"INVMST", {"ID", nullptr}},      {"INVLOC", {"ID", "LOCID"}},  {"ARMST", {"ACCID", nullptr}},
    {"APMST", {"ACCID", nullptr}},    {"GLMST", {"GLID", nullptr}}, {"BANKMST", {"BANKID", nullptr}},
    {"SALEMST", {"SALEID", nullptr}}, {"JOBMST", {"JOBNO", nullptr}}, {"DEPARTME", {"DPTID", nullptr}},
};

// A document-kind test: applies when the table's name lies within TABLES; the prefix must
// equal KIND, or, when IN_LIST is set, lie within it.
struct KindTest {
  const char* tables;
  const char* kind;
  bool inList;
};
const KindTest kKindTests[] = {
    {"PO,POHEAD", "PO", false},       {"ORDER,ORDHEAD", "OE", false},  {"SALETR", "IV", false},
    {"RECTR", "RC", false},           {"RETIN", "RI", false},          {"REJECT", "RO", false},
    {"ADJUST,ADJHEAD", "AJ", false},  {"ISSUE,ISSHEAD", "IS", false},  {nullptr, "RS", false},
    {"RECFINNI,RECFINHD", "RF", false}, {"ARTR", "AR,IV,XR", true},    {"APTR", "AP,RC,XP", true},
    {"ARPAY,ARPAYHD", "BR", false},   {"APPAY,APPAYHD", "BP", false},  {"ARDISC", "DR,RI", true},
    {"APDISC", "DP,RO", true},        {"QUO,QUOHEAD", "QU", false},    {"BILLTR,BILLHD", "BI", false},
};

bool Applies(const KindTest& test, const AnsiString& name) {
  // The returned-issue test is the one made on whole names.
  if (!test.tables) return name == "RETISSUE" || name == "RETISSHD";
  return Contains(test.tables, name);
}

}  // namespace

TRecordFilterRules RecordFilterRulesOf(const AnsiString& dbfName) {
  TRecordFilterRules rules;
  if (dbfName == "BKTR") {
    rules.never = true;
    return rules;
  }
  for (const MasterKey& master : kMasterKeys) {
    if (dbfName != master.table) continue;
    rules.masterKeys = true;
    rules.keyFields[0] = master.fields[0];
    rules.keyFields[1] = master.fields[1];
    return rules;
  }
  for (const KindTest& test : kKindTests)
    if (Applies(test, dbfName)) rules.kinds.push_back({test.kind, test.inList});
  return rules;
}

bool TTransferRun::SkipSourceRecord(const AnsiString& dbfName) {
  const TRecordFilterRules& rules = RulesOf(dbfName).filter;
  if (rules.never) return false;
  if (rules.masterKeys) {
    AnsiString text;
    for (const char* field : rules.keyFields)
      if (field && ADBF->FieldByName(field).AsStringView(text).empty()) return true;
    return false;
  }
  xbase::TApolloField* docno = dosFields_.Find(*ADBF, static_cast<int>(TDosField::kDocNo));
  if (!docno) return false;
  AnsiString text;
  const std::string_view number = docno->AsStringView(text);
  if (number.empty()) return true;
  const std::string_view prefix = number.substr(0, 2);
  for (const TRecordFilterRules::Kind& test : rules.kinds) {
    const bool passes = test.inList ? Contains(test.kind, prefix) : prefix == test.kind;
    if (!passes) return true;
  }
  return false;
}
