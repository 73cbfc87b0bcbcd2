#pragma once
// TApolloTable: a dBase table with an optional Clipper index, read through the engine.
// The folder (DatabaseName) and the table name (a bare name gets ".DBF") name the file;
// IndexName names an index file in the same folder (a bare name gets ".NTX"). Records are
// visited in file order without an index and in key order with one; while the engine hides
// deleted records (TApolloEnv::Deleted) they are never visited or found.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileUse.h"
#include "platform/rtl/Text.h"
#include "platform/xbase/ApolloEnv.h"

namespace xbase {

class TApolloTable;

enum TTableType { ttSXNTX };

// One field of the current record, read in the kind the caller asks for. An empty field reads
// as "", 0, the zero date (30 December 1899) or false. A value that is not of the kind asked
// for raises EConvertError naming the field, the record and the file.
class TApolloField {
 public:
  const rtl::AnsiString& FieldName() const { return name_; }
  // The dBase type letter: C, N, F, D, L, M (others cannot be read).
  char DataType() const { return type_; }
  int Size() const { return static_cast<int>(length_); }
  int Decimals() const { return static_cast<int>(decimals_); }

  bool IsNull() const;
  // C without trailing blanks; N as its number text; D in the short date format; L "T"/"F";
  // M the memo's text.
  rtl::AnsiString AsString() const;
  // The same text without a copy for a C field: a view into the record, valid until the table
  // moves or closes. Other kinds give AsString's text, kept in BUFFER.
  std::string_view AsStringView(rtl::AnsiString& buffer) const;
  rtl::Currency AsCurrency() const;
  rtl::TDateTime AsDateTime() const;
  int AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;

 private:
  friend class TApolloTable;
  TApolloField(TApolloTable& table, int index, rtl::AnsiString name, char type, unsigned length, unsigned decimals,
               unsigned offset)
      : table_(&table), index_(index), name_(std::move(name)), type_(type), length_(length), decimals_(decimals),
        offset_(offset) {}
  std::string_view Raw() const;
  rtl::AnsiString Text() const;  // text of a C or M field, for reads in other kinds
  // That text without the characters of code 32 or less around it; MEMO keeps a memo's text.
  std::string_view TrimmedText(rtl::AnsiString& memo) const;
  [[noreturn]] void Fail(std::string_view raw, const char* what) const;

  TApolloTable* table_;
  int index_;
  rtl::AnsiString name_;
  char type_;
  unsigned length_, decimals_, offset_;
};

// A key value for Seek and FindKey: a text (as the index holds it), a number or a date.
class TKeyValue {
 public:
  TKeyValue(std::string_view text) : kind_(Kind::Text), text_(text) {}
  TKeyValue(const char* text) : kind_(Kind::Text), text_(text) {}
  TKeyValue(const rtl::AnsiString& text) : kind_(Kind::Text), text_(text) {}
  static TKeyValue Number(double value);
  static TKeyValue Date(rtl::TDateTime value);

 private:
  friend class TApolloTable;
  enum class Kind { Text, Number } kind_;
  rtl::AnsiString text_;
  double number_ = 0;
};

class TApolloTable {
 public:
  explicit TApolloTable(TApolloEnv& env);
  ~TApolloTable();
  TApolloTable(const TApolloTable&) = delete;
  TApolloTable& operator=(const TApolloTable&) = delete;

  // Names can be changed only while the table is closed (EDatabaseError otherwise).
  const rtl::AnsiString& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(std::string_view folder);
  const rtl::AnsiString& TableName() const { return tableName_; }
  void SetTableName(std::string_view name);
  const rtl::AnsiString& IndexName() const { return indexName_; }
  void SetIndexName(std::string_view name);
  TTableType TableType() const { return tableType_; }
  void SetTableType(TTableType type);

  // Open stands on the first record. Errors of the files raise EDatabaseError or EInOutError.
  void Open();
  void Close();
  bool Active() const { return handle_ != nullptr; }
  void SetActive(bool active) { active ? Open() : Close(); }
  // Changes whenever the table opens or closes: a field found while it stays the same is the
  // same object.
  std::uint64_t FieldsStamp() const { return fieldsStamp_; }

  void First();
  void Next();
  bool Eof() const { return record_ == nullptr; }
  // 0 at the end.
  int RecNo() const;
  int RecordCount() const;

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TApolloField& Fields(int index);
  // Without regard to letter case; EDatabaseError "Field 'X' not found ..." for a missing name.
  TApolloField& FieldByName(std::string_view name);
  // nullptr for a missing name.
  TApolloField* FindField(std::string_view name);

  // Seek in the index, as the engine seeks: a text shorter than the key matches the first key
  // that begins with it; with soft seek on, a miss stands on the next higher key (or the end);
  // off, a miss stands at the end. True when found.
  bool Seek(const TKeyValue& key);
  // Exact search by the key's values (texts and dates joined into one key, which must then
  // equal the whole index key but for trailing blanks), whatever soft seek says: true and on
  // the record when found, else false and at the end.
  bool FindKey(std::initializer_list<TKeyValue> values);

  // The table's file as the system names it (folder and file name).
  const rtl::AnsiString& FileName() const { return fileName_; }

 private:
  friend class TApolloField;
  void CheckInactive() const;
  void CheckActive() const;
  void Check(int status);
  void Moved();
  rtl::AnsiString InFolder(std::string_view name, const char* defaultExt) const;

  const SdeApi& api_;
  rtl::AnsiString databaseName_, tableName_, indexName_, fileName_;
  TTableType tableType_ = ttSXNTX;
  SdeTable* handle_ = nullptr;
  const unsigned char* record_ = nullptr;
  unsigned indexKeySize_ = 0;
  char indexKeyType_ = 0;
  std::vector<TApolloField> fields_;
  std::uint64_t fieldsStamp_ = 0;
  // Field names without regard to letter case: open addressing over their capitals.
  struct NameKey {
    std::uint64_t low = 0, high = 0;
    std::uint32_t length = 0;
    // False for a name longer than any field's (a field name has at most 11 bytes).
    static bool Of(std::string_view name, NameKey& key);
    std::uint64_t Hash() const;
  };
  struct NameSlot {
    NameKey key;
    int index = -1;  // -1: free
  };
  std::vector<NameSlot> nameSlots_;
  unsigned nameShift_ = 64;  // a hash's upper bits, shifted down by this, give the slot
  std::vector<std::unique_ptr<rtl::FileUseLock>> inUse_;
};

}  // namespace xbase
