// The engine library's one exported entry point and the calls behind it.
#include <cstring>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/xbase/SdeApi.h"
#include "platform/xbase/engine/Workarea.h"

// Handle given to the callers of Open. memo holds the text of the last Memo call on this table, so
// the pointer handed out by Memo stays valid until the next Memo call on this table or until
// Close.
struct SdeTable {
  explicit SdeTable(std::unique_ptr<xbase::DbfTable> table, xbase::Workarea::MemoOpener opener)
      : area(std::move(table), std::move(opener)) {}
  xbase::Workarea area;
  std::string memo;
};

namespace {

// What the last failing call left for LastError: the message, the SDE_* kind and, for input/output
// errors, the error code. A successful call leaves it as it was, so it may describe an older
// failure.
struct LastFailure {
  std::string text;
  int kind = SDE_OK;
  int ioCode = 0;
};
// Not thread_local: the programs call the engine from one thread, and the dynamic TLS of a
// library loaded at run time trips the leak checker at exit.
LastFailure lastFailure;

// Runs f and turns any exception into a status. It returns SDE_OK when f returns normally, and
// otherwise the kind recorded in lastFailure. The clauses are tried in order, so the first one
// that matches the exception decides its kind. Anything that is not an rtl or std exception passes
// through.
template <typename F>
int Guarded(F&& f) {
  try {
    f();
    return SDE_OK;
  } catch (const rtl::EInOutError& e) {
    lastFailure = {e.Message(), SDE_INOUT_ERROR, e.ErrorCode()};
  } catch (const rtl::EConvertError& e) {
    lastFailure = {e.Message(), SDE_CONVERT_ERROR, 0};
  } catch (const rtl::Exception& e) {
    lastFailure = {e.Message(), SDE_DATABASE_ERROR, 0};
  } catch (const std::bad_alloc&) {
    lastFailure = {"Out of memory", SDE_DATABASE_ERROR, 0};
  } catch (const std::exception& e) {
    lastFailure = {e.what(), SDE_DATABASE_ERROR, 0};
  }
  return lastFailure.kind;
}

// Either out pointer may be null. The returned text belongs to lastFailure and is replaced by the
// next failure.
const char* LastError(int* kind, int* ioCode) {
  if (kind) *kind = lastFailure.kind;
  if (ioCode) *ioCode = lastFailure.ioCode;
  return lastFailure.text.c_str();
}

void SetSoftSeek(int on) { xbase::Settings().softSeek = on != 0; }
int SoftSeek() { return xbase::Settings().softSeek; }
void SetHideDeleted(int on) { xbase::Settings().hideDeleted = on != 0; }
int HideDeleted() { return xbase::Settings().hideDeleted; }

// Returns nullptr when the table cannot be opened, and LastError then gives the reason. The memo
// file is not opened here. The lambda keeps copies of its host path and name, with null taken as
// "", and runs only on the first memo read.
SdeTable* Open(const char* dbfHostPath, const char* dbfName, const char* dbtHostPath, const char* dbtName) {
  SdeTable* result = nullptr;
  Guarded([&] {
    auto table = std::make_unique<xbase::DbfTable>(xbase::OpenFileSource(dbfHostPath, dbfName));
    std::string dbtHost = dbtHostPath ? dbtHostPath : "", dbt = dbtName ? dbtName : "";
    result = new SdeTable(std::move(table), [dbtHost, dbt] { return xbase::OpenFileSource(dbtHost, dbt); });
  });
  return result;
}

int OpenIndex(SdeTable* t, const char* ntxHostPath, const char* ntxName) {
  return Guarded([&] { t->area.SetIndex(std::make_unique<xbase::NtxIndex>(xbase::OpenFileSource(ntxHostPath, ntxName))); });
}

void Close(SdeTable* t) { delete t; }

// Not guarded: t must be a live handle from Open. The same holds for the other unguarded calls
// below.
int FieldCount(SdeTable* t) { return static_cast<int>(t->area.Table().Fields().size()); }

int FieldInfo(SdeTable* t, int index, SdeFieldInfo* info) {
  return Guarded([&] {
    const xbase::DbfField& f = t->area.Table().Fields().at(static_cast<std::size_t>(index));
    std::memset(info, 0, sizeof *info);
    std::strncpy(info->name, f.name.c_str(), sizeof info->name - 1);
    info->type = f.type;
    info->length = f.length;
    info->decimals = f.decimals;
    info->offset = f.offset;
  });
}

unsigned RecordLength(SdeTable* t) { return t->area.Table().RecordLength(); }
unsigned RecordCount(SdeTable* t) { return t->area.Table().RecordCount(); }
int GoTop(SdeTable* t) { return Guarded([&] { t->area.GoTop(); }); }
int Skip(SdeTable* t) { return Guarded([&] { t->area.Skip(); }); }
// The current record's raw bytes, or nullptr at the end of the table.
const unsigned char* Record(SdeTable* t) { return t->area.Record(); }
unsigned RecNo(SdeTable* t) { return t->area.RecNo(); }

// length bytes of key are taken, so key needs no terminating zero. *found is written only when the
// seek raises nothing.
int SeekText(SdeTable* t, const char* key, size_t length, int* found) {
  return Guarded([&] { *found = t->area.SeekText(std::string_view(key, length)); });
}

int SeekNumber(SdeTable* t, double key, int* found) {
  return Guarded([&] { *found = t->area.SeekNumber(key); });
}

int IndexInfo(SdeTable* t, SdeIndexInfo* info) {
  return Guarded([&] {
    const xbase::NtxIndex* index = t->area.Index();
    if (!index) throw rtl::EDatabaseError(t->area.Table().Name() + " has no index");
    const xbase::NtxHeader& h = index->Header();
    std::memset(info, 0, sizeof *info);
    std::strncpy(info->expression, h.expression.c_str(), sizeof info->expression - 1);
    std::strncpy(info->forExpression, h.forExpression.c_str(), sizeof info->forExpression - 1);
    info->keySize = h.keySize;
    info->keyDecimals = h.keyDecimals;
    info->unique = h.unique;
    info->descending = h.descending;
    const xbase::KeyKind kind = t->area.IndexKeyKind();
    // 'C' also covers expressions that name no field of the table.
    info->keyType = kind == xbase::KeyKind::Numeric ? 'N' : kind == xbase::KeyKind::Date ? 'D' : 'C';
  });
}

// The pointer stored in *data points into t->memo and is overwritten by the next Memo call on the
// same table.
int Memo(SdeTable* t, int field, const char** data, size_t* length) {
  return Guarded([&] {
    t->memo = t->area.Memo(static_cast<std::size_t>(field));
    *data = t->memo.data();
    *length = t->memo.size();
  });
}

void FailNthReadForTesting(long n) { xbase::FailNthReadForTesting(n); }
long ReadsLeftForTesting() { return xbase::ReadsLeftForTesting(); }

// Aggregate initialisation, so the entries must follow the order of SdeApi's fields.
constexpr SdeApi kApi = {
    SDE_API_VERSION, LastError, SetSoftSeek, SoftSeek, SetHideDeleted, HideDeleted, Open, OpenIndex, Close,
    FieldCount, FieldInfo, RecordLength, RecordCount, GoTop, Skip, Record, RecNo, SeekText, SeekNumber,
    IndexInfo, Memo, FailNthReadForTesting, ReadsLeftForTesting,
};

}  // namespace

// The library's only exported symbol. The table it returns has static storage and lives as long as
// the library stays loaded.
extern "C" __attribute__((visibility("default"))) const SdeApi* SdeGetApi(void) { return &kApi; }
