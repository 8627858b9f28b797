// Figures for debugging through the client library, with the window's own
// blocks: the round trip of one step (continue with break_next_line until
// the next stop) and of one get_value, and what debug mode with a debugger
// attached and no breakpoints costs the shared workloads W1 and W3. Prints
// medians; asserts nothing.
//
//   debug_bench [steps=2000] [runs=3]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "db/ioa.h"
#include "db/tests/debug_window_driver.h"
#include "db/tests/scratch_database.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double Seconds(const std::function<void()>& body) {
  const auto start = Clock::now();
  body();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The PL/SQL block of a shared workload script: from DECLARE to the line "/".
std::string WorkloadBlock(const std::string& file) {
  const std::string text = velloro_test::ReadFile(velloro_test::CorpusFolder() + "/../bench/" + file);
  const size_t start = text.find("DECLARE");
  const size_t end = text.find("\n/", start);
  if (start == std::string::npos || end == std::string::npos) return {};
  return text.substr(start, end - start);
}

bool Exec(TOracleQuery& query, const std::string& sql) {
  std::string error;
  if (velloro_test::RunSql(query, sql, error)) return true;
  std::fprintf(stderr, "failed: %.80s...: %s\n", sql.c_str(), error.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const int steps = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  std::string error;
  if (!LoadIoaLibrary(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  velloro_test::ScratchDatabase database;
  if (!database.Failure().empty()) {
    std::fprintf(stderr, "%s\n", database.Failure().c_str());
    return 1;
  }
  TOracleSession target, debug;
  if (!target.Connect(database.SystemLogon()) || !debug.Connect(database.SystemLogon())) {
    std::fprintf(stderr, "connect failed\n");
    return 1;
  }
  velloro_test::DebugWindowDriver window(target, debug);
  if (std::string failed = window.Prepare(); !failed.empty()) {
    std::fprintf(stderr, "%s", failed.c_str());
    return 1;
  }

  // One step and one watch, many times over, in a loop that never ends first.
  {
    velloro_test::TargetWorker worker(window.TargetQuery());
    worker.Start("declare\n  n pls_integer := 0;\nbegin\n  loop\n    n := n + 1;\n  end loop;\nend;");
    window.Attach();
    window.Continue(12);
    std::vector<double> step, watch;
    for (int i = 0; i < steps; ++i) {
      step.push_back(Seconds([&] { window.Continue(32); }) * 1e6);
      watch.push_back(Seconds([&] { window.Watch("N"); }) * 1e6);
    }
    const std::string n = window.Watch("N");
    window.Continue(8192);
    worker.Join();
    window.Detach();
    std::printf("%-48s %8.1f us   (target 30 us)\n", "one step (continue, break_next_line)", Median(step));
    std::printf("%-48s %8.1f us   (target 10 us)\n", "one get_value", Median(watch));
    std::printf("%-48s %8s      (%d steps)\n", "loop counter after the steps", n.c_str(), steps);
  }

  // The workloads without debug mode, then with a debugger attached and no breakpoints.
  TOracleSession plain;
  plain.Connect(database.SystemLogon());
  TOracleQuery plainQuery;
  plainQuery.SetSession(&plain);
  Exec(plainQuery, "alter session set plsql_debug=true");
  for (const char* file : {"w1_int_loop.sql", "w3_fib_calls.sql"}) {
    const std::string block = WorkloadBlock(file);
    if (block.empty()) {
      std::fprintf(stderr, "cannot read %s\n", file);
      continue;
    }
    std::vector<double> off, on;
    for (int r = 0; r < runs; ++r) {
      off.push_back(Seconds([&] { Exec(plainQuery, block); }));
      velloro_test::TargetWorker worker(window.TargetQuery());
      on.push_back(Seconds([&] {
        worker.Start(block);
        window.Attach();
        window.Continue(0);
        worker.Join();
      }));
      window.Detach();
    }
    const double a = Median(off), b = Median(on);
    std::printf("%-20s debug mode off %7.3f s, on %7.3f s: %+6.1f%%   (target under +15%%)\n", file, a, b,
                (b / a - 1) * 100);
  }
  return 0;
}
