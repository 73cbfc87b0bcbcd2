#include "platform/db/DAOTable.h"

#include <algorithm>

#include "platform/db/Connection.h"
#include "platform/db/FieldConvert.h"
#include "platform/rtl/Exceptions.h"

namespace db {

namespace {

// After this many rows of one walk in index order, the rest comes from one sorted pass over
// the table: a large table's rows are then read in file order instead of one look-up each.
constexpr std::int64_t kSortedWalkAfter = 10000;

// The memory of one table's search answers: enough for the few fields of some fifty thousand
// items; past it no more are taken in.
constexpr std::size_t kAnswerBytes = 16 << 20;
// The searches made once, as bits of their hashes.
constexpr std::size_t kSearchedBits = 1 << 20;

// A search's key as text: a tag per value, texts with their length.
void AppendKeyText(std::string& out, std::string_view t) {
  out += 't';
  const std::uint32_t n = static_cast<std::uint32_t>(t.size());
  out.append(reinterpret_cast<const char*>(&n), sizeof n);
  out += t;
}

void AppendKeyValue(std::string& out, const Value& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) {
    out += 'i';
    out.append(reinterpret_cast<const char*>(i), sizeof *i);
  } else if (const auto* d = std::get_if<double>(&v)) {
    out += 'd';
    out.append(reinterpret_cast<const char*>(d), sizeof *d);
  } else if (const auto* t = std::get_if<rtl::AnsiString>(&v)) {
    AppendKeyText(out, *t);
  } else {
    out += 'n';
  }
}

std::size_t BytesOf(const Value& v) {
  const auto* t = std::get_if<rtl::AnsiString>(&v);
  return sizeof(Value) + (t && t->capacity() > 15 ? t->capacity() : 0);
}

}  // namespace

void TDAOTable::SetTableName(const rtl::AnsiString& name) {
  if (Active()) Refuse("is open: its table name cannot change");
  tableName_ = name;
}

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
  if (declared_.empty()) {
    for (std::size_t i = 0; i < table->columns.size(); ++i) columns.push_back(static_cast<int>(i));
  } else {
    for (const Declared& d : declared_) {
      const int at = table->ColumnIndex(d.name);
      if (at < 0) Refuse("has no field " + d.name + ", which the program expects");
      const TColumnDef& c = table->columns[static_cast<std::size_t>(at)];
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
  ForgetAnswers();
  seekRowid_.reset();
  seekHasFields_ = false;
  seekMissing_.clear();
}

void TDAOTable::ChooseIndex() {
  const TTableDef& table = *Table();
  ForgetSearches();
  keyColumns_.clear();
  seekStatements_.clear();
  keyStatement_ = lastStatement_ = nullptr;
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
    filter_ = f + " <> '' AND instr(" + SqlLiteral(Value(filterText_)) + ", " + f + ") > 0";
  }
  walkSelect_ = RowSelect(false, walkAt_);
  seekSelect_.clear();
}

std::string TDAOTable::RowSelect(bool wantedOnly, std::vector<int>& at) const {
  const TTableDef& table = *Table();
  std::string sql = "SELECT " + keySelect_;
  at.assign(static_cast<std::size_t>(FieldCount()), 0);
  int column = static_cast<int>(keyColumns_.size()) + 1;
  for (int field = 0; field < FieldCount(); ++field) {
    if (wantedOnly && !Wanted(field)) continue;
    const auto c = static_cast<std::size_t>(TableColumns()[static_cast<std::size_t>(field)]);
    sql += ", " + QuoteName(table.columns[c].name);
    at[static_cast<std::size_t>(field)] = column++;
  }
  return sql + " FROM " + QuoteName(table.name);
}

