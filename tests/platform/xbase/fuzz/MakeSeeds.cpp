// Writes the fuzzer's first inputs with the project's own writer: a table, a table with its
// memo file, and indexes of one, two and three levels, each prefixed by the reader's byte.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/xbase/engine/NtxKey.h"
#include "tools/xbasewriter/DbfWriter.h"
#include "tools/xbasewriter/NtxWriter.h"

namespace {

// Returns the file's whole contents, read in 4096-byte pieces. If the file cannot be opened, it
// returns an empty string.
std::string Slurp(const std::string& path) {
  std::string s;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

// Writes the bytes in binary mode, so no line ends are changed.
void Put(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
  // Takes a scratch folder for the writer's files and a corpus folder for the seeds, and exits
  // with 2 on any other number of arguments.
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s scratch-folder corpus-folder\n", argv[0]);
    return 2;
  }
  const std::string tmp = argv[1], out = argv[2];
  using namespace xbase;
  {
    DbfWriter w(tmp + "/T.DBF", {{"CODE", 'C', 8}, {"NAME", 'C', 12}, {"BAL", 'N', 12, 2}, {"OPENED", 'D', 8},
                                 {"ACTIVE", 'L', 1}});
    // Six records: the third has a blank date, the fourth is deleted, and ACTIVE alternates F and
    // T.
    for (int i = 0; i < 6; ++i)
      w.Append({"K" + std::to_string(1000 + i), "\xB9\xD2\xC2 " + std::to_string(i),
                DbfWriter::NumberText(i * 12.5 - 20, 12, 2), i == 2 ? "" : "1999010" + std::to_string(i + 1),
                i % 2 ? "T" : "F"},
               i == 3);
  }
  // The leading byte 0 makes the fuzzer read the rest as a table alone.
  Put(out + "/table", std::string(1, '\0') + Slurp(tmp + "/T.DBF"));
  {
    DbfWriter w(tmp + "/M.DBF", {{"NID", 'C', 4}, {"BODY", 'M', 10}});
    w.Append({"N1", "short"});
    w.Append({"N2", ""});
    w.Append({"N3", std::string(600, 'x')});
  }
  const std::string dbf = Slurp(tmp + "/M.DBF");
  // Byte 1 selects the table with its memo file. It is followed by the table's length as 4 bytes
  // in this machine's byte order, which the fuzzer copies back with memcpy.
  std::string memo(1, '\1');
  const auto n = static_cast<std::uint32_t>(dbf.size());
  memo.append(reinterpret_cast<const char*>(&n), 4);
  Put(out + "/memo", memo + dbf + Slurp(tmp + "/M.DBT"));
  for (unsigned keys : {5u, 40u, 120u}) {
    // Indexes of 40 and 120 keys use the last setting 4 so that they grow more levels, while 5
    // keys use 0.
    NtxWriter w({"CODE", 8, 0, false, false, keys >= 40 ? 4u : 0u});
    for (unsigned i = 1; i <= keys; ++i) {
      char key[16];
      // The codes repeat every 100 keys. For example, i = 15 gives 105 % 100, that is "K0005".
      // Record numbers run 1 to 12, the size of the fuzzer's small table.
      std::snprintf(key, sizeof key, "K%04u", (i * 7) % 100);
      w.Add(key, (i % 12) + 1);
    }
    w.Write(tmp + "/I.NTX");
    Put(out + "/index" + std::to_string(keys), std::string(1, '\2') + Slurp(tmp + "/I.NTX"));
  }
  NtxWriter numeric({"BAL", 12, 2});
  // The keys are i * 10.5 - 40, the same BAL values that the fuzzer's small table gives record i.
  for (unsigned i = 1; i <= 12; ++i) numeric.Add(NumericKey(i * 10.5 - 40, 12, 2), i);
  numeric.Write(tmp + "/N.NTX");
  Put(out + "/index-numeric", std::string(1, '\2') + Slurp(tmp + "/N.NTX"));
  return 0;
}
