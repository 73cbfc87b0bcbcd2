// Full transfers of large synthetic companies, as a user runs them: the window shown, the start
// button clicked, the completion box answered with Enter; then the same run without a window,
// as a program that drives the run itself (tests/transfer/RecordingRun.h). Each is measured
// beside the best case of the same company in the same run (BestCaseConverter.h: the DOS
// tables copied into SQLite by hand). For each size (sales lines, default 100,000 and
// 1,000,000) one process builds the company and a fresh process makes each conversion into a
// new target, so that the peak resident memory reported is the conversion's alone. At the end,
// how the cost of a record grows with the size.
//
//   transfer_bench [SALESLINES...]
//
// With ORV_BENCH_KEEP set to a folder, each run's converted database is kept there as
// DATA2002-<lines>-<window|nowindow>.MDB, to compare runs of two builds row by row.
#include <unistd.h>

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/transfer/BestCaseConverter.h"
#include "bench/transfer/ChildProcess.h"
#include "bench/transfer/CompanyRecords.h"
#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/HostPath.h"
#include "platform/vcl/UserInput.h"
#include "tests/transfer/RecordingRun.h"
#include "tests/transfer/ShownTransferWindow.h"
#include "tools/bigcompany/BigCompany.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using benchchild::InChild;
using benchcompany::Company;
using benchcompany::CompanyFolder;
using benchcompany::CountRecords;

namespace {

struct Step {
  std::string table;
  Clock::time_point start;
};

// Times each table of the run: the window names the table it converts in Label4 and repaints
// it before it starts.
class TableClock : public QObject {
 public:
  explicit TableClock(vcl::TLabel& label) : label_(label) { label.Widget()->installEventFilter(this); }
  std::vector<Step> steps;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      const std::string caption = rtl::ToUtf8(label_.Caption());
      if (steps.empty() || steps.back().table != caption) steps.push_back({caption, Clock::now()});
    }
    return false;
  }

 private:
  vcl::TLabel& label_;
};

// The run without a window, timing its tables by the step names it shows at once.
class TimedRun : public RecordingTransferRun {
 public:
  std::vector<Step> steps;

 protected:
  void ShowStatus(const rtl::AnsiString& text, bool repaint) override {
    RecordingTransferRun::ShowStatus(text, repaint);
    const std::string caption = rtl::ToUtf8(text);
    if (repaint && (steps.empty() || steps.back().table != caption)) steps.push_back({caption, Clock::now()});
  }
};

// Prints the run's figures; answers its seconds.
double Report(const Company& company, const std::vector<Step>& steps, Clock::time_point start, Clock::time_point end) {
  const double seconds = std::chrono::duration<double>(end - start).count();
  std::printf("    whole run: %llu DOS records in %.2f s = %.0f records/s\n",
              static_cast<unsigned long long>(company.records), seconds, company.records / seconds);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].table != "SALETR") continue;
    const Clock::time_point next = i + 1 < steps.size() ? steps[i + 1].start : end;
    const double s = std::chrono::duration<double>(next - steps[i].start).count();
    std::printf("    SALETR (largest): %u records in %.2f s = %.0f records/s\n", company.saleLines, s,
                company.saleLines / s);
  }
  // The slowest steps, to see where the run's time goes.
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Clock::time_point next = i + 1 < steps.size() ? steps[i + 1].start : end;
    const double s = std::chrono::duration<double>(next - steps[i].start).count();
    if (s >= 0.05 * seconds)
      std::printf("      step %-10s %.2f s\n", steps[i].table.empty() ? "(after)" : steps[i].table.c_str(), s);
  }
  return seconds;
}

// Each conversion sets its seconds; 0 where it failed.
int RunBestCase(const std::string& out, double& seconds) {
  const Company company = CountRecords(out);
  const fs::path target = fs::path(out) / "BESTCASE.db";
  const Clock::time_point start = Clock::now();
  const bestcase::Converted converted = bestcase::ConvertDosTables(CompanyFolder(out), target);
  const Clock::time_point end = Clock::now();
  fs::remove(target);
  if (converted.records != company.records) {
    std::fprintf(stderr, "the best case read %llu records of %llu\n", static_cast<unsigned long long>(converted.records),
                 static_cast<unsigned long long>(company.records));
    return 1;
  }
  seconds = std::chrono::duration<double>(end - start).count();
  std::printf("  best case (DBF to SQLite by hand: fields by name, exact currency, one transaction):\n");
  std::printf("    reference: %llu DOS records in %.2f s = %.0f records/s (%llu rows of %d tables written)\n",
              static_cast<unsigned long long>(company.records), seconds, company.records / seconds,
              static_cast<unsigned long long>(converted.rows), converted.tables);
  return 0;
}

int RunThroughTheWindow(const std::string& out, double& seconds) {
  rtl::SetDriveRoot('C', out);
  fs::current_path(out);  // MAP.mdb lies in the working folder
  const Company company = CountRecords(out);

  ShownTransferWindow window;
  vcl::ScriptedModal& modal = window.modal;
  TableClock tables(*window.tranfrm.Label4);

  modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
  const Clock::time_point start = Clock::now();
  vcl::Click(*window.tranfrm.Button1);
  const Clock::time_point end = Clock::now();

  if (modal.ShownWindows().size() != 1 || modal.ShownWindows()[0].text != rtl::T("โอนย้ายข้อมูลเรียบร้อย")) {
    for (const auto& shown : modal.ShownWindows()) std::fprintf(stderr, "box: %s\n", rtl::ToUtf8(shown.text).c_str());
    std::fprintf(stderr, "the run did not end with its completion box\n");
    return 1;
  }
  std::printf("  through the window:\n");
  seconds = Report(company, tables.steps, start, end);
  return 0;
}

