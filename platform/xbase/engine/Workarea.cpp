/*
 * Runs the record cursor of one open table. GoTop and Skip move either by record number in file
 * order or through the index, and Settle then fixes the position: it passes over deleted records
 * when the engine hides them and turns impossible index record numbers into errors. Seeks build
 * the key (text as given, numbers through NumericKey), let the index position itself, and leave it
 * to FinishSeek to report found, stay on the next key, or go to the end. Memo reads open the memo
 * file lazily through the opener given at construction.
 */
#include "platform/xbase/engine/Workarea.h"

#include <charconv>

#include "platform/rtl/Exceptions.h"
#include "platform/xbase/engine/NtxKey.h"

namespace xbase {

EngineSettings& Settings() {
  static EngineSettings settings;
  return settings;
}

namespace {

// "CODE", "field->CODE" or "ALIAS->CODE": the field the expression names, if it is one.
KeyKind KindOfExpression(const rtl::AnsiString& expression, const std::vector<DbfField>& fields) {
  // Example: "  field->Code " gives "Code". That matches a field named "CODE " because field names
  // are trimmed and compared without regard to case.
  rtl::AnsiString e = rtl::Trim(expression);
  if (const auto arrow = e.find("->"); arrow != rtl::AnsiString::npos) e = rtl::Trim(e.substr(arrow + 2));
  for (const DbfField& f : fields) {
    if (!rtl::SameText(rtl::Trim(f.name), e)) continue;
    if (f.type == 'N' || f.type == 'F') return KeyKind::Numeric;
    if (f.type == 'D') return KeyKind::Date;
    return KeyKind::Character;
  }
  return KeyKind::Character;
}

}  // namespace

Workarea::Workarea(std::unique_ptr<DbfTable> table, MemoOpener memoOpener)
    : table_(std::move(table)), memoOpener_(std::move(memoOpener)) {}

void Workarea::SetIndex(std::unique_ptr<NtxIndex> index) {
  index_ = std::move(index);
  // Setting or removing an index leaves the area at the end, so a caller must call GoTop or seek
  // before reading records.
  keyKind_ = index_ ? KindOfExpression(index_->Header().expression, table_->Fields()) : KeyKind::Character;
  AtEnd();
}

void Workarea::AtEnd() {
  recno_ = 0;
  record_ = nullptr;
}

// Stands on the current candidate (recno_ in file order, the index's key otherwise), or on
// the next one when the candidate is hidden as deleted.
void Workarea::Settle(bool fileOrder) {
  // The switch is read once per call, so changing it only affects later moves.
  const bool hide = Settings().hideDeleted;
  for (;;) {
    std::uint32_t recno;
    if (fileOrder) {
      recno = recno_;
      if (recno > table_->RecordCount()) {
        // Past the last record. A table whose file holds fewer records than its header claims
        // reports that instead of reaching an ordinary end.
        if (table_->IsCutShort()) table_->RaiseCutShort();
        return AtEnd();
      }
    } else {
      if (index_->AtEnd()) return AtEnd();
      recno = index_->RecNo();
      // Record 0, or a number past the readable records, means the index is damaged. When the
      // header still counts that record, the file has been cut short, and that is raised instead.
      if (recno == 0 || recno > table_->RecordCount()) {
        if (recno != 0 && recno <= table_->HeaderRecordCount()) table_->RaiseCutShort();
        throw rtl::EDatabaseError(rtl::Format("%s is damaged: it refers to record %u, but %s holds %u records",
                                              index_->Name().c_str(), recno, table_->Name().c_str(),
                                              table_->RecordCount()));
      }
    }
    const std::uint8_t* record = table_->Record(recno, fileOrder);
    // Records marked deleted have '*' as their first byte. The loop steps on until it reaches a
    // record it may show or the end. For example, with records 2 and 3 deleted, a move onto 2
    // lands on 4.
    if (hide && record[0] == '*') {
      if (fileOrder) ++recno_;
      else index_->Next();
      continue;
    }
    recno_ = recno;
    record_ = record;
    return;
  }
}

void Workarea::GoTop() {
  if (index_) {
    index_->First();
    Settle(false);
  } else {
    recno_ = 1;
    Settle(true);
  }
}

void Workarea::Skip() {
  // At the end, Skip does nothing and the area stays at the end.
  if (Eof()) return;
  if (index_) {
    index_->Next();
    Settle(false);
  } else {
    ++recno_;
    Settle(true);
  }
}

bool Workarea::FinishSeek(std::string_view value) {
  Settle(false);
  if (Eof()) return false;
  // Only value's bytes are compared, so a seek for "AB" is found on the key "ABC".
  if (index_->Key().substr(0, value.size()) == value) return true;
  // Without soft seek, a miss leaves the area at the end instead of on the next higher key.
  if (!Settings().softSeek) AtEnd();
  return false;
}

bool Workarea::SeekText(std::string_view value) {
  if (!index_) throw rtl::EDatabaseError(table_->Name() + " has no index to seek in");
  if (keyKind_ == KeyKind::Numeric) {
    const rtl::AnsiString text = rtl::Trim(value);
    double number = 0;
    const char* begin = text.data();
    // from_chars takes no leading '+', so it is stepped over: "+12" reads as 12, while "12x" and "
    // " are refused.
    if (!text.empty() && text[0] == '+') ++begin;
    const auto r = std::from_chars(begin, text.data() + text.size(), number);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size())
      throw rtl::EConvertError("'" + rtl::VisibleText(value) + "' is not a number for the numeric index " +
                               index_->Name());
    return SeekNumber(number);
  }
  // A text longer than the key is cut to the key size, so that FinishSeek's prefix compare can
  // still match a whole key.
  value = value.substr(0, index_->Header().keySize);
  index_->Seek(value);
  return FinishSeek(value);
}

bool Workarea::SeekNumber(double value) {
  if (!index_) throw rtl::EDatabaseError(table_->Name() + " has no index to seek in");
  if (keyKind_ != KeyKind::Numeric)
    throw rtl::EDatabaseError("The key of " + index_->Name() + " is not numeric; seek it with a text");
  const std::string key = NumericKey(value, index_->Header().keySize, index_->Header().keyDecimals);
  index_->Seek(key);
  return FinishSeek(key);
}

rtl::AnsiString Workarea::Memo(std::size_t fieldIndex) {
  const DbfField& field = table_->Fields().at(fieldIndex);
  if (field.type != 'M') throw rtl::EDatabaseError("Field " + field.name + " of " + table_->Name() + " is no memo field");
  if (Eof()) return {};
  const std::string_view raw(reinterpret_cast<const char*>(record_) + field.offset, field.length);
  std::uint32_t block = 0;
  const rtl::AnsiString where = rtl::Format("field %s of record %u", field.name.c_str(), recno_);
  if (!ParseMemoPointer(raw, block))
    throw rtl::EDatabaseError(table_->Name() + " is damaged: " + where + " holds '" + rtl::AnsiString(raw) +
                              "', which is no memo block number");
  // Block 0 means the record has no memo text.
  if (block == 0) return {};
  if (!memo_) {
    // The memo file is opened once and then kept. An opener failure is raised again as a database
    // error naming the table, and memo_ stays empty, so the next read tries to open it again.
    try {
      memo_ = std::make_unique<MemoFile>(memoOpener_());
    } catch (const rtl::Exception& e) {
      throw rtl::EDatabaseError("The memo file of " + table_->Name() + " cannot be read: " + e.Message());
    }
  }
  return memo_->Read(block, where);
}

}  // namespace xbase
