/*
 * Reads the DOS table script into DosTable values and writes each one as a dBase table with its
 * NTX index files. ParseDosTables walks the numbered script lines, opens a table on TABLE, and
 * adds fields, indexes and records to the most recent table. ROW and DELETED lines go through
 * ParseRecord, which uses FieldValue to turn each value into the bytes the writer stores, so
 * records are ready to append as they are. WriteDosTable passes the fields and records to
 * DbfWriter. It then builds one NtxWriter per index from the same stored values, numbering records
 * from 1 in script order.
 */
#include "tools/samplecompany/DosTableScript.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Text.h"
#include "tools/samplecompany/ScriptText.h"
#include "tools/xbasewriter/NtxWriter.h"

namespace samplecompany {

// Scans in field order and returns the first name that matches without regard to case.
int DosTable::FieldIndex(std::string_view field) const {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (rtl::SameText(fields[i].name, field)) return static_cast<int>(i);
  return -1;
}

namespace {

unsigned Number(std::string_view word, int line) {
  // Goes through Integer so any text that is not a whole number fails with its line. Negatives are
  // refused before the cast to unsigned.
  const long value = Integer(word, line);
  if (value < 0) FailAt(line, "a length expected: " + std::string(word));
  return static_cast<unsigned>(value);
}

// A value as the writer takes it.
std::string FieldValue(const xbase::FieldDef& field, std::string_view text, int line) {
  // Quotes are removed only when they enclose the whole value. Blanks inside the quotes stay,
  // although ParseRecord has already trimmed the unquoted text, and "" becomes empty.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  // An empty value is returned as "" for every type. DbfWriter then leaves the whole field as
  // blanks, so a blank number or date is stored as spaces.
  if (text.empty()) return "";
  switch (field.type) {
    case 'N':
    case 'F': {
      const std::string s(text);
      char* end = nullptr;
      // strtod must use up the whole text, so "12a" stops at 'a' and fails. NumberText then fits
      // the value to the field, so 1500 in an N 14 2 field becomes seven blanks followed by
      // 1500.00.
      const double value = std::strtod(s.c_str(), &end);
      if (end != s.c_str() + s.size()) FailAt(line, field.name + ": not a number: " + s);
      return xbase::DbfWriter::NumberText(value, field.length, field.decimals);
    }
    case 'D':
      // Only the shape is checked: yyyy-mm-dd loses its dashes and becomes the 8 characters that
      // ParseDosTables sets as the length of every D field.
      if (text.size() != 10 || text[4] != '-' || text[7] != '-') FailAt(line, field.name + ": a date yyyy-mm-dd expected");
      return std::string(text.substr(0, 4)) + std::string(text.substr(5, 2)) + std::string(text.substr(8, 2));
    default: {
      // C, L and any other type are stored as code page 874 bytes converted from UTF-8. Only C is
      // checked against its length here, after the conversion. A value too long for another type
      // is refused later by DbfWriter::Append.
      std::string value = rtl::FromUtf8(text);
      if (field.type == 'C' && value.size() > field.length)
        FailAt(line, field.name + ": longer than " + std::to_string(field.length) + " characters");
      return value;
    }
  }
}

// Splits the text after ROW at each '|'. Positional items fill fields in order, and a {NAME} item
// sets its field directly. After the first named item no positional item may follow, and a later
// item for the same field overwrites the earlier one. Fields that are not given stay blank.
// Example: with fields ACCID, NAME and BEG_4, "AR001 | X | {BEG_4}1500" fills field 0, field 1,
// and then field 2 by name.
DosRecord ParseRecord(const DosTable& table, std::string_view values, bool deleted, int line) {
  DosRecord record;
  record.deleted = deleted;
  record.values.assign(table.fields.size(), "");
  std::size_t position = 0;
  bool named = false;
  while (true) {
    const std::size_t bar = values.find('|');
    std::string_view item = TrimBlanks(values.substr(0, bar));
    int field = -1;
    if (!item.empty() && item.front() == '{') {
      const std::size_t close = item.find('}');
      if (close == std::string_view::npos) FailAt(line, "a {name} is not closed");
      // close - 1 is the length of the name between the braces. The text after '}' is the value,
      // trimmed again.
      field = table.FieldIndex(item.substr(1, close - 1));
      if (field < 0) FailAt(line, "no field " + std::string(item.substr(1, close - 1)));
      item = TrimBlanks(item.substr(close + 1));
      named = true;
    } else {
      if (named) FailAt(line, "a value by position after one by name");
      if (position >= table.fields.size()) FailAt(line, "more values than fields");
      field = static_cast<int>(position++);
    }
    record.values[field] = FieldValue(table.fields[field], item, line);
    if (bar == std::string_view::npos) break;
    values = values.substr(bar + 1);
  }
  return record;
}

}  // namespace

std::vector<DosTable> ParseDosTables(std::string_view utf8Text) {
  std::vector<DosTable> tables;
  for (const ScriptLine& l : ScriptLines(utf8Text)) {
    const std::vector<std::string_view> w = Words(l.text);
    // w[0] always exists because ScriptLines has already dropped blank lines.
    const std::string_view head = w[0];
    if (head == "TABLE") {
      if (w.size() != 2) FailAt(l.number, "TABLE NAME expected");
      tables.push_back({std::string(w[1]), {}, {}, {}});
      continue;
    }
    if (tables.empty()) FailAt(l.number, "TABLE expected first");
    DosTable& t = tables.back();
    if (head == "FIELD") {
      // Only D and L may leave out LENGTH, and their lengths are forced to 8 and 1 whatever was
      // written. Every other type needs LENGTH and may add DECIMALS. TYPE must be a single
      // character.
      const bool fixedLength = w.size() == 3 && (w[2] == "D" || w[2] == "L");
      if ((!fixedLength && (w.size() < 4 || w.size() > 5)) || w[2].size() != 1)
        FailAt(l.number, "FIELD NAME TYPE LENGTH [DECIMALS] expected");
      // Fields must come before any ROW, because ParseRecord sizes each record's values to the
      // field count at the moment it is parsed.
      if (!t.records.empty()) FailAt(l.number, "FIELD after ROW");
      xbase::FieldDef f;
      f.name = std::string(w[1]);
      f.type = w[2][0];
      f.length = fixedLength ? 0 : Number(w[3], l.number);
      f.decimals = w.size() == 5 ? Number(w[4], l.number) : 0;
      if (f.type == 'D') f.length = 8;
      if (f.type == 'L') f.length = 1;
      t.fields.push_back(f);
    } else if (head == "INDEX") {
      if (w.size() != 4 || w[2] != "ON") FailAt(l.number, "INDEX FILE ON FIELD expected");
      const int field = t.FieldIndex(w[3]);
      // Only C fields can be keys, because WriteDosTable uses the stored text padded to the field
      // length as the key.
      if (field < 0 || t.fields[field].type != 'C') FailAt(l.number, "no character field " + std::string(w[3]));
      t.indexes.push_back({std::string(w[1]), t.fields[field].name});
    } else if (head == "ROW" || head == "DELETED") {
      t.records.push_back(ParseRecord(t, l.text.substr(head.size()), head == "DELETED", l.number));
    } else {
      FailAt(l.number, "unknown statement " + std::string(head));
    }
  }
  return tables;
}

void WriteDosTable(const DosTable& table, const std::string& folder) {
  // The header date is fixed through the options, so it is the same on every run.
  xbase::DbfWriteOptions options;
  options.year = 2002;
  options.month = 5;
  options.day = 31;
  xbase::DbfWriter writer(folder + "/" + table.name + ".DBF", table.fields, options);
  for (const DosRecord& r : table.records) writer.Append(r.values, r.deleted);
  writer.Finish();
  // Indexes are built after the table is finished. Record numbers are 1-based positions in
  // table.records, deleted records included, which is the order Append wrote them in.
  for (const DosIndex& index : table.indexes) {
    const int field = table.FieldIndex(index.field);
    const unsigned size = table.fields[field].length;
    xbase::NtxWriter ntx({index.field, size, 0, false, false, 0});
    for (std::size_t i = 0; i < table.records.size(); ++i) {
      std::string key = table.records[i].values[field];
      // Pads each key with blanks to the field length, so every key has the index's fixed size.
      // Stored C values are never longer than the field.
      key.resize(size, ' ');
      ntx.Add(key, static_cast<std::uint32_t>(i + 1));
    }
    ntx.Write(folder + "/" + index.file);
  }
}

}  // namespace samplecompany