void TDAOTable::Positioned(std::int64_t rowid) {
  if (keyColumns_.empty()) return;
  if (seekRowid_ == rowid) {
    positionKey_ = seekKey_;
    return;
  }
  Statement& s = Prepared(keyStatement_, "SELECT " + keySelect_ + " FROM " + QuoteName(Table()->name) + " WHERE rowid = ?1");
  s.Bind(1, rowid);
  positionKey_.clear();
  if (s.Step())
    for (std::size_t k = 0; k < keyColumns_.size(); ++k) positionKey_.push_back(s.ValueAt(static_cast<int>(k + 1)));
  s.Reset();
}

void TDAOTable::NeedIndex() {
  if (keyColumns_.empty()) return;
  BulkLoad& loads = Link().Loads();
  if (loads.Dropped(*Table())) loads.Finish(Table());
}

std::optional<std::int64_t> TDAOTable::Seek(const std::vector<Value>& key, std::size_t equal, bool after,
                                            std::optional<std::int64_t> afterRowid) {
  const TTableDef& table = *Table();
  NeedIndex();
  // A field read since the statements were prepared: they are prepared again to select it.
  if (seekSelect_.empty() || seekWanted_ != WantedChanges()) {
    seekSelect_ = RowSelect(true, seekAt_);
    seekWanted_ = WantedChanges();
    seekStatements_.clear();
  }
  const bool nextIsNull = after && equal < keyColumns_.size() && IsNull(key[equal]);
  const int shape = static_cast<int>(equal) * 4 + (after ? 2 : 0) + (nextIsNull ? 1 : 0);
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
        cond = nextIsNull ? name + " IS NOT NULL" : name + " > ?" + std::to_string(++bound);
      } else {
        cond = "rowid > ?" + std::to_string(++bound);
      }
      where += (where.empty() ? "" : " AND ") + cond;
    }
    if (!filter_.empty()) where = where.empty() ? filter_ : where + " AND " + filter_;
    Prepared(slot, seekSelect_ + (where.empty() ? "" : " WHERE " + where) + " ORDER BY " + orderBy_ + " LIMIT 1");
  }
  Statement& s = Prepared(slot, "");
  int bound = 0;
  for (std::size_t k = 0; k < equal; ++k) s.Bind(++bound, key[k]);
  if (after) {
    if (equal >= keyColumns_.size()) s.Bind(++bound, *afterRowid);
    else if (!nextIsNull) s.Bind(++bound, key[equal]);
  }
  std::optional<std::int64_t> found;
  if (s.Step()) found = TakeRow(s, seekAt_);
  s.Reset();
  return found;
}

std::optional<std::int64_t> TDAOTable::FirstRow() {
  // Standing on the first row of a walk, the table unchanged since: the walk goes on from
  // there. (A filtered walk reads the whole table before its first row: open and First would
  // read it twice.)
  if (walk_ && walkRows_ == 1 && CurrentRow() && WalkStandsOn(*CurrentRow())) return CurrentRow();
  return StartWalk();
}

std::optional<std::int64_t> TDAOTable::StartWalk() {
  StopWalk();
  Connection& connection = Link();
  connection.BeginRead();
  walkRows_ = 0;
  if (!filter_.empty()) {
    // The rows that pass, from one scan, sorted.
    walk_ = std::make_unique<Statement>(connection, walkSelect_ + " NOT INDEXED WHERE " + filter_ + " ORDER BY " + orderBy_);
    walkSorted_ = true;
    return StepWalk();
  }
  NeedIndex();
  walk_ = std::make_unique<Statement>(connection, walkSelect_ + " ORDER BY " + orderBy_);
  walkSorted_ = keyColumns_.empty();
  return StepWalk();
}

void TDAOTable::SortWalk() {
  walkSorted_ = true;
  auto sorted = std::make_unique<Statement>(Link(), walkSelect_ + " NOT INDEXED ORDER BY " + orderBy_);
  for (std::int64_t row = 0; row < walkRows_; ++row)
    if (!sorted->Step()) return;
  // Both passes give the one order of (key, rowid); the index walk goes on should they differ.
  if (sorted->IntAt(0) == seekRowid_) walk_ = std::move(sorted);
}

