// Full transfers of large synthetic companies, as a user runs them: the window shown, the start
// button clicked, the completion box answered with Enter; then the same run without a window,
// as a program that drives the run itself (tests/transfer/RecordingRun.h). For each size (sales
// lines, default 100,000 and 1,000,000) one process builds the company and a fresh process runs
// each transfer into a new target, so that the peak resident memory reported is the run's alone.
//
//   transfer_bench [SALESLINES...]
//
// With ORV_BENCH_KEEP set to a folder, each run's converted database is kept there as
// DATA2002-<lines>-<window|nowindow>.MDB, to compare runs of two builds row by row.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/HostPath.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ModalSeam.h"
#include "platform/vcl/UserInput.h"
#include "tests/transfer/RecordingRun.h"
#include "tools/bigcompany/BigCompany.h"
#include "transfer/DIRUN.h"
#include "transfer/Tran.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The record count of a .DBF header.
std::uint32_t RecordCount(const fs::path& dbf) {
  std::ifstream in(dbf, std::ios::binary);
  unsigned char header[8] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  return header[4] | header[5] << 8 | header[6] << 16 | std::uint32_t(header[7]) << 24;
}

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

struct Company {
  std::uint64_t records = 0;
  std::uint32_t saleLines = 0;
};

Company CountRecords(const std::string& out) {
  const fs::path company = fs::path(out) / "ORV45C" / "DATASMPL";
  Company c;
  for (const auto& entry : fs::directory_iterator(company))
    if (entry.path().extension() == ".DBF") c.records += RecordCount(entry.path());
  c.saleLines = RecordCount(company / "SALETR.DBF");
  return c;
}

void Report(const Company& company, const std::vector<Step>& steps, Clock::time_point start, Clock::time_point end) {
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
}

int RunThroughTheWindow(const std::string& out) {
  rtl::SetDriveRoot('C', out);
  fs::current_path(out);  // MAP.mdb lies in the working folder
  const Company company = CountRecords(out);

  vcl::Application->Initialize();
  vcl::ScriptedModal modal;
  TTRANFRM tranfrm(nullptr);
  TRANFRM = &tranfrm;
  tranfrm.LoadDescription();
  TDIRFRM dirfrm(nullptr);
  DIRFRM = &dirfrm;
  dirfrm.LoadDescription();
  tranfrm.Show();
  vcl::Application->ProcessMessages();
  TableClock tables(*tranfrm.Label4);

  modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
  const Clock::time_point start = Clock::now();
  vcl::Click(*tranfrm.Button1);
  const Clock::time_point end = Clock::now();
  DIRFRM = nullptr;
  TRANFRM = nullptr;

  if (modal.ShownWindows().size() != 1 || modal.ShownWindows()[0].text != rtl::T("โอนย้ายข้อมูลเรียบร้อย")) {
    for (const auto& shown : modal.ShownWindows()) std::fprintf(stderr, "box: %s\n", rtl::ToUtf8(shown.text).c_str());
    std::fprintf(stderr, "the run did not end with its completion box\n");
    return 1;
  }
  std::printf("  through the window:\n");
  Report(company, tables.steps, start, end);
  return 0;
}

int RunWithoutAWindow(const std::string& out) {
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
  Report(company, run.steps, start, end);
  return 0;
}

// Runs BODY in a child process; answers its exit status and its peak resident memory (KiB).
template <typename Body>
int InChild(Body body, long* peakKiB) {
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid == 0) {
    int status = 1;
    try {
      status = body();
    } catch (const rtl::Exception& e) {
      std::fprintf(stderr, "%s\n", rtl::ToUtf8(e.Message()).c_str());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
    }
    std::fflush(stdout);
    std::_Exit(status);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  if (peakKiB) *peakKiB = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
  if (sizes.empty()) sizes = {100000, 1000000};

  int failures = 0;
  for (long lines : sizes) {
    const bigcompany::CompanySize size = bigcompany::SizeForSalesLines(lines);
    char pattern[] = "/tmp/orv_transfer_bench_XXXXXX";
    const std::string out = ::mkdtemp(pattern);
    std::printf("company of %ld sales lines, %ld documents, %ld items\n", size.salesLines, size.documents,
                size.items);
    const auto built = Clock::now();
    if (InChild([&] { bigcompany::BuildBigCompany(ORV_SOURCE_DIR "/sample", out, size); return 0; }, nullptr) != 0) {
      ++failures;
    } else {
      std::printf("  built in %.1f s\n", std::chrono::duration<double>(Clock::now() - built).count());
      for (int (*transfer)(const std::string&) : {RunThroughTheWindow, RunWithoutAWindow}) {
        long peak = 0;
        if (InChild([&] { return transfer(out); }, &peak) != 0) ++failures;
        std::printf("    peak resident memory of the run: %.1f MiB\n", peak / 1024.0);
        const fs::path target = fs::path(out) / "ORVWIN" / "DATA2002.MDB";
        if (const char* keep = std::getenv("ORV_BENCH_KEEP")) {
          const char* how = transfer == RunThroughTheWindow ? "window" : "nowindow";
          fs::copy_file(target, fs::path(keep) / ("DATA2002-" + std::to_string(lines) + "-" + how + ".MDB"),
                        fs::copy_options::overwrite_existing);
        }
        // The next run makes its target afresh from the template.
        fs::remove(target);
      }
    }
    fs::remove_all(out);
  }
  return failures == 0 ? 0 : 1;
}
