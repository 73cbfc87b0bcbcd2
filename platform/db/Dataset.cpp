/*
 * Keeps a cursor over the rows of one table, or over computed fields. A derived class supplies the
 * row order (OpenCursor, FirstRow, RowAfter), and this code reads, edits, inserts and deletes rows
 * by rowid. Each move reads the row into values_; a derived LoadShownRow may leave fields unread
 * and mark them in missing_, to be read whole on first access. Edit and Append hold the new values
 * in values_ until Post checks and writes them, or until Cancel goes back. The table's change
 * stamp tells Reload when a shown row has gone stale.
 */
#include "platform/db/Dataset.h"

#include <algorithm>
#include <cstring>

#include "platform/db/Connection.h"
#include "platform/db/DAODatabase.h"
#include "platform/db/FieldConvert.h"
#include "platform/db/RecordRefused.h"
#include "platform/rtl/Exceptions.h"

namespace db {

// Detaching closes the dataset first and takes it off the database's list, so the list keeps no
// pointer to a destroyed dataset.
TDAODataset::~TDAODataset() { SetDatabase(nullptr); }

void TDAODataset::SetDatabase(TDAODatabase* database) {
  if (database == database_) return;
  // Closing comes before the switch, because the open cursor and its prepared statements come from
  // the old database's connection.
  Close();
  if (database_) {
    auto& list = database_->datasets_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  database_ = database;
  if (database_) database_->datasets_.push_back(this);
}

Connection& TDAODataset::Link() const {
  if (!database_) throw rtl::EDatabaseError("No database is set for " + Describe());
  return database_->Link();
}

rtl::AnsiString TDAODataset::Label() const {
  return Describe() + (database_ ? " of database " + database_->DatabaseName() : rtl::AnsiString());
}

void TDAODataset::Refuse(const rtl::AnsiString& why) const { throw rtl::EDatabaseError(Label() + ": " + why); }

void TDAODataset::RefuseRow(const rtl::AnsiString& why) const { throw ERecordRefused(Label() + ": " + why); }

// Each call starts a read on the connection. The statement is fetched from the connection's cache
// only while SLOT is null; closing and DefineFields set the slots back to null, so the SQL of a
// new table is fetched anew.
Statement& TDAODataset::Prepared(Statement*& slot, const std::string& sql) const {
  Connection& connection = Link();
  connection.BeginRead();
  if (!slot) slot = &connection.Cached(sql);
  return *slot;
}

void TDAODataset::CheckActive(const char* operation) const {
  if (!Active()) Refuse(rtl::AnsiString("is closed: cannot ") + operation);
}

void TDAODataset::SetActive(bool active) {
  if (active == Active()) return;
  // The stamp moves on every open and every close, before the fields are cleared or rebuilt.
  ++fieldsStamp_;
  if (!active) {
    state_ = TDataSetState::dsInactive;
    CloseCursor();
    fields_.clear();
    nameSlots_.clear();
    values_.clear();
    KeepMissing({});
    wanted_.clear();
    table_ = nullptr;
    anyChanges_ = ownChanges_ = &kNoChanges;
    loadStatement_ = insertStatement_ = updateStatement_ = deleteStatement_ = nullptr;
    current_.reset();
    eof_ = true;
    modified_ = false;
    return;
  }
  // Opening starts with no fields, because DefineFields and DefineComputedFields append to
  // fields_. The state is set to browse before GoTo reads the first row.
  fields_.clear();
  nameSlots_.clear();
  wanted_.clear();
  KeepMissing({});
  table_ = nullptr;
  anyChanges_ = ownChanges_ = &kNoChanges;
  try {
    OpenCursor();
    state_ = TDataSetState::dsBrowse;
    GoTo(FirstRow());
  } catch (...) {
    // A failed open leaves the dataset closed, with no fields and no part row held, before the
    // error goes on.
    state_ = TDataSetState::dsInactive;
    CloseCursor();
    fields_.clear();
    nameSlots_.clear();
    KeepMissing({});
    table_ = nullptr;
    anyChanges_ = ownChanges_ = &kNoChanges;
    throw;
  }
}

void TDAODataset::DefineFields(const TTableDef& table, const std::vector<int>& tableColumns) {
  table_ = &table;
  anyChanges_ = Link().WholesaleChanges();
  ownChanges_ = Link().ChangesOf(table);
  tableColumns_ = tableColumns;
  loadStatement_ = insertStatement_ = updateStatement_ = deleteStatement_ = nullptr;
  // With two columns A and B, the loop gives the load SELECT A, B, the insert VALUES (?1, ?2) and
  // the update SET A = ?1, B = ?2. It then gives WHERE rowid = ?3, since last is the field count
  // plus one. The names are quoted as QuoteName gives them.
  std::string columns, marks, sets;
  for (std::size_t i = 0; i < tableColumns.size(); ++i) {
    const TColumnDef& c = table.columns[static_cast<std::size_t>(tableColumns[i])];
    fields_.push_back(std::make_unique<TField>(*this, static_cast<int>(fields_.size()), c));
    wanted_.push_back(0);
    const std::string n = std::to_string(i + 1);
    columns.append(i ? ", " : "").append(QuoteName(c.name));
    marks += i ? ", ?" : "?";
    marks += n;
    sets.append(i ? ", " : "").append(QuoteName(c.name)).append(" = ?").append(n);
  }
  const std::string t = QuoteName(table.name);
  const std::string last = std::to_string(tableColumns.size() + 1);
  // With no fields, the load still selects 1, so LoadRow can still tell whether the row exists.
  loadSql_ = "SELECT " + (columns.empty() ? std::string("1") : columns) + " FROM " + t + " WHERE rowid = ?1";
  insertSql_ = columns.empty() ? "INSERT INTO " + t + " DEFAULT VALUES"
                               : "INSERT INTO " + t + " (" + columns + ") VALUES (" + marks + ")";
  updateSql_ = "UPDATE " + t + " SET " + sets + " WHERE rowid = ?" + last;
  deleteSql_ = "DELETE FROM " + t + " WHERE rowid = ?1";
  needsValue_.clear();
  fits_.clear();
  for (int column : tableColumns) {
    const TColumnDef& c = table.columns[static_cast<std::size_t>(column)];
    // An autonumber field may stay empty, because Post fills it with the new rowid.
    needsValue_.push_back(c.kind != TFieldKind::fkAutoNumber && table.NeedsValue(column));
    Fit fit;
    // Only text is held to a width. Every other kind gets SIZE_MAX, and the whole-number range of
    // its kind is the one Validate checks.
    fit.width = c.kind == TFieldKind::fkText ? static_cast<std::size_t>(c.width) : SIZE_MAX;
    fit.whole = WholeRangeOf(c.kind);
    fits_.push_back(fit);
  }
  // These are columns the dataset does not show, that have no default and that need a value. An
  // insert cannot give them one, so Validate refuses every insert while any exist.
  unshownNeeded_.clear();
  for (std::size_t column = 0; column < table.columns.size(); ++column) {
    if (std::find(tableColumns.begin(), tableColumns.end(), static_cast<int>(column)) != tableColumns.end()) continue;
    const TColumnDef& c = table.columns[column];
    if (c.kind != TFieldKind::fkAutoNumber && IsNull(c.defaultValue) && table.NeedsValue(static_cast<int>(column)))
      unshownNeeded_.push_back(static_cast<int>(column));
  }
  IndexFieldNames();
}

void TDAODataset::DefineComputedFields(const std::vector<TColumnDef>& columns) {
  // With no table there is no SQL and no change stamp, so Reload skips this dataset and its
  // loadedChange_ stays 0.
  table_ = nullptr;
  anyChanges_ = ownChanges_ = &kNoChanges;
  tableColumns_.clear();
  for (const TColumnDef& c : columns) {
    fields_.push_back(std::make_unique<TField>(*this, static_cast<int>(fields_.size()), c));
    wanted_.push_back(0);
  }
  IndexFieldNames();
}

bool TDAODataset::LoadRow(std::int64_t rowid, std::vector<Value>& values) {
  // Each field is read in the storage of its kind. The statement is reset on both paths, so it
  // does not stay in the middle of a read. The result is false when the rowid no longer has a row.
  Statement& s = Prepared(loadStatement_, loadSql_);
  s.Bind(1, rowid);
  if (!s.Step()) {
    s.Reset();
    return false;
  }
  values.resize(fields_.size());
  for (std::size_t i = 0; i < fields_.size(); ++i)
    values[i] = s.ValueAt(static_cast<int>(i), StorageOf(fields_[i]->DataType()));
  s.Reset();
  return true;
}

bool TDAODataset::LoadShownRow(std::int64_t rowid, std::vector<Value>& values, std::vector<char>& missing) {
  // The base reads every field and marks none missing; a derived class may read fewer fields and
  // mark the rest.
  missing.clear();
  return LoadRow(rowid, values);
}

// The row is read into the buffers the last one used: moving from row to row allocates
// nothing once they have grown.
void TDAODataset::GoTo(std::optional<std::int64_t> rowid) {
  shownMissing_.clear();
  // With no rowid, or a row that vanished, the cursor stands nowhere: no current row, every value
  // empty and Eof set.
  if (!rowid || !LoadShownRow(*rowid, values_, shownMissing_)) {
    KeepMissing({});
    current_.reset();
    values_.assign(fields_.size(), Value{});
    eof_ = true;
    return;
  }
  KeepMissingFrom(shownMissing_);
  current_ = rowid;
  eof_ = false;
  // The stamp taken here is what Reload compares against. A dataset without a table keeps 0.
  loadedChange_ = table_ ? Stamp() : 0;
  Positioned(*rowid);
}

void TDAODataset::Reload() {
  if (state_ != TDataSetState::dsBrowse || !current_ || !table_) return;
  // The row is read again only when the table has changed since it was read. If the row has gone,
  // the old values stay, and the stamp is still taken so that the read is not retried on every
  // access.
  if (loadedChange_ == Stamp()) return;
  std::vector<Value> values;
  if (LoadRow(*current_, values)) {
    values_ = std::move(values);
    KeepMissing({});
  }
  loadedChange_ = Stamp();
}

// Takes its argument by value, so callers can pass {}.
void TDAODataset::KeepMissing(std::vector<char> missing) { KeepMissingFrom(missing); }

void TDAODataset::KeepMissingFrom(std::vector<char>& missing) {
  const bool part = std::find(missing.begin(), missing.end(), 1) != missing.end();
  // The swap hands the caller the old buffer of missing_ to reuse. GoTo passes shownMissing_,
  // which it clears before the next read.
  if (part) missing_.swap(missing);
  else missing_.clear();
  // The connection is told only when the dataset starts or stops showing a part row. partOn_ keeps
  // the connection that was told, so the stop reaches the same one.
  if (part == (partOn_ != nullptr)) return;
  if (part) {
    partOn_ = &Link();
    partOn_->ShowsPartRow(*this, true);
  } else {
    partOn_->ShowsPartRow(*this, false);
    partOn_ = nullptr;
  }
}

void TDAODataset::FillMissing() {
  std::vector<Value> values;
  // The whole row is read. If the row has gone, the unread fields become empty rather than keep
  // values from an earlier row. Either way, nothing is missing afterwards.
  if (current_ && LoadRow(*current_, values)) {
    values_ = std::move(values);
  } else {
    for (std::size_t i = 0; i < missing_.size(); ++i)
      if (missing_[i]) values_[i] = Value{};
  }
  KeepMissing({});
}

void TDAODataset::CheckBrowseMode() {
  // A pending edit or insert is posted when a field was set, and cancelled otherwise, before the
  // cursor moves.
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) {
    if (modified_) Post();
    else Cancel();
  }
}

void TDAODataset::First() {
  CheckActive("go to the first row");
  CheckBrowseMode();
  GoTo(FirstRow());
}

void TDAODataset::Next() {
  CheckActive("go to the next row");
  CheckBrowseMode();
  if (!current_) {
    eof_ = true;
    return;
  }
  const std::optional<std::int64_t> next = RowAfter(*current_);
  // When no row follows, the cursor stays on the current row with its values, and only Eof is set.
  if (!next) {
    eof_ = true;
    return;
  }
  const std::int64_t last = *current_;
  GoTo(next);
  if (!current_) {
    // The row vanished between the two look-ups; stay on the last one.
    GoTo(last);
    // Eof is set after GoTo, because a successful GoTo clears it.
    eof_ = true;
  }
}

TField& TDAODataset::Fields(int index) {
  if (index < 0 || index >= FieldCount()) Refuse("has no field number " + rtl::IntToStr(index));
  return *fields_[static_cast<std::size_t>(index)];
}

namespace {

// Only the ASCII letters a to z change; every other byte, including bytes of 0x80 and above, is
// left as it is.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Names match when they differ only in the case of ASCII letters: "Name" matches "NAME", while
// accented letters must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

// Up to 8 bytes at P as one word, zeros past them (loads of fixed size, the last ones
// overlapping, rather than copies of a varying size that the word would wait for).
std::uint64_t WordOf(const char* p, std::size_t n) {
  if (n >= 4) {
    std::uint32_t low, high;
    std::memcpy(&low, p, sizeof low);
    // For N = 6, the two loads cover bytes 0 to 3 and 2 to 5, and the second is shifted up by two
    // bytes. The shared bytes 2 and 3 are ORed onto themselves, so the word holds bytes 0 to 5
    // with zeros above.
    std::memcpy(&high, p + n - 4, sizeof high);
    return low | (std::uint64_t{high} << (8 * (n - 4)));
  }
  std::uint64_t w = 0;
  for (std::size_t i = 0; i < n; ++i) w |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  return w;
}

// The first 16 characters of NAME with a to z in capitals, as two words, zeros past its end.
void UpperWords(std::string_view name, std::uint64_t (&words)[2]) {
  const std::size_t n = name.size();
  words[0] = WordOf(name.data(), std::min<std::size_t>(n, 8));
  words[1] = n > 8 ? WordOf(name.data() + 8, std::min<std::size_t>(n - 8, 8)) : 0;
  for (std::uint64_t& w : words) {
    // Per byte: the top bit set where the byte is a to z (below 0x80, at least 'a', not above 'z').
    const std::uint64_t low = w & 0x7f7f7f7f7f7f7f7full;
    // Every byte of low is at most 0x7f, so adding 0x1f or 0x05 carries into no other byte. 'a'
    // (0x61) + 0x1f reaches 0x80, while 'z' (0x7a) + 0x05 stays at 0x7f and '{' (0x7b) + 0x05
    // reaches 0x80. ~w drops bytes of 0x80 and above.
    const std::uint64_t letters = (low + 0x1f1f1f1f1f1f1f1full) & ~(low + 0x0505050505050505ull) & ~w & 0x8080808080808080ull;
    // 0x80 >> 2 is 0x20, the distance from a to A. It is subtracted only from bytes of at least
    // 0x61, so no borrow crosses bytes.
    w -= letters >> 2;
  }
}

std::size_t SlotHash(const std::uint64_t (&words)[2], std::size_t length) {
  // The length is mixed in because every name that begins with the same 16 characters has the same
  // two words.
  const std::uint64_t h = (words[0] ^ (words[1] * 0x9e3779b97f4a7c15ull) ^ length) * 0xff51afd7ed558ccdull;
  return static_cast<std::size_t>(h >> 32);
}

}  // namespace

void TDAODataset::IndexFieldNames() {
  // The slot count is a power of two, at least 8 and at least twice the field count, so at most
  // half the slots are used and every probe ends at an empty one. For example, 5 fields get 16
  // slots.
  std::size_t slots = 8;
  while (slots < 2 * fields_.size()) slots *= 2;
  nameSlots_.assign(slots, NameSlot{});
  const std::size_t mask = slots - 1;
  for (std::size_t f = 0; f < fields_.size(); ++f) {
    const std::string_view name = fields_[f]->FieldName();
    NameSlot entry;
    UpperWords(name, entry.upper);
    // The field's number is stored plus one, so 0 marks an empty slot.
    entry.field = static_cast<std::uint32_t>(f + 1);
    entry.length = static_cast<std::uint32_t>(name.size());
    for (std::size_t i = SlotHash(entry.upper, name.size()) & mask;; i = (i + 1) & mask) {
      NameSlot& slot = nameSlots_[i];
      // A second field with the same name, up to case, probes the same path and takes over the
      // first one's slot, so FindField finds the later field.
      if (slot.field == 0 || SameName(fields_[slot.field - 1]->FieldName(), name)) {
        slot = entry;
        break;
      }
    }
  }
}

TField* TDAODataset::FindField(std::string_view name) {
  // A closed dataset or one with no fields has no slots and finds nothing.
  if (nameSlots_.empty()) return nullptr;
  std::uint64_t upper[2];
  UpperWords(name, upper);
  const std::size_t mask = nameSlots_.size() - 1;
  for (std::size_t i = SlotHash(upper, name.size()) & mask;; i = (i + 1) & mask) {
    const NameSlot& slot = nameSlots_[i];
    if (slot.field == 0) return nullptr;
    if (slot.length != name.size() || slot.upper[0] != upper[0] || slot.upper[1] != upper[1]) continue;
    TField* field = fields_[slot.field - 1].get();
    // A name of up to 16 characters is fully decided by its length and its two words. A longer
    // name is confirmed by comparing it in full.
    if (name.size() <= sizeof upper || SameName(field->FieldName(), name)) return field;
  }
}

TField& TDAODataset::FieldByName(std::string_view name) {
  if (TField* f = FindField(name)) return *f;
  // A closed dataset has no fields, so the message says that it is closed rather than that the
  // field is missing.
  if (!Active()) Refuse("is closed: field " + rtl::AnsiString(name) + " cannot be reached");
  Refuse("field " + rtl::AnsiString(name) + " not found");
}

const Value& TDAODataset::CurrentValue(int field) {
  // The steps run in this order: a stale row is read again first, then a field left unread is
  // filled, and the first read of each field is marked in wanted_ and counted in wantedChanges_.
  if (Active()) Reload();
  const auto f = static_cast<std::size_t>(field);
  if (f < missing_.size() && missing_[f]) FillMissing();
  if (f < wanted_.size() && !wanted_[f]) {
    wanted_[f] = 1;
    ++wantedChanges_;
  }
  return values_.at(f);
}

void TDAODataset::RefuseSetting() const { Refuse("is not in edit or append mode: a field cannot be set"); }

void TDAODataset::Append() {
  CheckActive("append a row");
  CheckBrowseMode();
  if (!Updatable()) Refuse("cannot be changed");
  if (Link().ReadOnly()) Refuse("the database is opened read-only");
  // The current row is kept so that Cancel can go back to it; each field starts from its column's
  // default.
  beforeAppend_ = current_;
  values_.resize(fields_.size());
  KeepMissing({});
  for (std::size_t i = 0; i < fields_.size(); ++i)
    values_[i] = table_->columns[static_cast<std::size_t>(tableColumns_[i])].defaultValue;
  state_ = TDataSetState::dsInsert;
  modified_ = false;
}

void TDAODataset::Edit() {
  CheckActive("edit a row");
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return;
  // With no current row, Edit turns into Append.
  if (!current_) {
    Append();
    return;
  }
  if (!Updatable()) Refuse("cannot be changed");
  if (Link().ReadOnly()) Refuse("the database is opened read-only");
  // The row is read afresh, so the edit starts from what is stored now. If the row was deleted,
  // the edit is refused.
  std::vector<Value> values;
  if (!LoadRow(*current_, values)) Refuse("the current row was deleted meanwhile");
  values_ = std::move(values);
  KeepMissing({});
  state_ = TDataSetState::dsEdit;
  modified_ = false;
}

namespace {

// V in the storage of KIND where SQLite's column affinity would bring it there itself (a
// whole number into a column of numbers with fractions, a number without a fraction into a
// column of whole numbers): what is stored stays the same. False when V is left in another
// storage than its kind's.
bool BringToStorage(TFieldKind kind, Value& v) {
  if (IsNull(v)) return true;
  switch (StorageOf(kind)) {
    case TStorage::Text: return std::holds_alternative<rtl::AnsiString>(v);
    case TStorage::Real:
      // A whole number bound for a column of fractions becomes a double, so 5 becomes 5.0.
      if (const auto* i = std::get_if<std::int64_t>(&v)) v = static_cast<double>(*i);
      return std::holds_alternative<double>(v);
    case TStorage::Integer:
      if (const auto* d = std::get_if<double>(&v)) {
        // The bounds are ±2^63, checked before the cast, because casting a double outside the
        // int64 range is undefined. The extremes are excluded as well. 3.0 becomes 3, while 3.5
        // stays a double and the result is false.
        if (*d > -9223372036854775808.0 && *d < 9223372036854775808.0) {
          const auto whole = static_cast<std::int64_t>(*d);
          if (static_cast<double>(whole) == *d && whole > INT64_MIN && whole < INT64_MAX) v = whole;
        }
      }
      return std::holds_alternative<std::int64_t>(v);
  }
  // Reached only for a storage other than the three above.
  return false;
}

}  // namespace

bool TDAODataset::BringRowToStorage() {
  bool all = true;
  // BringToStorage comes first in the expression, so every value is converted even after one has
  // failed.
  for (std::size_t i = 0; i < values_.size(); ++i) all = BringToStorage(fields_[i]->DataType(), values_[i]) && all;
  return all;
}

void TDAODataset::Validate() const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    // An empty field that may stay empty fits, and so does a value within its field's width
    // or range; anything else the table's rules look at (and word what is wrong).
    const Value& v = values_[i];
    const Fit& fit = fits_[i];
    if (IsNull(v)) {
      if (!needsValue_[i]) continue;
    } else if (const auto* n = std::get_if<std::int64_t>(&v)) {
      if (*n >= fit.whole.low && *n <= fit.whole.high) continue;
    } else if (const auto* t = std::get_if<rtl::AnsiString>(&v)) {
      if (t->size() <= fit.width) continue;
    } else {
      // Doubles and every other kind of value pass here unchecked.
      continue;
    }
    // ColumnValueProblem has the final word; when it finds no problem, the value passes.
    if (auto problem = ColumnValueProblem(*table_, tableColumns_[i], v)) RefuseRow(*problem);
  }
  // Only an insert is held to the unshown columns; an update leaves them as they are stored.
  if (state_ != TDataSetState::dsInsert) return;
  for (int column : unshownNeeded_) RefuseRow("field " + table_->columns[static_cast<std::size_t>(column)].name + " needs a value");
}

