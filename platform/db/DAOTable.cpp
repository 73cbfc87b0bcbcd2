/*
 * Opens one table of a connected database as a row set, ordered by an optional index and narrowed
 * by an optional text filter. ChooseIndex turns the index and filter into the key columns, ORDER
 * BY clauses and filter condition. Seek, LastRow and the walk build their SQL from these.
 * ChooseIndex also drops prepared statements, remembered searches and the walk. Rows are found by
 * one-row seeks in index order, or, with the engine's speedups on, by a sequential walk. taken_
 * holds the walked rows under a stamp, so LoadRow can serve them without reading again. FindKey
 * and FindNearest turn the key into a search text and reuse remembered answers from memory_ while
 * stamp and wanted changes match.
 */
#include "platform/db/DAOTable.h"

#include "platform/db/Connection.h"
#include "platform/db/DBEngine.h"
#include "platform/db/FieldConvert.h"
#include "platform/rtl/Exceptions.h"

namespace db {

void TDAOTable::SetTableName(const rtl::AnsiString& name) {
  if (Active()) Refuse("is open: its table name cannot change");
  tableName_ = name;
}

// While closed the name is only recorded. While open the index is chosen again and positionKey_ is
// reloaded, so the next RowAfter continues in the new order.
void TDAOTable::SetIndexName(const rtl::AnsiString& name) {
  indexName_ = name;
  if (!Active()) return;
  CheckBrowseMode();
  ChooseIndex();
  if (CurrentRow()) Positioned(*CurrentRow());
}

void TDAOTable::SetFilterWithin(const rtl::AnsiString& field, const rtl::AnsiString& text) {
  filterField_ = field;
  filterText_ = text;
  if (!Active()) return;
  CheckBrowseMode();
  ChooseIndex();
  if (CurrentRow()) Positioned(*CurrentRow());
}

void TDAOTable::DeclareField(const rtl::AnsiString& name, TFieldKind kind, int width) {
  if (Active()) Refuse("is open: no field can be declared");
  declared_.push_back({name, kind, width});
}

void TDAOTable::OpenCursor() {
  Connection& connection = Link();
  if (tableName_.empty()) Refuse("has no table name");
  const TTableDef* table = connection.Table(tableName_);
  if (!table) Refuse("does not exist in the database");
  std::vector<int> columns;
  // Without declared fields, every column is used in table order. Otherwise the declared fields
  // are used in declared order, each checked against the table.
  if (declared_.empty()) {
    for (std::size_t i = 0; i < table->columns.size(); ++i) columns.push_back(static_cast<int>(i));
  } else {
    for (const Declared& d : declared_) {
      const int at = table->ColumnIndex(d.name);
      if (at < 0) Refuse("has no field " + d.name + ", which the program expects");
      const TColumnDef& c = table->columns[static_cast<std::size_t>(at)];
      // A field declared fkDouble also accepts an fkSingle column. Text must match in width as
      // well: a declared text of 20 refuses a column of width 30.
      const bool kindOk = c.kind == d.kind || (d.kind == TFieldKind::fkDouble && c.kind == TFieldKind::fkSingle);
      if (!kindOk || (d.kind == TFieldKind::fkText && c.width != d.width))
        Refuse("field " + c.name + " is " + DescribeKind(c.kind, c.width) + ", but the program expects " +
               DescribeKind(d.kind, d.width));
      columns.push_back(at);
    }
  }
  DefineFields(*table, columns);
  ChooseIndex();
}

void TDAOTable::CloseCursor() { ForgetSearches(); }

void TDAOTable::ForgetSearches() {
  StopWalk();
  memory_.Forget();
  taken_.Forget();
}

void TDAOTable::ChooseIndex() {
  const TTableDef& table = *Table();
  ForgetSearches();
  keyColumns_.clear();
  seekStatements_.clear();
  keyStatement_ = lastStatement_ = nullptr;
  // rowid comes first and the key columns follow, so column k+1 of a key select holds key field k.
  keySelect_ = "rowid";
  orderBy_.clear();
  orderByDesc_.clear();
  if (!indexName_.empty()) {
    const TIndexDef* index = table.FindIndex(indexName_);
    if (!index) Refuse("has no index " + indexName_);
    for (const rtl::AnsiString& k : index->columns) {
      keyColumns_.push_back(table.ColumnIndex(k));
      keySelect_ += ", " + QuoteName(k);
      orderBy_ += QuoteName(k) + ", ";
      orderByDesc_ += QuoteName(k) + " DESC, ";
    }
  }
  // rowid ends both orders, so rows with equal keys still have one fixed order; RowAfter relies on
  // this.
  orderBy_ += "rowid";
  orderByDesc_ += "rowid DESC";
  filter_.clear();
  if (!filterField_.empty()) {
    const int at = table.ColumnIndex(filterField_);
    if (at < 0) Refuse("field " + filterField_ + " not found");
    const TColumnDef& c = table.columns[static_cast<std::size_t>(at)];
    if (!IsTextKind(c.kind)) Refuse("field " + c.name + " is not text: it cannot be searched for in a text");
    // instr() compares characters exactly, as the search in 874 texts compares bytes.
    const std::string f = QuoteName(c.name);
    // instr(text, field) > 0 keeps rows whose field occurs inside the search text: with text
    // "ABCD", "BC" is kept and "BCE" is not. Empty fields are excluded because instr finds an
    // empty string everywhere.
    filter_ = f + " <> '' AND instr(" + SqlLiteral(Value(filterText_)) + ", " + f + ") > 0";
  }
  taken_.Choose(table, keySelect_, keyColumns_.size(), TableColumns());
}

void TDAOTable::Positioned(std::int64_t rowid) {
  // Without an index, the rowid alone is the position.
  if (keyColumns_.empty()) return;
  if (const std::vector<Value>* key = taken_.KeyOf(rowid)) {
    positionKey_ = *key;
    return;
  }
  // If the row is not found, positionKey_ stays empty.
  Statement& s = Prepared(keyStatement_, "SELECT " + keySelect_ + " FROM " + QuoteName(Table()->name) + " WHERE rowid = ?1");
  s.Bind(1, rowid);
  positionKey_.clear();
  if (s.Step())
    for (std::size_t k = 0; k < keyColumns_.size(); ++k) positionKey_.push_back(s.ValueAt(static_cast<int>(k + 1)));
  s.Reset();
}

void TDAOTable::NeedIndex() {
  // Only an ordered seek needs this: if the bulk load reports this table as dropped, the load for
  // this table is finished first.
  if (keyColumns_.empty()) return;
  BulkLoad& loads = Link().Loads();
  if (loads.Dropped(*Table())) loads.Finish(Table());
}

std::optional<std::int64_t> TDAOTable::Seek(const std::vector<Value>& key, std::size_t equal, bool after,
                                            std::optional<std::int64_t> afterRowid) {
  const TTableDef& table = *Table();
  NeedIndex();
  // Narrow: the fields read so far come with the row. A field read since the statements were
  // prepared: they are prepared again to select it. Plain: the rowid alone, the row read after.
  const bool narrow = TDBEngine::Speedups();
  if (narrow && taken_.ChooseSeekSelect(WantedFields(), WantedChanges())) seekStatements_.clear();
  const bool nextIsNull = after && equal < keyColumns_.size() && IsNull(key[equal]);
  // Each combination gets its own cached statement, because the SQL differs. Equal 2, after, a
  // non-null next key and narrow give 2*8+4+0+1 = 21.
  const int shape = static_cast<int>(equal) * 8 + (after ? 4 : 0) + (nextIsNull ? 2 : 0) + (narrow ? 1 : 0);
  Statement*& slot = seekStatements_[shape];
  if (!slot) {
    std::string where;
    int bound = 0;
    for (std::size_t k = 0; k < equal; ++k) {
      const rtl::AnsiString& name = table.columns[static_cast<std::size_t>(keyColumns_[k])].name;
      where += (where.empty() ? "" : " AND ") + QuoteName(name) + " IS ?" + std::to_string(++bound);
    }
    if (after) {
      std::string cond;
      if (equal < keyColumns_.size()) {
        const std::string name = QuoteName(table.columns[static_cast<std::size_t>(keyColumns_[equal])].name);
        // NULL sorts first in SQLite and "> NULL" is never true, so the rows after a NULL are
        // those that are not NULL.
        cond = nextIsNull ? name + " IS NOT NULL" : name + " > ?" + std::to_string(++bound);
      } else {
        // With every key column equal, the next row is the one with a higher rowid.
        cond = "rowid > ?" + std::to_string(++bound);
      }
      where += (where.empty() ? "" : " AND ") + cond;
    }
    if (!filter_.empty()) where = where.empty() ? filter_ : where + " AND " + filter_;
    const std::string select = narrow ? taken_.SeekSelect() : "SELECT rowid FROM " + QuoteName(table.name);
    Prepared(slot, select + (where.empty() ? "" : " WHERE " + where) + " ORDER BY " + orderBy_ + " LIMIT 1");
  }
  Statement& s = Prepared(slot, "");
  int bound = 0;
  for (std::size_t k = 0; k < equal; ++k) s.Bind(++bound, key[k]);
  if (after) {
    // Values are bound in the same order as the numbered placeholders above.
    if (equal >= keyColumns_.size()) s.Bind(++bound, *afterRowid);
    else if (!nextIsNull) s.Bind(++bound, key[equal]);
  }
  std::optional<std::int64_t> found;
  // A narrow seek hands the row's fields to taken_; a plain seek returns only the rowid.
  if (s.Step()) found = narrow ? taken_.Take(s, false, WantedFields(), Stamp()) : s.IntAt(0);
  s.Reset();
  return found;
}

std::optional<std::int64_t> TDAOTable::FirstRow() {
  // Without speedups, the first row is a seek with no key.
  if (!TDBEngine::Speedups()) return Seek({}, 0, false, std::nullopt);
  // Standing on the first row of a walk, the table unchanged since: the walk goes on from
  // there. (A filtered walk reads the whole table before its first row: open and First would
  // read it twice.)
  if (walk_.Rows() == 1 && CurrentRow() && WalkStandsOn(*CurrentRow())) return CurrentRow();
  return StartWalk();
}

std::optional<std::int64_t> TDAOTable::StartWalk() {
  StopWalk();
  Connection& connection = Link();
  connection.BeginRead();
  if (filter_.empty()) NeedIndex();
  walk_.Start(connection, taken_.WalkSelect(), orderBy_, filter_, !keyColumns_.empty());
  return StepWalk();
}

std::optional<std::int64_t> TDAOTable::StepWalk() {
  Link().BeginRead();
  if (!walk_.Step()) return std::nullopt;
  // The row's fields are kept under the current stamp, for LoadRow and for WalkStandsOn.
  return taken_.Take(walk_.Row(), true, WantedFields(), Stamp());
}

// Holds only while the walk is active and taken_ still has the row under the current stamp.
bool TDAOTable::WalkStandsOn(std::int64_t rowid) const { return walk_.Active() && taken_.Holds(rowid, Stamp()); }

bool TDAOTable::LoadRow(std::int64_t rowid, std::vector<Value>& values) {
  // A row held by taken_ is copied from there; otherwise the base class reads it.
  return taken_.GiveWhole(rowid, Stamp(), values) || TDAODataset::LoadRow(rowid, values);
}

bool TDAOTable::LoadShownRow(std::int64_t rowid, std::vector<Value>& values, std::vector<char>& missing) {
  return taken_.GiveShown(rowid, Stamp(), values, missing) || TDAODataset::LoadShownRow(rowid, values, missing);
}

void TDAOTable::Remember(const std::string& search, std::optional<std::int64_t> rowid, bool eof) {
  SearchMemory::Answer answer;
  answer.rowid = rowid;
  answer.eof = eof;
  // The key and the shown fields go with the answer, so StandOn can restore them later without
  // reading.
  if (rowid && !eof) taken_.ShownOf(*rowid, answer.key, answer.shown);
  memory_.Keep(search, std::move(answer));
}

void TDAOTable::StandOn(const SearchMemory::Answer& answer) {
  // Misses, past-the-end answers and keys of another length are not restored.
  if (!answer.rowid || answer.eof || answer.key.size() != keyColumns_.size()) return;
  taken_.StandOn(*answer.rowid, answer.key, answer.shown, WantedFields(), Stamp());
}

std::optional<std::int64_t> TDAOTable::LastRow() {
  NeedIndex();
  Statement& s =
      Prepared(lastStatement_, "SELECT rowid FROM " + QuoteName(Table()->name) + (filter_.empty() ? "" : " WHERE " + filter_) +
                                   " ORDER BY " + orderByDesc_ + " LIMIT 1");
  std::optional<std::int64_t> found;
  if (s.Step()) found = s.IntAt(0);
  s.Reset();
  return found;
}

std::optional<std::int64_t> TDAOTable::RowAfter(std::int64_t rowid) {
  // A walk standing on this row just steps on.
  if (WalkStandsOn(rowid)) return StepWalk();
  StopWalk();
  const std::size_t n = keyColumns_.size();
  // Without an index, the next row is the next higher rowid.
  if (n == 0) return Seek({}, 0, true, rowid);
  positionKey_.resize(n);
  // Rows after (key, rowid) in index order: same key and a higher rowid, then for each shorter
  // equal prefix a higher value in the next key column. Each probe is one index seek.
  for (std::size_t equal = n + 1; equal-- > 0;)
    if (auto found = Seek(positionKey_, equal, true, rowid)) return found;
  return std::nullopt;
}

void TDAOTable::CheckSearchable(const char* operation) const {
  if (!Active()) Refuse(rtl::AnsiString("is closed: cannot ") + operation);
  if (keyColumns_.empty()) Refuse(rtl::AnsiString("has no index set: cannot ") + operation);
}

Value TDAOTable::KeyValue(const std::vector<rtl::AnsiString>& key, std::size_t k) const {
  const TColumnDef& c = Table()->columns[static_cast<std::size_t>(keyColumns_[k])];
  try {
    return TextToValue(c.kind, key[k]);
  } catch (const rtl::Exception& e) {
    // A conversion error becomes a refusal that names the key text and the field.
    Refuse("the key \"" + key[k] + "\" does not fit field " + c.name + ": " + e.Message());
  }
}

void TDAOTable::CheckKeySize(const std::vector<rtl::AnsiString>& key) const {
  // A search may give a prefix of the index's key fields, but not none and not more than there
  // are.
  if (key.empty() || key.size() > keyColumns_.size())
    Refuse("index " + indexName_ + " has " + rtl::IntToStr(static_cast<std::int64_t>(keyColumns_.size())) +
           " key fields, the search gives " + rtl::IntToStr(static_cast<std::int64_t>(key.size())));
}

std::vector<Value> TDAOTable::KeyValues(const std::vector<rtl::AnsiString>& key) const {
  CheckKeySize(key);
  std::vector<Value> values;
  for (std::size_t k = 0; k < key.size(); ++k) values.push_back(KeyValue(key, k));
  return values;
}

// Without a copy of the key: a text column's value is the key's text itself.
const std::string& TDAOTable::SearchText(char search, const std::vector<rtl::AnsiString>& key) {
  CheckKeySize(key);
  // FindKey passes 'K' and FindNearest 'N', and the key fields follow in order.
  std::string& text = memory_.Start(search);
  for (std::size_t k = 0; k < key.size(); ++k) {
    if (IsTextKind(Table()->columns[static_cast<std::size_t>(keyColumns_[k])].kind)) SearchMemory::AddText(text, key[k]);
    else SearchMemory::AddValue(text, KeyValue(key, k));
  }
  return text;
}

bool TDAOTable::FindKey(const std::vector<rtl::AnsiString>& key) {
  CheckSearchable("search");
  CheckBrowseMode();
  const std::string* search = nullptr;
  if (TDBEngine::Speedups()) {
    search = &SearchText('K', key);
    // A remembered miss returns false without any seek.
    if (const SearchMemory::Answer* answer = memory_.Find(*search, Stamp(), WantedChanges())) {
      if (!answer->rowid) return false;
      // Already standing on the row: nothing moves.
      if (CurrentRow() == answer->rowid && !Eof()) return true;
      StopWalk();
      StandOn(*answer);
      GoTo(answer->rowid);
      return CurrentRow().has_value();
    }
  }
  const std::vector<Value> values = KeyValues(key);
  // Seeks an exact match on all the given fields.
  const std::optional<std::int64_t> found = Seek(values, values.size(), false, std::nullopt);
  // Misses are remembered as well as hits.
  if (search) Remember(*search, found, false);
  if (!found) return false;
  StopWalk();
  GoTo(found);
  return CurrentRow().has_value();
}

void TDAOTable::FindNearest(const std::vector<rtl::AnsiString>& key) {
  CheckSearchable("search");
  CheckBrowseMode();
  const std::string* search = nullptr;
  if (TDBEngine::Speedups()) {
    search = &SearchText('N', key);
    if (const SearchMemory::Answer* answer = memory_.Find(*search, Stamp(), WantedChanges())) {
      const bool eof = answer->eof;
      StopWalk();
      StandOn(*answer);
      GoTo(answer->rowid);
      if (eof) SetEof(true);
      return;
    }
  }
  const std::vector<Value> values = KeyValues(key);
  std::optional<std::int64_t> found = Seek(values, values.size(), false, std::nullopt);
  // Without an exact match, the prefix is shortened until some row comes after the key. With key
  // (5, 7): first A=5 and B>7, then A>5.
  for (std::size_t equal = values.size(); !found && equal-- > 0;) found = Seek(values, equal, true, std::nullopt);
  StopWalk();
  if (found) {
    if (search) Remember(*search, found, false);
    GoTo(found);
    return;
  }
  // No row sorts at or after the key, so the table stands on the last row with Eof set, and that
  // answer is remembered as eof.
  const std::optional<std::int64_t> last = LastRow();
  if (search) Remember(*search, last, true);
  GoTo(last);
  SetEof(true);
}

}  // namespace db
