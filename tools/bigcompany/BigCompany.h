#pragma once
// A large synthetic DOS company in the sample's layout: the sample company with its item
// master INVMST, its sales documents ARTR and their lines SALETR grown to the given sizes.
// The grown records copy the sample's own records with new keys (items "I0000001"...,
// invoices "IV45-000001"...), so the sample's MAP.mdb and template convert it.
#include <string>

namespace bigcompany {

struct CompanySize {
  long salesLines = 1000000;
  long documents = 200000;
  long items = 50000;
};

// Five lines a document, twenty lines an item (the full size for 1,000,000 lines).
CompanySize SizeForSalesLines(long salesLines);

// Writes OUT/ORV45C/..., OUT/MAP.mdb (as the sample company) and the template
// OUT/ORVWIN/STDDB/NEW.MDB. SAMPLE is the sample folder. std::runtime_error on failure.
void BuildBigCompany(const std::string& sample, const std::string& out, const CompanySize& size);

}  // namespace bigcompany