void TDAODataset::RefuseByConstraint(const std::string& reason, std::optional<std::int64_t> self) const {
  Connection& connection = Link();
  for (const TIndexDef& index : table_->indexes) {
    // This runs after SQLite refused the row. Each unique index is probed for a row that already
    // holds this key, so the refusal can name it.
    if (!index.unique) continue;
    std::string sql = "SELECT 1 FROM " + QuoteName(table_->name) + " WHERE ";
    std::vector<Value> key;
    rtl::AnsiString shown;
    bool complete = true;
    for (const rtl::AnsiString& column : index.columns) {
      const int tc = table_->ColumnIndex(column);
      const auto at = std::find(tableColumns_.begin(), tableColumns_.end(), tc);
      // A key column the dataset does not show is taken at its default, the value an insert leaves
      // in it.
      const Value v = at == tableColumns_.end() ? table_->columns[static_cast<std::size_t>(tc)].defaultValue
                                                : values_[static_cast<std::size_t>(at - tableColumns_.begin())];
      if (IsNull(v)) complete = false;
      key.push_back(v);
      sql += (key.size() > 1 ? " AND " : "") + QuoteName(column) + " IS ?" + std::to_string(key.size());
      const TColumnDef& def = table_->columns[static_cast<std::size_t>(tc)];
      shown += (shown.empty() ? "" : ", ") + column + " \"" + ValueToText(def.kind, v) + "\"";
    }
    // A key with an empty column is skipped, because SQLite lets several rows share a unique key
    // that has a NULL in it.
    if (!complete) continue;
    // On an update, the row being written does not count as its own duplicate.
    if (self) sql += " AND rowid <> " + std::to_string(*self);
    Statement& probe = connection.Cached(sql + " LIMIT 1");
    for (std::size_t k = 0; k < key.size(); ++k) probe.Bind(static_cast<int>(k + 1), key[k]);
    const bool taken = probe.Step();
    probe.Reset();
    // Example refusal text: duplicate key in index ByCode: a row with Code "A7" exists already.
    if (taken) RefuseRow("duplicate key in index " + index.name + ": a row with " + shown + " exists already");
  }
  // When no index shows a duplicate, SQLite's own reason is given. This function always throws.
  RefuseRow("the row does not fit the table (" + reason + ")");
}

