/*
 * Reads dBase tables through the engine's call table: TApolloTable opens the table, its optional
 * index and its memo file, keeps a pointer to the current record's bytes and builds a case-blind
 * hash of field names; TApolloField views its own bytes in that record and converts them with the
 * helpers of FieldValues.h. Every move goes through Moved, which refreshes the record pointer that
 * Raw, Eof and every read depend on. Seek and FindKey build text or number keys from TKeyValue;
 * dates become text keys so they can be joined with other texts.
 */
#include "platform/xbase/ApolloTable.h"

#include <cstdio>

#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/HostPath.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/TextWords.h"
#include "platform/xbase/EngineLibrary.h"
#include "platform/xbase/FieldValues.h"

namespace xbase {

namespace {

using rtl::detail::LoadUpTo8;
using rtl::detail::UpperWord;

// "YYYYMMDD" as the index keeps dates; the zero date is the empty date (8 blanks).
rtl::AnsiString DateKey(rtl::TDateTime value) {
  // The zero date is the empty date, so it keys as blanks rather than a year-zero text.
  if (value == 0) return rtl::AnsiString(8, ' ');
  const rtl::DateParts d = rtl::DecodeDate(value);
  char text[16];
  // Year padded to four digits, month and day to two, so the key is always eight characters.
  std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
  return text;
}

}  // namespace

// A field name as found: its capitals packed into two words, and its length.
inline bool TApolloTable::NameKey::Of(std::string_view name, NameKey& key) {
  const std::size_t n = name.size();
  // Names over 16 bytes do not fit the two words; such a name can never match a field.
  if (n > 16) return false;
  key.low = UpperWord(LoadUpTo8(name.data(), n < 8 ? n : 8));
  // Only names of 9 to 16 bytes use the second word; shorter ones leave it 0, and the length keeps
  // apart names whose words come out equal.
  key.high = n > 8 ? UpperWord(LoadUpTo8(name.data() + 8, n - 8)) : 0;
  key.length = static_cast<std::uint32_t>(n);
  return true;
}

// Every byte of the name has a say in the upper bits of the product, which pick the slot.
inline std::uint64_t TApolloTable::NameKey::Hash() const {
  return (low ^ (high * 0xC2B2AE3D27D4EB4FULL) ^ length) * 0x9E3779B97F4A7C15ULL;
}

// ---- TKeyValue

TKeyValue TKeyValue::Number(double value) {
  // The text stays empty; Seek and FindKey branch on the kind and use number_ instead.
  TKeyValue k("");
  k.kind_ = Kind::Number;
  k.number_ = value;
  return k;
}

// A date becomes its index text, so it can be joined with text values in FindKey.
TKeyValue TKeyValue::Date(rtl::TDateTime value) { return TKeyValue(DateKey(value)); }

// ---- TApolloField

std::string_view TApolloField::Raw() const {
  const unsigned char* record = table_->record_;
  // At the end of the table there is no record, so every field reads as empty bytes.
  if (!record) return {};
  return {reinterpret_cast<const char*>(record) + offset_, length_};
}

void TApolloField::Fail(std::string_view raw, const char* what) const {
  // The raw bytes are made visible and quoted, followed by field, file and record number; RecNo
  // gives 0 on a closed table rather than raising.
  throw rtl::EConvertError("'" + rtl::VisibleText(raw) + "' in field " + name_ + " of " + table_->fileName_ +
                           rtl::Format(", record %d, %s", table_->RecNo(), what));
}

rtl::AnsiString TApolloField::Text() const {
  if (type_ == 'M') {
    if (!table_->record_) return {};
    const char* data = nullptr;
    std::size_t length = 0;
    // The memo is fetched by the engine for the current record; a failing call raises the engine's
    // error.
    table_->Check(table_->api_.Memo(table_->handle_, index_, &data, &length));
    return rtl::AnsiString(data, length);
  }
  return rtl::AnsiString(CharacterText(Raw()));
}

std::string_view TApolloField::TrimmedText(rtl::AnsiString& memo) const {
  std::string_view t;
  if (type_ == 'M') {
    // The memo text is kept in the caller's string so the returned view stays valid after this
    // returns.
    memo = Text();
    t = memo;
  } else {
    t = CharacterText(Raw());
  }
  auto trimmed = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!t.empty() && trimmed(t.front())) t.remove_prefix(1);
  while (!t.empty() && trimmed(t.back())) t.remove_suffix(1);
  return t;
}

