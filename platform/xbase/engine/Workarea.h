#pragma once
// One open table of the engine: the table file, its memo file when a memo is read, and an
// optional index that gives the order of the records. Records marked deleted are passed
// over when the engine hides them; seeks follow the engine's soft seek switch.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/Text.h"
#include "platform/xbase/engine/DbfTable.h"
#include "platform/xbase/engine/MemoFile.h"
#include "platform/xbase/engine/NtxIndex.h"

namespace xbase {

// The switches that hold for the engine as a whole.
struct EngineSettings {
  bool softSeek = false;
  bool hideDeleted = false;
};
EngineSettings& Settings();

// How the index's key is built, from its expression: a field of the table gives its type.
enum class KeyKind { Character, Numeric, Date };

class Workarea {
 public:
  // memoOpener opens the memo file on the first memo read (it may raise: a missing .DBT).
  using MemoOpener = std::function<std::unique_ptr<ByteSource>()>;
  Workarea(std::unique_ptr<DbfTable> table, MemoOpener memoOpener);

  DbfTable& Table() { return *table_; }
  void SetIndex(std::unique_ptr<NtxIndex> index);
  NtxIndex* Index() { return index_.get(); }
  KeyKind IndexKeyKind() const { return keyKind_; }

  void GoTop();
  void Skip();
  bool Eof() const { return recno_ == 0; }
  // 0 at the end.
  std::uint32_t RecNo() const { return recno_; }
  // The current record's bytes, nullptr at the end.
  const std::uint8_t* Record() const { return record_; }
  bool Deleted() const { return record_ && record_[0] == '*'; }

  // Seeks in the index: text keys as given (a shorter text matches the keys that begin with
  // it); on a numeric index the text is read as a number. True when found; otherwise the
  // table stands on the next higher key with soft seek on, else at the end.
  bool SeekText(std::string_view value);
  bool SeekNumber(double value);

  // The text of memo field fieldIndex in the current record ("" at the end).
  rtl::AnsiString Memo(std::size_t fieldIndex);

 private:
  void Settle(bool fileOrder);
  bool FinishSeek(std::string_view value);
  void AtEnd();

  std::unique_ptr<DbfTable> table_;
  MemoOpener memoOpener_;
  std::unique_ptr<MemoFile> memo_;
  std::unique_ptr<NtxIndex> index_;
  KeyKind keyKind_ = KeyKind::Character;
  std::uint32_t recno_ = 0;
  const std::uint8_t* record_ = nullptr;
};

}  // namespace xbase