void TDAODataset::Post() {
  CheckActive("post");
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) Refuse("is not in edit or append mode: nothing to post");
  Connection& connection = Link();
  // A row in its fields' own storage meets the table's checks exactly when Validate passes
  // it: SQLite need not check it again. Any other row SQLite checks too.
  const bool checked = BringRowToStorage();
  Validate();
  const bool inserting = state_ == TDataSetState::dsInsert;
  connection.BeginWrite();
  if (inserting) connection.Loads().BeforeInsert(*table_);
  connection.SetEngineChecks(!checked);
  Statement& s = inserting ? Prepared(insertStatement_, insertSql_) : Prepared(updateStatement_, updateSql_);
  s.BindKept(values_);
  // The rowid takes the mark after the last field, the one DefineFields put in the update's WHERE.
  if (!inserting) s.Bind(static_cast<int>(values_.size() + 1), *current_);
  connection.BeginWrite();
  int rc = 0;
  try {
    rc = s.Run();
  } catch (...) {
    s.Reset();  // SQLite lets go of the row's values
    throw;
  }
  // Run has reset the statement and left its bindings: the next post binds what differs.
  if ((rc & 0xff) == SQLITE_CONSTRAINT) RefuseByConstraint(s.LastRefusal(), inserting ? std::nullopt : current_);
  const std::int64_t rowid = inserting ? sqlite3_last_insert_rowid(connection.Handle()) : *current_;
  connection.EndWrite(table_);
  if (inserting)
    for (std::size_t i = 0; i < fields_.size(); ++i)
      if (fields_[i]->DataType() == TFieldKind::fkAutoNumber && IsNull(values_[i])) values_[i] = rowid;
  state_ = TDataSetState::dsBrowse;
  modified_ = false;
  current_ = rowid;
  eof_ = false;
  // The stamp is taken after EndWrite, so Reload does not read back the row just written.
  loadedChange_ = Stamp();
  Positioned(rowid);
}