bool TApolloField::IsNull() const {
  const std::string_view raw = Raw();
  // Empty bytes, as at the end of the table, count as null for every type.
  if (raw.empty()) return true;
  switch (type_) {
    case 'N': case 'F': { std::string_view t; return NumericText(raw, t) == ValueStatus::Empty; }
    case 'D': { rtl::TDateTime v; return DateValue(raw, v) == ValueStatus::Empty; }
    case 'L': { bool v; return LogicalValue(raw, v) == ValueStatus::Empty; }
    case 'M': return Text().empty();
    default: return CharacterText(raw).empty();
  }
}

rtl::AnsiString TApolloField::AsString() const {
  const std::string_view raw = Raw();
  switch (type_) {
    case 'C': case 'M': return Text();
    case 'N': case 'F': { std::string_view t; NumericText(raw, t); return rtl::AnsiString(t); }
    case 'D': {
      rtl::TDateTime v = 0;
      const ValueStatus s = DateValue(raw, v);
      // The raw.empty() test returns "" at the end of the table instead of raising.
      if (s == ValueStatus::Empty || raw.empty()) return {};
      if (s != ValueStatus::Ok) Fail(raw, "is not a date");
      return rtl::DateToStr(v);
    }
    case 'L': {
      bool v = false;
      const ValueStatus s = LogicalValue(raw, v);
      // LogicalValue calls empty bytes invalid (length not 1), so this raw.empty() test is what
      // keeps the end of the table from raising.
      if (s == ValueStatus::Empty || raw.empty()) return {};
      if (s != ValueStatus::Ok) Fail(raw, "is not a logical value");
      return v ? "T" : "F";
    }
    default: Fail(raw, "has a field type that cannot be read");
  }
}

std::string_view TApolloField::AsStringView(rtl::AnsiString& buffer) const {
  // Only a C field can be viewed in place; every other type is converted into the caller's buffer.
  if (type_ == 'C') return CharacterText(Raw());
  buffer = AsString();
  return buffer;
}

rtl::Currency TApolloField::AsCurrency() const {
  const std::string_view raw = Raw();
  switch (type_) {
    case 'N': case 'F': {
      rtl::Currency v;
      switch (NumericCurrency(raw, v)) {
        case ValueStatus::Ok: return v;
        case ValueStatus::Empty: return {};
        // Fail never returns, so no case falls through to the next.
        case ValueStatus::OutOfRange: Fail(raw, "is too large for a currency value");
        default: Fail(raw, "is not a number");
      }
    }
    case 'C': case 'M': {
      rtl::AnsiString memo;
      const std::string_view t = TrimmedText(memo);
      return t.empty() ? rtl::Currency() : rtl::StrToCurr(t);
    }
    // A date reads as its day number, the same value AsDateTime gives.
    case 'D': return rtl::Currency::FromDouble(AsDateTime());
    default: Fail(raw, "cannot be read as a currency value");
  }
}

double TApolloField::AsFloat() const {
  const std::string_view raw = Raw();
  switch (type_) {
    case 'N': case 'F': {
      double v = 0;
      switch (NumericDouble(raw, v)) {
        case ValueStatus::Ok: return v;
        // An all-blank number field reads as 0; OutOfRange arrives here as invalid from
        // NumericDouble, so it reports "is not a number".
        case ValueStatus::Empty: return 0;
        default: Fail(raw, "is not a number");
      }
    }
    case 'C': case 'M': {
      rtl::AnsiString memo;
      const std::string_view t = TrimmedText(memo);
      return t.empty() ? 0 : rtl::StrToFloat(t);
    }
    case 'D': return AsDateTime();
    default: Fail(raw, "cannot be read as a number");
  }
}

