/*
 * Builds a large DOS company by first writing the sample company and its template, then parsing
 * the sample's table dump and writing INVMST, ARTR and SALETR DBF files whose records are copies
 * of sample records with new keys. Each table is written in full and finished before the next one
 * starts. Items cycle through every live sample item. Invoices cycle through the sample's "IV"
 * documents. Sales lines cycle through the lines of one sample invoice and are spread over the new
 * invoices and items.
 */
#include "tools/bigcompany/BigCompany.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/samplecompany/DosTableScript.h"
#include "tools/samplecompany/SampleBuild.h"
#include "tools/xbasewriter/DbfWriter.h"

namespace bigcompany {

namespace {

using samplecompany::DosRecord;
using samplecompany::DosTable;

// Throws rather than returning nothing, so every table used below is a valid reference into
// TABLES.
const DosTable& TableNamed(const std::vector<DosTable>& tables, const std::string& name) {
  for (const DosTable& t : tables)
    if (t.name == name) return t;
  throw std::runtime_error("the sample has no table " + name);
}

// Throws when the field is absent, so callers can index values directly with the result.
int Field(const DosTable& table, const char* name) {
  const int i = table.FieldIndex(name);
  if (i < 0) throw std::runtime_error(table.name + " has no field " + name);
  return i;
}

// The live records of TABLE whose FIELD starts with PREFIX (and is not blank).
std::vector<DosRecord> Patterns(const DosTable& table, const char* field, const std::string& prefix) {
  // An empty PREFIX matches every non-blank value, because comparing zero characters is equal.
  // Throwing on an empty result keeps the modulo cycles below from dividing by zero.
  const int f = Field(table, field);
  std::vector<DosRecord> out;
  for (const DosRecord& r : table.records)
    if (!r.deleted && !r.values[f].empty() && r.values[f].compare(0, prefix.size(), prefix) == 0) out.push_back(r);
  if (out.empty()) throw std::runtime_error(table.name + " has no record to copy");
  return out;
}

std::string Numbered(const char* format, long n) {
  char text[32];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

// Keys are one-based: n = 0 gives "I0000001" and InvoiceNo(0) gives "IV45-000001".
std::string ItemId(long n) { return Numbered("I%07ld", n + 1); }
std::string InvoiceNo(long n) { return Numbered("IV45-%06ld", n + 1); }

}  // namespace

// Every count is at least 1, which keeps the divisions in BuildBigCompany nonzero: 1,000,000 lines
// give 200,000 documents and 50,000 items, while 7 lines give 1 document and 1 item.
CompanySize SizeForSalesLines(long salesLines) {
  CompanySize size;
  size.salesLines = std::max(1L, salesLines);
  size.documents = std::max(1L, size.salesLines / 5);
  size.items = std::max(1L, size.salesLines / 20);
  return size;
}

void BuildBigCompany(const std::string& sample, const std::string& out, const CompanySize& size) {
  samplecompany::BuildSampleCompany(sample, out);
  samplecompany::BuildSampleTemplate(sample, out + "/ORVWIN/STDDB/NEW.MDB");

  std::ifstream in(sample + "/dos/tables.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::vector<DosTable> tables = samplecompany::ParseDosTables(text.str());
  const std::string folder = out + "/ORV45C/DATASMPL/";

  const DosTable& invmst = TableNamed(tables, "INVMST");
  const std::vector<DosRecord> items = Patterns(invmst, "ID", "");
  xbase::DbfWriter itemFile(folder + "INVMST.DBF", invmst.fields);
  for (long i = 0; i < size.items; ++i) {
    // With 3 sample items, new item 3 copies the first sample again.
    std::vector<std::string> values = items[i % items.size()].values;
    values[Field(invmst, "ID")] = ItemId(i);
    itemFile.Append(values);
  }
  itemFile.Finish();

  const DosTable& artr = TableNamed(tables, "ARTR");
  const std::vector<DosRecord> invoices = Patterns(artr, "DOCNO", "IV");
  xbase::DbfWriter invoiceFile(folder + "ARTR.DBF", artr.fields);
  for (long d = 0; d < size.documents; ++d) {
    std::vector<std::string> values = invoices[d % invoices.size()].values;
    values[Field(artr, "DOCNO")] = InvoiceNo(d);
    invoiceFile.Append(values);
  }
  invoiceFile.Finish();

  // The lines of one invoice lie together, as the DOS program wrote them.
  const DosTable& saletr = TableNamed(tables, "SALETR");
  const std::vector<DosRecord> lines = Patterns(saletr, "DOCNO", "IV45-0001");
  // Rounds up: 10 lines over 4 documents gives 3 a document, so documents 0 to 2 get 3 lines and
  // document 3 gets 1.
  const long perDocument = (size.salesLines + size.documents - 1) / size.documents;
  // 1000 lines with a single document are rejected here, before SALETR.DBF is written.
  if (perDocument > 999) throw std::runtime_error("more than 999 lines a document");
  xbase::DbfWriter lineFile(folder + "SALETR.DBF", saletr.fields);
  for (long l = 0; l < size.salesLines; ++l) {
    std::vector<std::string> values = lines[l % lines.size()].values;
    values[Field(saletr, "DOCNO")] = InvoiceNo(std::min(l / perDocument, size.documents - 1));
    values[Field(saletr, "LINE")] = std::to_string(l % perDocument + 1);
    // Spreads lines over items: with 50,000 items, l = 1 uses index 7919, which is "I0007920".
    values[Field(saletr, "ID")] = ItemId(l * 7919 % size.items);
    lineFile.Append(values);
  }
  lineFile.Finish();
}

}  // namespace bigcompany