void TDAODataset::Cancel() {
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
  const bool inserting = state_ == TDataSetState::dsInsert;
  state_ = TDataSetState::dsBrowse;
  modified_ = false;
  // Cancelling an insert goes back to the row shown before Append; cancelling an edit reads the
  // current row again and drops the changes.
  const std::optional<std::int64_t> back = inserting ? beforeAppend_ : current_;
  const bool wasEof = eof_;
  GoTo(back);
  // GoTo clears Eof on success, so the Eof from before Append is restored.
  if (inserting && back) eof_ = wasEof;
}

void TDAODataset::Delete() {
  CheckActive("delete a row");
  // A row still being inserted is only dropped; nothing is deleted.
  if (state_ == TDataSetState::dsInsert) {
    Cancel();
    return;
  }
  // Any pending edit is dropped without being posted.
  state_ = TDataSetState::dsBrowse;
  if (!current_) Refuse("has no current row to delete");
  if (!Updatable()) Refuse("cannot be changed");
  Connection& connection = Link();
  if (connection.ReadOnly()) Refuse("the database is opened read-only");
  const std::int64_t gone = *current_;
  Statement& s = Prepared(deleteStatement_, deleteSql_);
  s.Bind(1, gone);
  connection.BeginWrite();
  connection.BeforeRowsVanish(table_, this);
  s.Run();
  s.Reset();
  connection.Loads().RowsDeleted(table_);
  connection.EndWrite(table_);
  // The next row is looked up from a rowid that no longer has a row. When none follows, GoTo
  // leaves no current row and Eof set.
  GoTo(RowAfter(gone));
}

}  // namespace db