int TApolloField::AsInteger() const {
  const std::string_view raw = Raw();
  switch (type_) {
    case 'N': case 'F': {
      int v = 0;
      switch (NumericInteger(raw, v)) {
        case ValueStatus::Ok: return v;
        case ValueStatus::Empty: return 0;
        case ValueStatus::OutOfRange: Fail(raw, "is too large for an integer");
        default: Fail(raw, "is not a number");
      }
    }
    case 'C': case 'M': {
      rtl::AnsiString memo;
      const std::string_view t = TrimmedText(memo);
      return t.empty() ? 0 : rtl::StrToInt(t);
    }
    // Truncates the day number, dropping any time part.
    case 'D': return static_cast<int>(AsDateTime());
    default: Fail(raw, "cannot be read as an integer");
  }
}

rtl::TDateTime TApolloField::AsDateTime() const {
  const std::string_view raw = Raw();
  switch (type_) {
    case 'D': {
      rtl::TDateTime v = 0;
      const ValueStatus s = DateValue(raw, v);
      if (s == ValueStatus::Ok) return v;
      if (s == ValueStatus::Empty || raw.empty()) return 0;
      Fail(raw, "is not a date");
    }
    case 'C': case 'M': {
      rtl::AnsiString memo;
      const std::string_view t = TrimmedText(memo);
      return t.empty() ? 0 : rtl::StrToDate(t);
    }
    // A number field is taken as a day number.
    case 'N': case 'F': return AsFloat();
    default: Fail(raw, "cannot be read as a date");
  }
}

bool TApolloField::AsBoolean() const {
  const std::string_view raw = Raw();
  switch (type_) {
    case 'L': {
      bool v = false;
      const ValueStatus s = LogicalValue(raw, v);
      if (s == ValueStatus::Ok) return v;
      // Empty bytes at the end of the table read as false rather than failing the single-byte
      // check.
      if (s == ValueStatus::Empty || raw.empty()) return false;
      Fail(raw, "is not a logical value");
    }
    case 'C': case 'M': {
      rtl::AnsiString memo;
      const std::string_view t = TrimmedText(memo);
      if (t.empty()) return false;
      // Case-blind match against four yes words, then four no words; any other non-empty text
      // raises with the trimmed text.
      for (const char* yes : {"T", "TRUE", "Y", "YES"})
        if (rtl::SameText(t, yes)) return true;
      for (const char* no : {"F", "FALSE", "N", "NO"})
        if (rtl::SameText(t, no)) return false;
      Fail(t, "is not a logical value");
    }
    default: Fail(raw, "cannot be read as a Boolean");
  }
}

// ---- TApolloTable

TApolloTable::TApolloTable(TApolloEnv& env) : api_(env.Api()) {}

// Close does nothing on a closed table, so destroying a never-opened table is harmless.
TApolloTable::~TApolloTable() { Close(); }

void TApolloTable::CheckInactive() const {
  if (Active()) throw rtl::EDatabaseError("Cannot perform this operation on an open table (" + fileName_ + ")");
}

void TApolloTable::CheckActive() const {
  if (!Active()) throw rtl::EDatabaseError("Cannot perform this operation on a closed table (" + tableName_ + ")");
}

void TApolloTable::Check(int status) {
  // Any status but SDE_OK turns the engine's last error into an exception, so callers never see a
  // failed status.
  if (status != SDE_OK) RaiseEngineError(api_);
}

void TApolloTable::SetDatabaseName(std::string_view folder) {
  CheckInactive();
  databaseName_ = folder;
}

void TApolloTable::SetTableName(std::string_view name) {
  CheckInactive();
  tableName_ = name;
}

void TApolloTable::SetIndexName(std::string_view name) {
  CheckInactive();
  indexName_ = name;
}

void TApolloTable::SetTableType(TTableType type) {
  CheckInactive();
  tableType_ = type;
}