std::optional<std::int64_t> TDAOTable::StepWalk() {
  Link().BeginRead();
  if (!walkSorted_ && walkRows_ == kSortedWalkAfter) SortWalk();
  ++walkRows_;
  bool stepped = false;
  try {
    stepped = walk_->Step();
  } catch (...) {
    // A failed statement starts again from its first row: seek from here next time.
    StopWalk();
    throw;
  }
  if (!stepped) {
    StopWalk();
    return std::nullopt;
  }
  return TakeRow(*walk_, walkAt_);
}

std::int64_t TDAOTable::TakeRow(const Statement& s, const std::vector<int>& at) {
  seekRowid_ = s.IntAt(0);
  seekKey_.resize(keyColumns_.size());
  for (std::size_t k = 0; k < keyColumns_.size(); ++k) seekKey_[k] = s.ValueAt(static_cast<int>(k + 1));
  const auto n = static_cast<std::size_t>(FieldCount());
  seekFields_.resize(n);
  seekHasFields_ = true;
  seekMissing_.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const int field = static_cast<int>(i);
    if (at[i] && Wanted(field)) {
      seekFields_[i] = s.ValueAt(at[i], StorageOf(Fields(field).DataType()));
    } else {
      seekFields_[i] = Value{};
      seekMissing_[i] = 1;
    }
  }
  seekStamp_ = Stamp();
  return *seekRowid_;
}

bool TDAOTable::WalkStandsOn(std::int64_t rowid) const {
  return walk_ && seekRowid_ == rowid && seekStamp_ == Stamp();
}

void TDAOTable::StopWalk() { walk_.reset(); }

bool TDAOTable::LoadRow(std::int64_t rowid, std::vector<Value>& values) {
  if (!seekHasFields_ || seekRowid_ != rowid || seekStamp_ != Stamp() ||
      std::find(seekMissing_.begin(), seekMissing_.end(), 1) != seekMissing_.end())
    return TDAODataset::LoadRow(rowid, values);
  // Swapped, not moved: the buffers go back and forth between the two without allocations.
  values.swap(seekFields_);
  seekHasFields_ = false;
  return true;
}

bool TDAOTable::LoadShownRow(std::int64_t rowid, std::vector<Value>& values, std::vector<char>& missing) {
  if (!seekHasFields_ || seekRowid_ != rowid || seekStamp_ != Stamp())
    return TDAODataset::LoadShownRow(rowid, values, missing);
  values.swap(seekFields_);
  missing.swap(seekMissing_);
  seekHasFields_ = false;
  seekMissing_.clear();
  return true;
}

const TDAOTable::Answer* TDAOTable::Remembered(const std::string& search) {
  const std::uint64_t stamp = Stamp();
  if (stamp != answersStamp_ || WantedChanges() != answersWanted_) {
    ForgetAnswers();
    answersStamp_ = stamp;
    answersWanted_ = WantedChanges();
    return nullptr;
  }
  if (search == lastSearch_) return &lastAnswer_;
  const auto it = answers_.find(search);
  return it == answers_.end() ? nullptr : &it->second;
}

void TDAOTable::ForgetAnswers() {
  lastSearch_.clear();
  answers_.clear();
  answersBytes_ = 0;
}

// After the search's own look-up: the row its seek took is the one to keep.
void TDAOTable::Remember(const std::string& search, std::optional<std::int64_t> rowid, bool eof) {
  Answer answer;
  answer.rowid = rowid;
  answer.eof = eof;
  std::size_t bytes = search.size() + sizeof(Answer) + 64;
  if (rowid && !eof && seekRowid_ == rowid && seekHasFields_) {
    answer.key = seekKey_;
    for (std::size_t i = 0; i < seekFields_.size(); ++i)
      if (!seekMissing_[i]) answer.shown.push_back(seekFields_[i]);
    for (const Value& v : answer.key) bytes += BytesOf(v);
    for (const Value& v : answer.shown) bytes += BytesOf(v);
  }
  // Kept beyond the last answer only when the search was made before: a table searched row
  // after row by ever new keys keeps nothing.
  if (searched_.empty()) searched_.assign(kSearchedBits / 64, 0);
  const std::size_t bit = std::hash<std::string>()(search) % kSearchedBits;
  std::uint64_t& word = searched_[bit / 64];
  const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
  if ((word & mask) && answersBytes_ + bytes <= kAnswerBytes) {
    answersBytes_ += bytes;
    answers_.insert_or_assign(search, answer);
  }
  word |= mask;
  lastSearch_ = search;
  lastAnswer_ = std::move(answer);
}