int RunWithoutAWindow(const std::string& out, double& seconds) {
  rtl::SetDriveRoot('C', out);
  fs::current_path(out);
  const Company company = CountRecords(out);

  TimedRun run;
  const Clock::time_point start = Clock::now();
  run.Run();
  const Clock::time_point end = Clock::now();

  if (run.messages != std::vector<rtl::AnsiString>{rtl::T("โอนย้ายข้อมูลเรียบร้อย")}) {
    for (const auto& text : run.messages) std::fprintf(stderr, "message: %s\n", rtl::ToUtf8(text).c_str());
    std::fprintf(stderr, "the run did not end with its completion message\n");
    return 1;
  }
  std::printf("  without a window:\n");
  seconds = Report(company, run.steps, start, end);
  return 0;
}

using Conversion = int (*)(const std::string& out, double& seconds);

struct Measured {
  const char* name;
  Conversion convert;
  double seconds = 0;  // 0: failed
  long peakKiB = 0;
};

struct SizeFigures {
  long lines = 0;
  std::uint64_t records = 0;
  std::vector<Measured> runs;  // the best case first
};

double MicrosecondsARecord(const SizeFigures& f, const Measured& m) { return 1e6 * m.seconds / f.records; }

void PrintBesideTheBestCase(const SizeFigures& f) {
  std::printf("  %ld sales lines, %llu DOS records, beside the best case:\n", f.lines,
              static_cast<unsigned long long>(f.records));
  const Measured& best = f.runs.front();
  for (const Measured& m : f.runs) {
    if (m.seconds <= 0) {
      std::printf("    %-20s failed\n", m.name);
      continue;
    }
    std::printf("    %-20s %8.0f records/s %7.2f µs a record, peak %6.1f MiB", m.name, f.records / m.seconds,
                MicrosecondsARecord(f, m), m.peakKiB / 1024.0);
    if (&m != &best && best.seconds > 0) std::printf(", transfer/reference %.3f", best.seconds / m.seconds);
    std::printf("\n");
  }
}

// The cost of a record at each larger size against the first size.
void PrintGrowth(const std::vector<SizeFigures>& sizes) {
  for (std::size_t k = 1; k < sizes.size(); ++k) {
    std::printf("per-record cost at %ld sales lines / at %ld:", sizes[k].lines, sizes[0].lines);
    for (std::size_t r = 0; r < sizes[k].runs.size(); ++r) {
      const Measured &large = sizes[k].runs[r], &small = sizes[0].runs[r];
      if (large.seconds > 0 && small.seconds > 0)
        std::printf("%s %s %.2f", r == 0 ? "" : ",", large.name,
                    MicrosecondsARecord(sizes[k], large) / MicrosecondsARecord(sizes[0], small));
      else
        std::printf("%s %s failed", r == 0 ? "" : ",", large.name);
    }
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
  if (sizes.empty()) sizes = {100000, 1000000};

  int failures = 0;
  std::vector<SizeFigures> figures;
  for (long lines : sizes) {
    const bigcompany::CompanySize size = bigcompany::SizeForSalesLines(lines);
    char pattern[] = "/tmp/orv_transfer_bench_XXXXXX";
    const std::string out = ::mkdtemp(pattern);
    std::printf("company of %ld sales lines, %ld documents, %ld items\n", size.salesLines, size.documents,
                size.items);
    const auto built = Clock::now();
    if (InChild([&](double&) { bigcompany::BuildBigCompany(ORV_SOURCE_DIR "/sample", out, size); return 0; }, nullptr,
                nullptr) != 0) {
      ++failures;
    } else {
      std::printf("  built in %.1f s\n", std::chrono::duration<double>(Clock::now() - built).count());
      SizeFigures f;
      f.lines = lines;
      f.records = CountRecords(out).records;
      f.runs = {{"best case", RunBestCase}, {"through the window", RunThroughTheWindow},
                {"without a window", RunWithoutAWindow}};
      for (Measured& m : f.runs) {
        if (InChild([&](double& seconds) { return m.convert(out, seconds); }, &m.peakKiB, &m.seconds) != 0) ++failures;
        std::printf("    peak resident memory of the run: %.1f MiB\n", m.peakKiB / 1024.0);
        if (m.convert == RunBestCase) continue;
        const fs::path target = fs::path(out) / "ORVWIN" / "DATA2002.MDB";
        if (const char* keep = std::getenv("ORV_BENCH_KEEP")) {
          const char* how = m.convert == RunThroughTheWindow ? "window" : "nowindow";
          fs::copy_file(target, fs::path(keep) / ("DATA2002-" + std::to_string(lines) + "-" + how + ".MDB"),
                        fs::copy_options::overwrite_existing);
        }
        // The next run makes its target afresh from the template.
        fs::remove(target);
      }
      PrintBesideTheBestCase(f);
      figures.push_back(std::move(f));
    }
    fs::remove_all(out);
  }
  PrintGrowth(figures);
  return failures == 0 ? 0 : 1;
}
