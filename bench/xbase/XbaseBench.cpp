// Speed of the xBase components on a generated table of 1,000,000 records and 20 fields, each
// figure measured in the same run as its reference:
//   (a) walking every record through TApolloTable, against a minimal loop that reads the file
//       in large blocks and tests the deleted flag;
//   (b) reading every field of every record by name in its own kind, against pgdbf dumping
//       the same file to /dev/null;
//   (c) seeks per second on a three-level index.
// Usage: xbase_bench [folder for the generated files (default: a folder under /tmp)] [records]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/Text.h"
#include "platform/xbase/ApolloTable.h"
#include "platform/xbase/engine/NtxIndex.h"
#include "tools/xbasewriter/DbfWriter.h"
#include "tools/xbasewriter/NtxWriter.h"

// posix_spawnp hands this process's environment to pgdbf unchanged.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Wall time on the steady clock, so changes to the system clock do not bend the measurement. The
// time covers everything f does.
double Seconds(const std::function<void()>& f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The best of three runs.
double Best(const std::function<void()>& f) {
  // Each function passed to Best runs three times. That is why the lambdas reset their counters,
  // and why the printed counts come from the last run.
  double best = 1e30;
  for (int i = 0; i < 3; ++i) best = std::min(best, Seconds(f));
  return best;
}

// ru_maxrss is the peak resident size so far, and it never falls, so the second print shows the
// peak over the whole run up to that point.
long MaxRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

const std::vector<xbase::FieldDef>& Fields() {
  // This one list drives the writer, the expected-size check in main and the per-field reads in
  // (b). Its lengths add up to 246, so each record is 247 bytes with the flag byte.
  static const std::vector<xbase::FieldDef> fields = {
      {"CODE", 'C', 10},     {"NAME", 'C', 30},    {"ADDR", 'C', 40},    {"CITY", 'C', 20},
      {"GROUP", 'C', 4},     {"NOTE", 'C', 30},    {"ID", 'C', 8},       {"AMT1", 'N', 12, 2},
      {"AMT2", 'N', 12, 2},  {"AMT3", 'N', 12, 2}, {"AMT4", 'N', 14, 4}, {"QTY", 'N', 8, 0},
      {"RATE", 'N', 6, 3},   {"DISC", 'F', 10, 2}, {"DATEDOC", 'D', 8},  {"DATEDUE", 'D', 8},
      {"DATEPAY", 'D', 8},   {"PAID", 'L', 1},     {"POSTED", 'L', 1},   {"LINE", 'N', 4, 0},
  };
  return fields;
}

void WriteTable(const std::string& path, unsigned records) {
  const std::string names[] = {rtl::T("บริษัท ฟ้าใส จำกัด"), rtl::T("นายประเสริฐ ธนากร"), rtl::T("ร้านโชคดีพานิช"),
                               "NORTHWIND TRADING"};
  const std::string streets[] = {rtl::T("123 ถนนสุขุมวิท แขวงคลองเตย"), rtl::T("45/6 ซอยลาดพร้าว 101"), "9 Moo 4"};
  // The fixed seed gives the same contents on every run for a given record count.
  std::mt19937 random(42);
  xbase::DbfWriter w(path, Fields());
  std::vector<std::string> v(Fields().size());
  for (unsigned r = 1; r <= records; ++r) {
    char text[64];
    std::snprintf(text, sizeof text, "C%08u", r);
    v[0] = text;
    v[1] = names[r % 4];
    v[2] = streets[r % 3];
    v[3] = rtl::T("กรุงเทพฯ");
    v[4] = "A1" + std::to_string(r % 5);
    // NOTE is empty unless r is a multiple of 3.
    v[5] = r % 3 ? "" : "10%5%";
    std::snprintf(text, sizeof text, "I%06u", r % 50000);
    v[6] = text;
    // The amounts range from -20000.00 to 79999.99, in 12 characters with 2 decimals.
    for (int i = 0; i < 3; ++i) v[7 + i] = xbase::DbfWriter::NumberText((random() % 10000000) / 100.0 - 20000, 12, 2);
    // AMT4 ranges from 0 to 9999.9999. RATE below ranges from 0 to 19.999, which fits its 6
    // characters exactly.
    v[10] = xbase::DbfWriter::NumberText((random() % 100000000) / 10000.0, 14, 4);
    v[11] = std::to_string(random() % 1000);
    v[12] = xbase::DbfWriter::NumberText((random() % 20000) / 1000.0, 6, 3);
    // Every fourth record has an empty DISC. Because random() is called only on the other branch,
    // the later values also depend on this choice.
    v[13] = r % 4 ? xbase::DbfWriter::NumberText((random() % 100000) / 100.0, 10, 2) : "";
    for (int i = 0; i < 3; ++i) {
      // Years run from 1995 to 2004, months from 1 to 12 and days from 1 to 28, so every date is
      // valid. For example, r=1 and i=0 give 19960208.
      std::snprintf(text, sizeof text, "%04u%02u%02u", 1995 + (r + i) % 10, (r + i) % 12 + 1, (r * 7 + i) % 28 + 1);
      // Every fifth record has an empty DATEPAY.
      v[14 + i] = i == 2 && r % 5 == 0 ? "" : text;
    }
    v[17].assign(1, r % 2 ? 'T' : 'F');
    v[18].assign(1, r % 7 ? 'Y' : ' ');
    v[19] = std::to_string(r % 20 + 1);
    // The second argument is true for every 50th record: 20,000 of 1,000,000.
    w.Append(v, r % 50 == 0);
  }
}

// The reference walk: large blocks, one test of the delete flag per record.
unsigned long MinimalLoop(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  unsigned char head[32];
  // A file shorter than the header counts no live records.
  if (::read(fd, head, 32) != 32) return 0;
  // The dBASE header holds the record count at byte 4 and the header and record lengths at bytes 8
  // and 10, all little-endian.
  const unsigned headerLength = head[8] | (head[9] << 8), recordLength = head[10] | (head[11] << 8);
  // Byte 7 is widened before the 24-bit shift, so a high bit cannot land in the sign of an int.
  const unsigned long count = head[4] | (head[5] << 8) | (head[6] << 16) | (static_cast<unsigned long>(head[7]) << 24);
  ::lseek(fd, headerLength, SEEK_SET);
  std::vector<unsigned char> buffer(1 << 20);
  unsigned long live = 0, seen = 0;
  // carry holds the front of a record split across reads. For example, with 247-byte records,
  // 1,048,576 bytes hold 4245 records, and the remaining 61 bytes move to the front for the next
  // read.
  std::size_t carry = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data() + carry, buffer.size() - carry);
    // A read error ends the walk just as the end of the file does.
    if (n <= 0) break;
    const std::size_t have = carry + static_cast<std::size_t>(n);
    std::size_t at = 0;
    // Stopping at the header's count keeps the end-of-file byte from being counted as a record. A
    // record is live when its first byte is not '*'.
    for (; at + recordLength <= have && seen < count; at += recordLength, ++seen) live += buffer[at] != '*';
    carry = have - at;
    std::memmove(buffer.data(), buffer.data() + at, carry);
  }
  ::close(fd);
  return live;
}