// Makes the remembered row the one a seek just took, so that going to it reads nothing.
void TDAOTable::StandOn(const Answer& answer) {
  if (!answer.rowid || answer.eof || answer.key.size() != keyColumns_.size()) return;
  const auto n = static_cast<std::size_t>(FieldCount());
  seekRowid_ = answer.rowid;
  seekKey_ = answer.key;
  seekFields_.resize(n);
  seekHasFields_ = true;
  seekMissing_.assign(n, 1);
  std::size_t next = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (next < answer.shown.size() && Wanted(static_cast<int>(i))) {
      seekFields_[i] = answer.shown[next++];
      seekMissing_[i] = 0;
    } else {
      seekFields_[i] = Value{};
    }
  }
  seekStamp_ = answersStamp_;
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
  if (WalkStandsOn(rowid)) return StepWalk();
  StopWalk();
  const std::size_t n = keyColumns_.size();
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
    Refuse("the key \"" + key[k] + "\" does not fit field " + c.name + ": " + e.Message());
  }
}

void TDAOTable::CheckKeySize(const std::vector<rtl::AnsiString>& key) const {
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

// Into searchText_, without a copy of the key: a text column's value is the key's text itself.
const std::string& TDAOTable::SearchText(char search, const std::vector<rtl::AnsiString>& key) {
  CheckKeySize(key);
  searchText_.assign(1, search);
  for (std::size_t k = 0; k < key.size(); ++k) {
    if (IsTextKind(Table()->columns[static_cast<std::size_t>(keyColumns_[k])].kind)) AppendKeyText(searchText_, key[k]);
    else AppendKeyValue(searchText_, KeyValue(key, k));
  }
  return searchText_;
}

bool TDAOTable::FindKey(const std::vector<rtl::AnsiString>& key) {
  CheckSearchable("search");
  CheckBrowseMode();
  const std::string& search = SearchText('K', key);
  if (const Answer* answer = Remembered(search)) {
    if (!answer->rowid) return false;
    if (CurrentRow() == answer->rowid && !Eof()) return true;
    StopWalk();
    StandOn(*answer);
    GoTo(answer->rowid);
    return CurrentRow().has_value();
  }
  const std::vector<Value> values = KeyValues(key);
  const std::optional<std::int64_t> found = Seek(values, values.size(), false, std::nullopt);
  Remember(search, found, false);
  if (!found) return false;
  StopWalk();
  GoTo(found);
  return CurrentRow().has_value();
}

void TDAOTable::FindNearest(const std::vector<rtl::AnsiString>& key) {
  CheckSearchable("search");
  CheckBrowseMode();
  const std::string& search = SearchText('N', key);
  if (const Answer* answer = Remembered(search)) {
    const bool eof = answer->eof;
    StopWalk();
    StandOn(*answer);
    GoTo(answer->rowid);
    if (eof) SetEof(true);
    return;
  }
  const std::vector<Value> values = KeyValues(key);
  std::optional<std::int64_t> found = Seek(values, values.size(), false, std::nullopt);
  for (std::size_t equal = values.size(); !found && equal-- > 0;) found = Seek(values, equal, true, std::nullopt);
  StopWalk();
  if (found) {
    Remember(search, found, false);
    GoTo(found);
    return;
  }
  const std::optional<std::int64_t> last = LastRow();
  Remember(search, last, true);
  GoTo(last);
  SetEof(true);
}

}  // namespace db
