// libFuzzer target for the table, memo and index readers. The first byte picks the reader:
//   0: the rest is a table (.DBF), every record visited and every field parsed;
//   1: a 4-byte length, a table of that length, then its memo file (.DBT); every memo read;
//   2: the rest is an index (.NTX) over a small table made here; walks and seeks.
// The readers may raise the platform's errors; anything else (a crash, a hang, a read
// outside the data, another exception) is a finding.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/xbase/FieldValues.h"
#include "platform/xbase/engine/Workarea.h"

namespace {

using namespace xbase;

void ParseFields(Workarea& area) {
  const auto& fields = area.Table().Fields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const DbfField& f = fields[i];
    const std::string_view raw(reinterpret_cast<const char*>(area.Record()) + f.offset, f.length);
    rtl::Currency c;
    double d;
    int n;
    rtl::TDateTime t;
    bool b;
    switch (f.type) {
      case 'N': case 'F':
        NumericCurrency(raw, c);
        NumericDouble(raw, d);
        NumericInteger(raw, n);
        break;
      case 'D': DateValue(raw, t); break;
      case 'L': LogicalValue(raw, b); break;
      case 'M': area.Memo(i); break;
      default: CharacterText(raw); break;
    }
  }
}

void Walk(Workarea& area, bool hide) {
  Settings().hideDeleted = hide;
  int steps = 0;
  for (area.GoTop(); !area.Eof() && steps < 100000; area.Skip(), ++steps) ParseFields(area);
}

void FuzzTable(std::string_view dbf, std::string_view dbt) {
  const std::string memo(dbt);
  auto table = std::make_unique<DbfTable>(OpenMemorySource(dbf, "FUZZ.DBF"));
  Workarea area(std::move(table), [memo] { return OpenMemorySource(memo, "FUZZ.DBT"); });
  for (bool hide : {false, true}) {
    try {
      Walk(area, hide);
    } catch (const rtl::Exception&) {
    }
  }
}

std::string SmallTable() {
  // CODE C(8), BAL N(12,2), OPENED D: 12 records, every third deleted.
  std::string t(32 + 3 * 32 + 1, '\0');
  t[0] = 0x03;
  const unsigned records = 12, recordLength = 1 + 8 + 12 + 8;
  t[4] = static_cast<char>(records);
  t[8] = static_cast<char>(t.size() & 0xFF);
  t[9] = static_cast<char>(t.size() >> 8);
  t[10] = static_cast<char>(recordLength);
  const struct { const char* name; char type; int length, decimals; } fields[] = {
      {"CODE", 'C', 8, 0}, {"BAL", 'N', 12, 2}, {"OPENED", 'D', 8, 0}};
  for (int i = 0; i < 3; ++i) {
    char* d = &t[32 + 32 * i];
    std::memcpy(d, fields[i].name, std::strlen(fields[i].name));
    d[11] = fields[i].type;
    d[16] = static_cast<char>(fields[i].length);
    d[17] = static_cast<char>(fields[i].decimals);
  }
  t.back() = 0x0D;
  for (unsigned r = 1; r <= records; ++r) {
    char rec[64];
    std::snprintf(rec, sizeof rec, "%cK%04u   %12.2f1999%02u%02u", r % 3 == 0 ? '*' : ' ', r * 7, r * 10.5 - 40,
                  r, r + 1);
    t.append(rec, recordLength);
  }
  t += '\x1A';
  return t;
}

void FuzzIndex(std::string_view ntx) {
  static const std::string table = SmallTable();
  {
    NtxIndex index(OpenMemorySource(ntx, "FUZZ.NTX"));
    try {
      index.Depth();
    } catch (const rtl::Exception&) {
    }
    try {
      int steps = 0;
      for (index.First(); !index.AtEnd() && steps < 100000; index.Next(), ++steps) index.Key();
    } catch (const rtl::Exception&) {
    }
  }
  Workarea area(std::make_unique<DbfTable>(OpenMemorySource(table, "SMALL.DBF")),
                [] { return OpenMemorySource("", "SMALL.DBT"); });
  area.SetIndex(std::make_unique<NtxIndex>(OpenMemorySource(ntx, "FUZZ.NTX")));
  for (bool hide : {false, true}) {
    try {
      Walk(area, hide);
    } catch (const rtl::Exception&) {
    }
    for (bool soft : {false, true}) {
      Settings().softSeek = soft;
      for (const char* key : {"", "K0", "K0049", "K0084   ", "ZZZ", "19990304"}) {
        try {
          area.SeekText(key);
          for (int i = 0; i < 3 && !area.Eof(); ++i) area.Skip();
        } catch (const rtl::Exception&) {
        }
      }
      for (double value : {-10.0, 0.0, 23.0, 1e300}) {
        try {
          area.SeekNumber(value);
        } catch (const rtl::Exception&) {
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 3) {
      case 0:
        FuzzTable(rest, "");
        break;
      case 1: {
        if (rest.size() < 4) return 0;
        std::uint32_t n;
        std::memcpy(&n, rest.data(), 4);
        const std::string_view files = rest.substr(4);
        n = static_cast<std::uint32_t>(std::min<std::size_t>(n, files.size()));
        FuzzTable(files.substr(0, n), files.substr(n));
        break;
      }
      default:
        FuzzIndex(rest);
        break;
    }
  } catch (const rtl::Exception&) {
  }
  return 0;
}
