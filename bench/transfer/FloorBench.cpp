// A full transfer beside the least its database work can cost: a replay of that work
// (DatabaseReplay.h), the run's rows inserted into a fresh copy of the same template with the
// same index handling, settings and compaction, and nothing else. For each size (sales lines,
// default 100,000 and 1,000,000) a large company is built (tools/bigcompany) and converted once
// while SQLite records the run's work (DatabaseWork.h); the replay of that work is checked to
// come to the same work (WorkComparison.h) and to a target whose dump equals the run's
// (DatabaseDigest.h). Then full transfers (without a window) and replays take turns, each in a
// process of its own and each checked equal to the first run's target; medians, the ratio and
// the peak resident memory of each.
//
//   transfer_floor_bench [--pairs N] [SALESLINES...]   (5 pairs after the warm-up)
//
// For bench/transfer-callgrind.sh, the parts one at a time in a folder:
//   transfer_floor_bench --prepare DIR SALESLINES   builds the company in DIR and converts it once,
//                                                   recording the work (DIR/RUN.MDB, DIR/run-work.txt)
//   transfer_floor_bench --run DIR                  one full transfer
//   transfer_floor_bench --replay DIR               one replay
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(what)
#endif

#include "bench/transfer/ChildProcess.h"
#include "bench/transfer/CompanyRecords.h"
#include "bench/transfer/DatabaseDigest.h"
#include "bench/transfer/DatabaseReplay.h"
#include "bench/transfer/DatabaseWork.h"
#include "bench/transfer/WorkComparison.h"
#include "platform/rtl/CodePage874.h"
#include "platform/rtl/HostPath.h"
#include "tests/transfer/RecordingRun.h"
#include "tools/bigcompany/BigCompany.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace floorbench {

const char* const kRunTarget = "DATA2002.MDB";
const char* const kReplayTarget = "C:\\ORVWIN\\REPLAY.MDB";

fs::path TemplateFile(const std::string& dir) { return fs::path(dir) / "ORVWIN" / "STDDB" / "NEW.MDB"; }
fs::path RunTargetFile(const std::string& dir) { return fs::path(dir) / "ORVWIN" / kRunTarget; }
fs::path ReplayTargetFile(const std::string& dir) { return fs::path(dir) / "ORVWIN" / "REPLAY.MDB"; }
fs::path ReferenceFile(const std::string& dir) { return fs::path(dir) / "RUN.MDB"; }
fs::path WorkFile(const std::string& dir) { return fs::path(dir) / "run-work.txt"; }

void Enter(const std::string& dir) {
  rtl::SetDriveRoot('C', dir);
  fs::current_path(dir);  // MAP.mdb lies in the working folder
}

// The measured parts. Under callgrind each is counted alone: the counts are zeroed before it
// and dumped after it, of every thread (SQLite's sort threads included).
void MeasuredRun(TTransferRun& run) {
  CALLGRIND_ZERO_STATS;
  run.Run();
  CALLGRIND_DUMP_STATS_AT("full transfer");
}
void MeasuredReplay(const ReplayPlan& plan, const std::string& templateFile) {
  CALLGRIND_ZERO_STATS;
  Replay(plan, templateFile, kReplayTarget);
  CALLGRIND_DUMP_STATS_AT("replay");
}

double ProcessorSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// A full transfer without a window into a new target; its seconds (and its processor seconds).
double TransferOnce(const std::string& dir, double* processor = nullptr) {
  Enter(dir);
  fs::remove(RunTargetFile(dir));
  RecordingTransferRun run;
  const double cpu = ProcessorSeconds();
  const Clock::time_point start = Clock::now();
  MeasuredRun(run);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (processor) *processor = ProcessorSeconds() - cpu;
  if (run.messages != std::vector<rtl::AnsiString>{rtl::T("โอนย้ายข้อมูลเรียบร้อย")}) {
    for (const auto& text : run.messages) std::fprintf(stderr, "message: %s\n", rtl::ToUtf8(text).c_str());
    throw std::runtime_error("the run did not end with its completion message");
  }
  return seconds;
}

ReplayPlan PlanFor(const std::string& dir) {
  return PlanReplay(LoadWork(WorkFile(dir).string()).OnFile(kRunTarget), TemplateFile(dir).string(),
                    ReferenceFile(dir).string());
}