double RunPgdbf(const std::string& path) {
  return Seconds([&] {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // pgdbf's standard output goes to /dev/null, while its standard error is left as it is.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("pgdbf"), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    // Waiting for the child makes the time cover the whole dump. If the spawn fails, only the
    // failed call is timed.
    if (posix_spawnp(&pid, "pgdbf", &actions, nullptr, argv, environ) == 0) waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
  });
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "/tmp/xbase-bench";
  const unsigned records = argc > 2 ? static_cast<unsigned>(std::stoul(argv[2])) : 1000000;
  std::filesystem::create_directories(folder);
  const std::string table = folder + "/BENCH.DBF", seekTable = folder + "/SEEKS.DBF", seekIndex = folder + "/SEEKS.NTX";
  // The 1 is the deleted-flag byte of each record.
  std::uintmax_t recordLength = 1;
  for (const auto& f : Fields()) recordLength += f.length;
  // The expected size is the 32-byte header, 32 bytes per field, a terminator byte, an end-of-file
  // byte and the records. For 1,000,000 records that is 674 + 247,000,000 = 247,000,674.
  const std::uintmax_t expected = 32 + 32 * Fields().size() + 1 + 1 + records * recordLength;
  std::error_code ec;
  // A missing file (which sets ec) or a size left by another record count makes the table be
  // written again.
  if (std::filesystem::file_size(table, ec) != expected) {
    std::printf("writing %u records to %s ...\n", records, table.c_str());
    WriteTable(table, records);
  }
  constexpr unsigned kSeekKeys = 100000;
  // The seek files are built only when the index is missing, so an existing SEEKS.DBF is kept next
  // to an existing index.
  if (!std::filesystem::exists(seekIndex)) {
    xbase::DbfWriter w(seekTable, {{"DOCNO", 'C', 10}});
    xbase::NtxWriter index({"DOCNO", 10});
    for (unsigned r = 1; r <= kSeekKeys; ++r) {
      char key[16];
      // The keys are the multiples of 3 from QU0000003 to QU0300000, and the record number given
      // to the index matches the order of appending.
      std::snprintf(key, sizeof key, "QU%07u", r * 3);
      w.Append({key}, r % 40 == 0);
      index.Add(key, r);
    }
    w.Finish();
    index.Write(seekIndex);
  }

  xbase::TApolloEnv env;
  env.SetDeleted(true);
  xbase::TApolloTable t(env);
  t.SetDatabaseName(folder);
  t.SetTableName("BENCH");
  t.Open();
  std::printf("table: %d records, %zu fields, %ju bytes; max RSS at open %ld KiB\n", t.RecordCount(), Fields().size(),
              std::filesystem::file_size(table), MaxRssKb());

  // (a)
  unsigned long minimal = 0, walked = 0;
  const double loopTime = Best([&] { minimal = MinimalLoop(table); });
  // walked ends as the number of records the table's navigation visits.
  const double walkTime = Best([&] {
    walked = 0;
    for (t.First(); !t.Eof(); t.Next()) ++walked;
  });
  std::printf("(a) walk: minimal loop %.3f s (%.1f M records/s, %lu live), TApolloTable %.3f s (%.1f M records/s, "
              "%lu live): ratio %.2f (target at most 2)\n",
              loopTime, records / loopTime / 1e6, minimal, walkTime, records / walkTime / 1e6, walked,
              walkTime / loopTime);

  // (b)
  std::vector<std::pair<std::string, char>> names;
  // The name strings are copied once, before the timing; FieldByName's lookup stays inside the
  // timed loop.
  for (const auto& f : Fields()) names.emplace_back(f.name, f.type);
  double sink = 0;
  std::size_t textBytes = 0;
  const double readTime = Best([&] {
    for (t.First(); !t.Eof(); t.Next())
      for (const auto& [name, type] : names) {
        xbase::TApolloField& f = t.FieldByName(name);
        switch (type) {
          case 'C': textBytes += f.AsString().size(); break;
          // The sums keep the reads from being dropped by the optimizer, and they are printed as
          // the checksum.
          case 'N': sink += static_cast<double>(f.AsCurrency().Scaled()); break;
          case 'F': sink += f.AsFloat(); break;
          case 'D': sink += f.AsDateTime(); break;
          case 'L': sink += f.AsBoolean(); break;
        }
      }
  });
  double pgdbfTime = 1e30;
  for (int i = 0; i < 3; ++i) pgdbfTime = std::min(pgdbfTime, RunPgdbf(table));
  // TApolloTable's rate is computed from walked, while pgdbf's rate is computed from records.
  std::printf("(b) every field by name in its kind: TApolloTable %.3f s (%.2f M records/s), pgdbf %.3f s (%.2f M "
              "records/s): pgdbf takes %.2f times as long (target at least 1) [checksum %.0f, %zu text bytes]\n",
              readTime, walked / readTime / 1e6, pgdbfTime, records / pgdbfTime / 1e6, pgdbfTime / readTime, sink,
              textBytes);
  std::printf("max RSS after the walks %ld KiB\n", MaxRssKb());

  // (c)
  xbase::TApolloTable s(env);
  s.SetDatabaseName(folder);
  s.SetTableName("SEEKS");
  s.SetIndexName("SEEKS");
  s.Open();
  const unsigned levels = xbase::NtxIndex(xbase::OpenFileSource(seekIndex, "SEEKS.NTX")).Depth();
  // The generator is not reseeded between the three runs, so each run seeks different keys.
  std::mt19937 random(1);
  constexpr int kSeeks = 300000;
  int found = 0;
  const double seekTime = Best([&] {
    found = 0;
    for (int i = 0; i < kSeeks; ++i) {
      char key[16];
      // The keys are drawn from QU0000000 to QU0299999, so about one in three is a stored key, and
      // QU0300000 is never sought.
      std::snprintf(key, sizeof key, "QU%07u", static_cast<unsigned>(random() % (kSeekKeys * 3)));
      found += s.Seek(key);
    }
  });
  std::printf("(c) seeks on a %u-level index of %u keys: %.0f seeks/s (%d of %d found)\n", levels, kSeekKeys,
              kSeeks / seekTime, found, kSeeks);
  return 0;
}
