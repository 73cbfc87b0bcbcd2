#pragma once
// The engine library's interface: plain C, so that the library can be loaded by name at run
// time. The library exports one function, SdeGetApi, which gives this table of calls.
// Calls that can fail return 0 on success (or a null table), and the text of the failure
// is then kept for LastError on the same thread.
#include <stddef.h>

extern "C" {

#define SDE_API_VERSION 1
#define SDE_ENTRY_POINT "SdeGetApi"

struct SdeTable;

enum SdeErrorKind { SDE_OK = 0, SDE_DATABASE_ERROR = 1, SDE_INOUT_ERROR = 2, SDE_CONVERT_ERROR = 3 };

struct SdeFieldInfo {
  char name[12];
  char type;
  unsigned length;
  unsigned decimals;
  unsigned offset;
};

struct SdeIndexInfo {
  char expression[257];
  char forExpression[257];
  unsigned keySize;
  unsigned keyDecimals;
  int unique;
  int descending;
  char keyType;  // 'C', 'N' or 'D'
};

struct SdeApi {
  int version;
  // The last failure's text on this thread; kind and the input/output code when not null.
  const char* (*LastError)(int* kind, int* ioCode);

  void (*SetSoftSeek)(int on);
  int (*SoftSeek)(void);
  void (*SetHideDeleted)(int on);
  int (*HideDeleted)(void);

  // Host paths open the files; names are the system's own texts, used in every error text.
  SdeTable* (*Open)(const char* dbfHostPath, const char* dbfName, const char* dbtHostPath, const char* dbtName);
  int (*OpenIndex)(SdeTable* table, const char* ntxHostPath, const char* ntxName);
  void (*Close)(SdeTable* table);

  int (*FieldCount)(SdeTable* table);
  int (*FieldInfo)(SdeTable* table, int index, SdeFieldInfo* info);
  unsigned (*RecordLength)(SdeTable* table);
  unsigned (*RecordCount)(SdeTable* table);

  int (*GoTop)(SdeTable* table);
  int (*Skip)(SdeTable* table);
  // The current record's bytes (delete flag first), null at the end; valid until the next move.
  const unsigned char* (*Record)(SdeTable* table);
  unsigned (*RecNo)(SdeTable* table);

  int (*SeekText)(SdeTable* table, const char* key, size_t length, int* found);
  int (*SeekNumber)(SdeTable* table, double key, int* found);
  int (*IndexInfo)(SdeTable* table, SdeIndexInfo* info);

  // The memo text of a field of the current record; valid until the next call on the table.
  int (*Memo)(SdeTable* table, int field, const char** data, size_t* length);

  // Tests: the Nth file read from now fails; the reads still to come before it.
  void (*FailNthReadForTesting)(long n);
  long (*ReadsLeftForTesting)(void);
};

typedef const SdeApi* (*SdeGetApiFunction)(void);
}