// A missing extension is added, then a name with its own folder or a table with no DatabaseName is
// used as given; otherwise the folder and a delimiter go in front, so DatabaseName "data" and
// "cust" give "data", a delimiter and "cust.DBF".
rtl::AnsiString TApolloTable::InFolder(std::string_view name, const char* defaultExt) const {
  rtl::AnsiString file(name);
  if (rtl::ExtractFileExt(file).empty()) file += defaultExt;
  if (databaseName_.empty() || !rtl::ExtractFilePath(file).empty()) return file;
  return rtl::IncludeTrailingPathDelimiter(databaseName_) + file;
}

void TApolloTable::Open() {
  // Opening an open table is no error and changes nothing, not even the stamp.
  if (Active()) return;
  if (rtl::Trim(tableName_).empty()) throw rtl::EDatabaseError("No table name given");
  // Bumped before anything can fail, so fields cached under the old stamp are never taken for
  // current.
  ++fieldsStamp_;
  fileName_ = InFolder(tableName_, ".DBF");
  // The memo file shares the table's name with the ".DBT" extension; the engine gets both the host
  // path and the program's name for each file.
  const rtl::AnsiString memoName = rtl::ChangeFileExt(fileName_, ".DBT");
  const std::string host = rtl::ToHostPath(fileName_);
  SdeTable* handle = api_.Open(host.c_str(), fileName_.c_str(), rtl::ToHostPath(memoName).c_str(), memoName.c_str());
  if (!handle) RaiseEngineError(api_);
  // Set before the try so that the Close in the catch also closes the engine's table.
  handle_ = handle;
  try {
    // The lock is held in inUse_ until Close clears it.
    inUse_.push_back(rtl::FileUseLock::TryAcquire(host, rtl::FileUseLock::Mode::Shared));
    if (!indexName_.empty()) {
      const rtl::AnsiString indexFile = InFolder(indexName_, ".NTX");
      const std::string indexHost = rtl::ToHostPath(indexFile);
      Check(api_.OpenIndex(handle_, indexHost.c_str(), indexFile.c_str()));
      inUse_.push_back(rtl::FileUseLock::TryAcquire(indexHost, rtl::FileUseLock::Mode::Shared));
      SdeIndexInfo info{};
      Check(api_.IndexInfo(handle_, &info));
      // Key size and type are kept for FindKey, which pads text keys to the full key size.
      indexKeySize_ = info.keySize;
      indexKeyType_ = info.keyType;
    }
    const int count = api_.FieldCount(handle_);
    // Reserving the whole count keeps the vector from reallocating while the fields are added.
    fields_.reserve(static_cast<std::size_t>(count));
    std::size_t slots = 8;
    nameShift_ = 64 - 3;
    while (slots < 2 * static_cast<std::size_t>(count)) slots *= 2, --nameShift_;
    nameSlots_.assign(slots, NameSlot());
    for (int i = 0; i < count; ++i) {
      SdeFieldInfo f{};
      Check(api_.FieldInfo(handle_, i, &f));
      fields_.push_back(TApolloField(*this, i, rtl::Trim(f.name), f.type, f.length, f.decimals, f.offset));
      // A repeated name keeps finding the first field of that name.
      NameKey key;
      // FindField already searches the partly filled table here, so a later field with a repeated
      // name or an over-long name gets no slot.
      if (!NameKey::Of(fields_.back().name_, key) || FindField(fields_.back().name_)) continue;
      std::size_t slot = static_cast<std::size_t>(key.Hash() >> nameShift_);
      while (nameSlots_[slot].index >= 0) slot = (slot + 1) & (slots - 1);
      nameSlots_[slot] = {key, i};
    }
    // An empty table leaves no record, so Eof is true right after Open.
    Check(api_.GoTop(handle_));
    Moved();
  } catch (...) {
    // Close releases the engine's table, the locks and the fields built so far before the error
    // goes on.
    Close();
    throw;
  }
}

void TApolloTable::Close() {
  if (!handle_) return;
  // The stamp changes because every TApolloField pointer becomes invalid once fields_ is cleared.
  ++fieldsStamp_;
  api_.Close(handle_);
  handle_ = nullptr;
  // A null record makes Eof true and every field read empty.
  record_ = nullptr;
  indexKeySize_ = 0;
  indexKeyType_ = 0;
  fields_.clear();
  nameSlots_.clear();
  inUse_.clear();
}

