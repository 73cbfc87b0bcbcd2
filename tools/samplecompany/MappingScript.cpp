/*
 * Turns the mapping script into MapRow values, checks them against the parsed DOS tables, and
 * renders them as mdbbuild schema text for table NEWDB. ParseMapping carries the names from the
 * current DBF block across the lines that follow and copies them into each row. CheckMapping
 * should see the same DOS tables that NewdbSchema later reads field facts from. NewdbSchema itself
 * never fails on a missing table or field; it writes NULL instead.
 */
#include "tools/samplecompany/MappingScript.h"

#include <stdexcept>

#include "tools/samplecompany/ScriptText.h"

namespace samplecompany {

std::vector<MapRow> ParseMapping(std::string_view utf8Text) {
  std::vector<MapRow> rows;
  std::string dbf, table, tableType;
  for (const ScriptLine& l : ScriptLines(utf8Text)) {
    std::string_view text = l.text;
    std::string constant;
    std::optional<long> constantI;
    // A text constant is cut out before the line is split into words, because it may hold blanks.
    // The first =" starts it and the next quote ends it, so a constant cannot contain a quote.
    if (const std::size_t quote = text.find("=\""); quote != std::string_view::npos) {
      const std::size_t close = text.find('"', quote + 2);
      if (close == std::string_view::npos) FailAt(l.number, "a text constant is not closed");
      constant = std::string(text.substr(quote + 2, close - quote - 2));
      if (constant.empty()) FailAt(l.number, "an empty text constant is no constant");
      text = text.substr(0, quote);
      // rest is taken from the full line after the closing quote, and only a single #N may follow.
      // Example: - KIND T ="x" #2 gives constant x and constantI 2.
      const std::string_view rest = TrimBlanks(l.text.substr(close + 1));
      if (!rest.empty()) {
        std::vector<std::string_view> w = Words(rest);
        if (w.size() != 1 || w[0].front() != '#') FailAt(l.number, "only #N may follow a text constant");
        constantI = Integer(w[0].substr(1), l.number);
      }
    }
    std::vector<std::string_view> w = Words(text);
    if (w[0] == "DBF") {
      if (w.size() != 4) FailAt(l.number, "DBF NAME TABLE KIND expected");
      dbf = w[1];
      table = w[2];
      tableType = w[3];
      continue;
    }
    if (dbf.empty()) FailAt(l.number, "DBF expected first");
    // A fourth word starting with '#' is the integer constant. It is removed so that the
    // three-word check below applies.
    if (w.size() == 4 && w[3].front() == '#') {
      constantI = Integer(w[3].substr(1), l.number);
      w.pop_back();
    }
    if (w.size() != 3) FailAt(l.number, "SOURCE TARGET TYPE expected");
    // A source of "-" means no source and is stored as empty.
    MapRow row{dbf, table, tableType, w[0] == "-" ? "" : std::string(w[0]), std::string(w[1]), std::string(w[2]),
               constant, constantI, l.number};
    // Every row needs a source, a text constant or an integer constant.
    if (row.source.empty() && row.constant.empty() && !row.constantI)
      FailAt(l.number, "a row without source and constant is never loaded");
    rows.push_back(row);
  }
  return rows;
}

namespace {

// Compares names exactly, case included, unlike DosTable::FieldIndex. The first table with the
// name wins.
const DosTable* FindTable(const std::vector<DosTable>& dos, std::string_view name) {
  for (const DosTable& t : dos)
    if (t.name == name) return &t;
  return nullptr;
}

// Doubles each quote inside the text, so a"b becomes "a""b".
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

// Works in two passes. First, each row's table must exist, and so must its field unless the source
// is empty or starts with '@'. Second, each DOS table must be named by some row unless it is
// listed in UNMAPPED.
void CheckMapping(const std::vector<MapRow>& rows, const std::vector<DosTable>& dos,
                  const std::vector<std::string>& unmapped) {
  for (const MapRow& r : rows) {
    const DosTable* t = FindTable(dos, r.dbf);
    if (!t) FailAt(r.line, "no DOS table " + r.dbf);
    if (!r.source.empty() && r.source.front() != '@' && t->FieldIndex(r.source) < 0)
      FailAt(r.line, r.dbf + " has no field " + r.source);
  }
  for (const DosTable& t : dos) {
    bool mapped = false;
    for (const MapRow& r : rows) mapped = mapped || r.dbf == t.name;
    bool exempt = false;
    for (const std::string& u : unmapped) exempt = exempt || u == t.name;
    if (!mapped && !exempt) throw std::runtime_error("no mapping rows for the DOS table " + t.name);
  }
}

// Emits one ROW per mapping row in script order, with values in the FIELD order above. The DOS
// field's type, length and decimals are given only for a plain source found in its table; @RULE
// sources, empty sources and unknown fields give NULL there. FIELDSIZE is the bare length, while
// DBF_SIZE and DBF_DEC are quoted text. Example: source BEG_4 of type N 14 2 gives 14, "N", "14",
// "2".
std::string NewdbSchema(const std::vector<MapRow>& rows, const std::vector<DosTable>& dos) {
  std::string s =
      "TABLE NEWDB\n"
      "FIELD TABLE TEXT 255\nFIELD FIELDNAME TEXT 255\nFIELD FIELDTYPE TEXT 255\nFIELD FIELDSIZE DOUBLE\n"
      "FIELD TABLETYPE TEXT 255\nFIELD DBF TEXT 255\nFIELD DBF_FIELDNAME TEXT 255\n"
      "FIELD DBF_FIELDTYPE TEXT 255\nFIELD DBF_SIZE TEXT 255\nFIELD DBF_DEC TEXT 255\n"
      "FIELD CONSTANT TEXT 255\nFIELD CONSTANT_I LONG\n"
      "INDEX BYDBF ON DBF\n";
  for (const MapRow& r : rows) {
    const DosTable* t = FindTable(dos, r.dbf);
    const int field = t && !r.source.empty() && r.source.front() != '@' ? t->FieldIndex(r.source) : -1;
    const xbase::FieldDef* f = field >= 0 ? &t->fields[field] : nullptr;
    s += "ROW " + Quoted(r.table) + ", " + Quoted(r.target) + ", " + Quoted(r.type) + ", " +
         (f ? std::to_string(f->length) : "NULL") + ", " + Quoted(r.tableType) + ", " + Quoted(r.dbf) + ", " +
         (r.source.empty() ? "NULL" : Quoted(r.source)) + ", " + (f ? Quoted(std::string(1, f->type)) : "NULL") +
         ", " + (f ? Quoted(std::to_string(f->length)) : "NULL") + ", " +
         (f ? Quoted(std::to_string(f->decimals)) : "NULL") + ", " +
         (r.constant.empty() ? "NULL" : Quoted(r.constant)) + ", " +
         (r.constantI ? std::to_string(*r.constantI) : "NULL") + "\n";
  }
  return s;
}

}  // namespace samplecompany
