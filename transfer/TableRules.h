#pragma once
// Which per-record rules apply to a DOS table, decided once from its name: the record filter's
// tests (TranFilter.cpp), the table rules of the transaction tables (TranDocumentRules.cpp) and
// of the master files and stock (TranMasterRules.cpp).
#include <vector>

#include "platform/rtl/Text.h"

struct TRecordFilterRules {
  bool never = false;          // every record is converted
  bool masterKeys = false;     // dropped when a key field is empty
  const char* keyFields[2] = {nullptr, nullptr};
  // Otherwise: dropped when DOCNO is empty or its prefix fails a kind test.
  struct Kind {
    const char* kind;
    bool inList;  // the prefix lies within KIND, else equals it
  };
  std::vector<Kind> kinds;
};
TRecordFilterRules RecordFilterRulesOf(const rtl::AnsiString& dbfName);

struct TDocumentRuleSet {
  bool paRenumbering = false;
  bool purchaseExpense = false;
  bool cashExpense = false;
  bool invoiceRemark = false;
  bool cashPayment = false;
  bool bankTransaction = false;
  bool paymentHeader = false;
  bool keepsOldNumber = false;  // GLTRHD: a renumbered document keeps its former number in DESC2
};
TDocumentRuleSet DocumentRulesOf(const rtl::AnsiString& dbfName);

struct TMasterRuleSet {
  bool assetCodes = false;
  bool stockTransfer = false;
  bool openingBalances = false;
  bool itemTexts = false;         // INVMST
  bool locationStock = false;     // INVLOC
  bool accountGroups = false;     // GLMST
};
TMasterRuleSet MasterRulesOf(const rtl::AnsiString& dbfName);

struct TTableRules {
  rtl::AnsiString table;
  bool known = false;
  TRecordFilterRules filter;
  TDocumentRuleSet document;
  TMasterRuleSet master;
};