// The engine's record pointer is null at the end, which is what Eof tests.
void TApolloTable::Moved() { record_ = api_.Record(handle_); }

void TApolloTable::First() {
  CheckActive();
  // Cleared first, so a failing GoTop leaves the table at the end rather than on the old record.
  record_ = nullptr;
  Check(api_.GoTop(handle_));
  Moved();
}

void TApolloTable::Next() {
  CheckActive();
  Check(api_.Skip(handle_));
  Moved();
}

int TApolloTable::RecNo() const { return handle_ ? static_cast<int>(api_.RecNo(handle_)) : 0; }

int TApolloTable::RecordCount() const {
  CheckActive();
  return static_cast<int>(api_.RecordCount(handle_));
}

TApolloField& TApolloTable::Fields(int index) {
  CheckActive();
  if (index < 0 || index >= FieldCount())
    throw rtl::EListError(rtl::Format("List index out of bounds (%d)", index));
  return fields_[static_cast<std::size_t>(index)];
}

TApolloField* TApolloTable::FindField(std::string_view name) {
  NameKey key;
  // A closed table has no slots, so the answer is nullptr without raising.
  if (nameSlots_.empty() || !NameKey::Of(name, key)) return nullptr;
  const std::size_t mask = nameSlots_.size() - 1;
  for (std::size_t slot = static_cast<std::size_t>(key.Hash() >> nameShift_);; slot = (slot + 1) & mask) {
    const NameSlot& s = nameSlots_[slot];
    // A free slot ends the probe chain, so the name is absent.
    if (s.index < 0) return nullptr;
    if (s.key.low == key.low && s.key.high == key.high && s.key.length == key.length)
      return &fields_[static_cast<std::size_t>(s.index)];
  }
}

TApolloField& TApolloTable::FieldByName(std::string_view name) {
  if (TApolloField* f = FindField(name)) return *f;
  // On a closed table the closed-table error is raised rather than "not found".
  CheckActive();
  throw rtl::EDatabaseError("Field '" + rtl::AnsiString(name) + "' not found in " + fileName_);
}

bool TApolloTable::Seek(const TKeyValue& key) {
  CheckActive();
  int found = 0;
  // Cleared before the engine call, so a failing seek leaves the table at the end.
  record_ = nullptr;
  if (key.kind_ == TKeyValue::Kind::Number)
    Check(api_.SeekNumber(handle_, key.number_, &found));
  else
    Check(api_.SeekText(handle_, key.text_.data(), key.text_.size(), &found));
  Moved();
  return found != 0;
}

bool TApolloTable::FindKey(std::initializer_list<TKeyValue> values) {
  CheckActive();
  if (values.size() == 0) throw rtl::EDatabaseError("FindKey needs a key value");
  TKeyValue key("");
  if (values.size() == 1) {
    // A single value is used as it is, so a number key is allowed only alone.
    key = *values.begin();
  } else {
    for (const TKeyValue& v : values) {
      if (v.kind_ == TKeyValue::Kind::Number)
        throw rtl::EDatabaseError("A number can be searched only as the whole key of " + indexName_);
      key.text_ += v.text_;
    }
  }
  // Padding with blanks to the key size makes a short text match only the whole key: for a 12-byte
  // key, "AB" and a date give 10 characters, and two blanks make 12. Number indexes are left
  // alone.
  if (key.kind_ == TKeyValue::Kind::Text && indexKeyType_ != 'N' && key.text_.size() < indexKeySize_)
    key.text_.resize(indexKeySize_, ' ');
  const bool soft = api_.SoftSeek() != 0;
  // Soft seek is turned off so a miss stands at the end; the old setting is put back on both the
  // normal and the exception path.
  api_.SetSoftSeek(0);
  bool found = false;
  try {
    found = Seek(key);
  } catch (...) {
    api_.SetSoftSeek(soft);
    throw;
  }
  api_.SetSoftSeek(soft);
  return found;
}

}  // namespace xbase
