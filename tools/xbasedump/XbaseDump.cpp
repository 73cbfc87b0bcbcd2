// xbasedump: prints dBase tables and Clipper indexes for checking real files by hand.
//
//   xbasedump TABLE.DBF                        the header, the field descriptors, every record
//   xbasedump INDEX.NTX                        the index header and its keys in index order
//   xbasedump TABLE.DBF INDEX.NTX [KEY...]     both, then where a seek for each KEY lands with
//                                              soft seek off and on (deleted records shown and
//                                              hidden)
// Texts are shown in UTF-8 from code page 874; other bytes below 0x20 as \xHH. Deleted
// records are marked [*]. An error is printed where it occurs and the dump goes on where it
// can; the exit status is then 1.
#include <cstdio>
#include <string>

#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text.h"
#include "platform/xbase/engine/NtxKey.h"
#include "platform/xbase/engine/Workarea.h"

namespace {

using namespace xbase;

// Set by every error printed: the dump then exits with 1.
bool failed = false;

// Sets failed, so the dump still goes on but ends with exit status 1.
void PrintError(const char* prefix, const rtl::Exception& e) {
  failed = true;
  std::printf("%serror: %s\n", prefix, e.Message().c_str());
}

// Escapes control bytes and DEL as \xHH and doubles each backslash before converting from code
// page 874. This keeps each value on one line, and an escape cannot be mistaken for a real
// backslash: byte 0x0D shows as \x0D.
std::string Shown(std::string_view bytes) {
  std::string safe;
  for (unsigned char c : bytes) {
    if (c < 0x20 || c == 0x7F || c == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      safe += c == '\\' ? "\\\\" : hex;
    } else {
      safe += static_cast<char>(c);
    }
  }
  std::string quoted(1, '"');
  quoted += rtl::ToUtf8(safe);
  quoted += '"';
  return quoted;
}

bool EndsWithNtx(const std::string& path) {
  return path.size() >= 4 && rtl::SameText(path.substr(path.size() - 4), ".NTX");
}

// Keeps the case of the extension's first letter: T.dbf gives T.dbt, while T.DBF or a name without
// a dot gives .DBT. DbfWriter names memo files by the same rule.
std::string MemoPath(const std::string& dbf) {
  const auto dot = dbf.find_last_of('.');
  const std::string stem = dot == std::string::npos ? dbf : dbf.substr(0, dot);
  return stem + (dot != std::string::npos && dbf[dot + 1] == 'd' ? ".dbt" : ".DBT");
}

void PrintTable(Workarea& area) {
  DbfTable& t = area.Table();
  // Prints the counted records beside the header's count, so a mismatch between them can be seen.
  std::printf("table %s: version 0x%02X, last update %04d-%02d-%02d, %u records (header says %u), header %u bytes, "
              "record %u bytes\n",
              t.Name().c_str(), t.Version(), t.UpdateYear(), t.UpdateMonth(), t.UpdateDay(), t.RecordCount(),
              t.HeaderRecordCount(), t.HeaderLength(), t.RecordLength());
  for (const DbfField& f : t.Fields())
    std::printf("  %-10s %c %5u %2u  @%u\n", f.name.c_str(), f.type, f.length, f.decimals, f.offset);
  // Deleted records must be visible in the listing. The global setting stays off afterwards until
  // PrintSeeks changes it.
  Settings().hideDeleted = false;
  try {
    for (area.GoTop(); !area.Eof(); area.Skip()) {
      std::printf("#%u%s:", area.RecNo(), area.Deleted() ? " [*]" : "");
      for (std::size_t i = 0; i < t.Fields().size(); ++i) {
        const DbfField& f = t.Fields()[i];
        // Reads the raw bytes at the field's offset in the record buffer, so values appear as
        // stored, padding included.
        const std::string_view raw(reinterpret_cast<const char*>(area.Record()) + f.offset, f.length);
        std::printf(" %s=", f.name.c_str());
        if (f.type == 'M') {
          try {
            const std::string memo = area.Memo(i);
            // Shows at most the first 40 bytes of a memo. A memo read error is printed in place
            // and the listing goes on.
            std::printf("(memo, %zu bytes) %s", memo.size(), Shown(memo.substr(0, 40)).c_str());
          } catch (const rtl::Exception& e) {
            failed = true;
            std::printf("(memo: %s)", e.Message().c_str());
          }
        } else {
          std::printf("%s", Shown(raw).c_str());
        }
      }
      std::printf("\n");
    }
  } catch (const rtl::Exception& e) {
    // An error while moving between records ends the listing; a memo error does not.
    PrintError("", e);
  }
}

// With numeric set, each key is also decoded to a number wherever NumericKeyValue accepts it.
void PrintIndex(NtxIndex& index, bool numeric) {
  const NtxHeader& h = index.Header();
  std::printf("index %s: signature %u, version %u, root %u, free list %u, item %u, key %u (decimals %u), "
              "%u keys a page (half %u), unique %d, descending %d\n  key expression %s, for %s\n",
              index.Name().c_str(), h.signature, h.version, h.root, h.freeList, h.itemSize, h.keySize, h.keyDecimals,
              h.maxItem, h.halfPage, h.unique, h.descending, Shown(h.expression).c_str(),
              Shown(h.forExpression).c_str());
  try {
    std::printf("  levels %u\n", index.Depth());
    unsigned long position = 0;
    // Positions count from 1 in index order and are not record numbers.
    for (index.First(); !index.AtEnd(); index.Next()) {
      std::printf("  pos %6lu  recno %7u  key %s", ++position, index.RecNo(), Shown(index.Key()).c_str());
      double value = 0;
      if (numeric && NumericKeyValue(index.Key(), value)) std::printf("  (%.*f)", h.keyDecimals, value);
      std::printf("\n");
    }
  } catch (const rtl::Exception& e) {
    PrintError("", e);
  }
}

// Runs four seeks per key: deleted records shown, then hidden, each with soft seek off and then
// on. The key is converted from UTF-8 to code page 874 first. The global settings keep the last
// combination afterwards.
void PrintSeeks(Workarea& area, const std::string& key) {
  for (bool hide : {false, true})
    for (bool soft : {false, true}) {
      Settings().hideDeleted = hide;
      Settings().softSeek = soft;
      try {
        const bool found = area.SeekText(rtl::FromUtf8(key));
        std::printf("seek %s soft seek %s, deleted %s: %s", Shown(key).c_str(), soft ? "on " : "off",
                    hide ? "hidden" : "shown ", found ? "found" : "not found");
        // After a seek the area is either at the end or on a record. That record's index key is
        // printed, which shows where a soft seek landed.
        if (area.Eof()) std::printf(", at the end\n");
        else std::printf(", record %u, key %s\n", area.RecNo(), Shown(area.Index()->Key()).c_str());
      } catch (const rtl::Exception& e) {
        PrintError(("seek " + Shown(key) + ": ").c_str(), e);
      }
    }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s TABLE.DBF | INDEX.NTX | TABLE.DBF INDEX.NTX [KEY...]\n", argv[0]);
    return 2;
  }
  try {
    const std::string first = argv[1];
    // A path ending in .NTX, in any case, is dumped alone as an index. Any other path is opened as
    // a table.
    if (EndsWithNtx(first)) {
      NtxIndex index(OpenFileSource(first, first));
      PrintIndex(index, false);
      return failed ? 1 : 0;
    }
    const std::string memo = MemoPath(first);
    // The memo file is not opened here. The Workarea receives a factory that opens the path chosen
    // by MemoPath.
    Workarea area(std::make_unique<DbfTable>(OpenFileSource(first, first)),
                  [memo] { return OpenFileSource(memo, memo); });
    PrintTable(area);
    if (argc < 3) return failed ? 1 : 0;
    const std::string ntx = argv[2];
    // The index is opened twice: one copy is walked for the listing and the other belongs to the
    // area for seeks. This way the listing does not move the area's position.
    NtxIndex listing(OpenFileSource(ntx, ntx));
    area.SetIndex(std::make_unique<NtxIndex>(OpenFileSource(ntx, ntx)));
    PrintIndex(listing, area.IndexKeyKind() == KeyKind::Numeric);
    for (int i = 3; i < argc; ++i) PrintSeeks(area, argv[i]);
  } catch (const rtl::Exception& e) {
    std::fprintf(stderr, "error: %s\n", e.Message().c_str());
    return 1;
  }
  // Errors printed along the way only set failed. An error thrown out of these steps ends the dump
  // at once.
  return failed ? 1 : 0;
}