double ReplayOnce(const std::string& dir, const ReplayPlan& plan, double* processor = nullptr) {
  Enter(dir);
  fs::remove(ReplayTargetFile(dir));
  const double cpu = ProcessorSeconds();
  const Clock::time_point start = Clock::now();
  MeasuredReplay(plan, TemplateFile(dir).string());
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (processor) *processor = ProcessorSeconds() - cpu;
  return seconds;
}

bool SameAsReference(const std::string& dir, const fs::path& target, const char* what) {
  const bool same = SameDump(DigestOf(ReferenceFile(dir).string()), "run", DigestOf(target.string()), what);
  if (!same) std::printf("    the %s's target is not the run's\n", what);
  return same;
}

// The first conversion, recorded: the run's target kept as RUN.MDB, its work in run-work.txt.
int Prepare(const std::string& dir) {
  double seconds = 0;
  Work work;
  {
    WorkRecorder recorder;
    seconds = TransferOnce(dir);
    work = std::move(recorder.work);
  }
  SaveWork(work, WorkFile(dir).string());
  fs::rename(RunTargetFile(dir), ReferenceFile(dir));
  std::printf("  warm-up run, recorded: %.2f s\n", seconds);
  return 0;
}

// A replay recorded and checked against the run: the same work, the same dump.
int CheckReplay(const std::string& dir) {
  const ReplayPlan plan = PlanFor(dir);
  std::size_t rows = 0;
  for (const ReplayStep& s : plan.steps) rows += s.kind == ReplayStep::InsertRows ? s.count : 0;
  std::printf("  replay plan: %zu steps, %zu rows into %zu tables\n", plan.steps.size(), rows, plan.tables.size());
  Work work;
  double seconds = 0;
  {
    WorkRecorder recorder;
    seconds = ReplayOnce(dir, plan);
    work = std::move(recorder.work);
  }
  std::printf("  warm-up replay, recorded: %.2f s; its work against the run's, as SQLite saw it:\n", seconds);
  const Work run = LoadWork(WorkFile(dir).string());
  bool same = SameWork(run.OnFile(kRunTarget), work.OnFile("REPLAY.MDB"), TemplateFile(dir).string(), true);
  same = SameStatements(run.OnFile("_COMP.MDB"), work.OnFile("_COMP.MDB"), "compaction") && same;
  const DatabaseDigest digest = DigestOf(ReferenceFile(dir).string());
  const bool dump = SameDump(digest, "run", DigestOf(ReplayTargetFile(dir).string()), "replay");
  std::printf("    dump: %s (%zu tables, %llu rows)\n", dump ? "the same as the run's" : "NOT the same",
              digest.parts.size() - 1, static_cast<unsigned long long>(digest.Rows()));
  return same && dump ? 0 : 1;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct SizeFigures {
  long lines = 0;
  std::uint64_t records = 0;
  double run = 0, replay = 0;  // median seconds
};

int MeasureSize(long lines, int pairs, std::vector<SizeFigures>& figures) {
  using benchchild::InChild;
  const bigcompany::CompanySize size = bigcompany::SizeForSalesLines(lines);
  char pattern[] = "/tmp/orv_floor_bench_XXXXXX";
  const std::string dir = ::mkdtemp(pattern);
  std::printf("company of %ld sales lines, %ld documents, %ld items\n", size.salesLines, size.documents, size.items);
  int failures = 0;
  auto body = [&]() -> int {
    if (InChild([&](double&) { bigcompany::BuildBigCompany(ORV_SOURCE_DIR "/sample", dir, size); return 0; }, nullptr,
                nullptr) != 0)
      return 1;
    const std::uint64_t records = benchcompany::CountRecords(dir).records;
    if (InChild([&](double&) { return Prepare(dir); }, nullptr, nullptr) != 0) return 1;
    if (InChild([&](double&) { return CheckReplay(dir); }, nullptr, nullptr) != 0) ++failures;
    // The processor seconds of a measured part, set by the child that ran it.
    void* shared = ::mmap(nullptr, sizeof(double), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return 1;
    double* processor = static_cast<double*>(shared);
    std::vector<double> run, replay, ratio, runCpu, replayCpu;
    long runPeak = 0, replayPeak = 0;
    for (int p = 0; p < pairs; ++p) {
      double a = 0, b = 0, cpuA = 0, cpuB = 0;
      long peakA = 0, peakB = 0;
      failures += InChild(
          [&](double& seconds) {
            seconds = TransferOnce(dir, processor);
            return SameAsReference(dir, RunTargetFile(dir), "run") ? 0 : 1;
          },
          &peakA, &a);
      cpuA = *processor;
      failures += InChild(
          [&](double& seconds) {
            const ReplayPlan plan = PlanFor(dir);
            seconds = ReplayOnce(dir, plan, processor);
            return SameAsReference(dir, ReplayTargetFile(dir), "replay") ? 0 : 1;
          },
          &peakB, &b);
      cpuB = *processor;
      if (a <= 0 || b <= 0) continue;
      run.push_back(a);
      replay.push_back(b);
      ratio.push_back(a / b);
      runCpu.push_back(cpuA);
      replayCpu.push_back(cpuB);
      runPeak = std::max(runPeak, peakA);
      replayPeak = std::max(replayPeak, peakB);
      std::printf("  pair %d: full transfer %6.2f s (%7.0f records/s), replay %6.2f s (%7.0f records/s), ratio %.2f; "
                  "processor %.2f s and %.2f s\n",
                  p + 1, a, records / a, b, records / b, a / b, cpuA, cpuB);
    }
    ::munmap(shared, sizeof(double));
    if (run.empty()) return 1;
    SizeFigures f{lines, records, Median(run), Median(replay)};
    std::printf("  %ld sales lines, %llu DOS records, medians of %zu pairs:\n", lines,
                static_cast<unsigned long long>(records), run.size());
    std::printf("    full transfer %7.2f s %8.0f records/s, peak %6.1f MiB\n", f.run, records / f.run, runPeak / 1024.0);
    std::printf("    replay        %7.2f s %8.0f records/s, peak %6.1f MiB (the rows held in memory included)\n", f.replay,
                records / f.replay, replayPeak / 1024.0);
    std::printf("    full transfer / replay: %.2f of the medians, %.2f median of the pairs (goal: at most 1.3)\n",
                f.run / f.replay, Median(ratio));
    std::printf("    processor seconds of the measured parts (every thread, the system's share included; on a "
                "busy machine steadier than the wall clock): full transfer %.2f, replay %.2f, ratio %.2f\n",
                Median(runCpu), Median(replayCpu), Median(runCpu) / Median(replayCpu));
    figures.push_back(f);
    return 0;
  };
  failures += body();
  fs::remove_all(dir);
  return failures;
}

}  // namespace floorbench

int main(int argc, char** argv) {
  using namespace floorbench;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  try {
    if (argc >= 3 && std::strcmp(argv[1], "--prepare") == 0) {
      const std::string dir = fs::absolute(argv[2]).string();
      const long lines = argc >= 4 ? std::atol(argv[3]) : 100000;
      fs::create_directories(dir);
      bigcompany::BuildBigCompany(ORV_SOURCE_DIR "/sample", dir, bigcompany::SizeForSalesLines(lines));
      return benchchild::InChild([&](double&) { return Prepare(dir); }, nullptr, nullptr);
    }
    if (argc == 3 && std::strcmp(argv[1], "--run") == 0) {
      const std::string dir = fs::absolute(argv[2]).string();
      std::printf("full transfer: %.2f s\n", TransferOnce(dir));
      return SameAsReference(dir, RunTargetFile(dir), "run") ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--replay") == 0) {
      const std::string dir = fs::absolute(argv[2]).string();
      const ReplayPlan plan = PlanFor(dir);
      std::printf("replay: %.2f s\n", ReplayOnce(dir, plan));
      return SameAsReference(dir, ReplayTargetFile(dir), "replay") ? 0 : 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  int pairs = 5;
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--pairs") == 0 && i + 1 < argc)
      pairs = std::max(1, std::atoi(argv[++i]));
    else
      sizes.push_back(std::atol(argv[i]));
  }
  if (sizes.empty()) sizes = {100000, 1000000};
  int failures = 0;
  std::vector<SizeFigures> figures;
  for (long lines : sizes) failures += MeasureSize(lines, pairs, figures);
  for (std::size_t k = 1; k < figures.size(); ++k)
    std::printf("per-record cost at %ld sales lines / at %ld: full transfer %.2f, replay %.2f\n", figures[k].lines,
                figures[0].lines, figures[k].run / figures[k].records / (figures[0].run / figures[0].records),
                figures[k].replay / figures[k].records / (figures[0].replay / figures[0].records));
  return failures == 0 ? 0 : 1;
}
