// Times the PL/SQL workloads of the shared benchmark folder (W1 integer loop,
// W2 strings, W3 calls, W4 associative array, W6 raise and catch) and prints
// nanoseconds per iteration. Usage: plsql_bench [bench-folder] [scale] [only] [runs]
// scale (default 1) divides each workload's N, for quick runs; only (w1, w3...)
// runs the workloads whose file name starts with it, for profiling one ("" for
// all); runs (default 1) repeats each workload and prints the medians.

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "engine/plsql/compiler.h"
#include "engine/plsql/run.h"

using namespace engine::plsql;

namespace {

struct Workload {
  const char* file;
  const char* label;
  double iterationsPerN;  // iterations counted per unit of N
};

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The PL/SQL block of a workload script: from DECLARE to the line "/".
std::string blockOf(const std::string& script) {
  size_t from = script.find("DECLARE");
  size_t to = script.find("\n/", from);
  return from == std::string::npos ? "" : script.substr(from, to - from + 1);
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  if (argc > 1) {
    folder = argv[1];
  } else if (const char* root = std::getenv("VELLORO_SOURCE_DIR")) {
    folder = std::string(root) + "/../shared/bench";
  } else {
    folder = "../shared/bench";
  }
  long scale = argc > 2 ? std::atol(argv[2]) : 1;
  if (scale < 1) scale = 1;
  std::string only = argc > 3 ? argv[3] : "";
  int runs = argc > 4 ? std::atoi(argv[4]) : 1;
  if (runs < 1) runs = 1;
  const Workload workloads[] = {
      {"w1_int_loop.sql", "W1 integer loop", 1},
      {"w2_string_build.sql", "W2 strings", 1},
      {"w3_fib_calls.sql", "W3 one call", 0},
      {"w4_assoc_array.sql", "W4 collection element", 1},
      {"w6_exceptions.sql", "W6 raise and catch", 1},
  };
  for (const Workload& w : workloads) {
    if (std::string(w.file).rfind(only, 0) != 0) continue;
    std::string block = blockOf(readFile(folder + "/" + w.file));
    if (block.empty()) {
      std::printf("%-24s missing %s/%s\n", w.label, folder.c_str(), w.file);
      continue;
    }
    std::smatch m;
    std::regex nDecl("n  CONSTANT PLS_INTEGER := ([0-9]+);");
    if (!std::regex_search(block, m, nDecl)) continue;
    long n = std::stol(m[1]);
    double iterations;
    if (w.iterationsPerN == 0) {
      // fib(n) makes 2*fib(n+1)-1 calls; scale lowers n by log2(scale).
      long k = n;
      for (long s = scale; s > 1; s /= 2) --k;
      long a = 0, b = 1;
      for (long i = 0; i < k + 1; ++i) {
        long t = a + b;
        a = b;
        b = t;
      }
      iterations = 2.0 * static_cast<double>(a) - 1;
      n = k;
    } else {
      n /= scale;
      iterations = static_cast<double>(n) * w.iterationsPerN;
    }
    block = std::regex_replace(block, nDecl, "n  CONSTANT PLS_INTEGER := " + std::to_string(n) + ";");
    CompileOptions options;
    options.owner = "BENCH";
    auto unit = compileAnonymousBlock(block, options);
    std::vector<double> wall, cpu;
    std::string result;
    for (int run = 0; run < runs; ++run) {
      SessionState session;
      session.output.enabled = true;
      session.output.limit = 0;
      std::vector<Value> binds;
      RunFailure failure;
      // CPU time as well as wall time: on a shared machine the process's own
      // CPU time is the steadier figure.
      timespec cpuStart{}, cpuStop{};
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuStart);
      auto start = std::chrono::steady_clock::now();
      bool ok = runAnonymousBlock(*unit, session, binds, failure);
      auto stop = std::chrono::steady_clock::now();
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuStop);
      wall.push_back(std::chrono::duration<double, std::nano>(stop - start).count());
      cpu.push_back(static_cast<double>(cpuStop.tv_sec - cpuStart.tv_sec) * 1e9 +
                    static_cast<double>(cpuStop.tv_nsec - cpuStart.tv_nsec));
      result = session.output.lines.empty() ? "" : session.output.lines.front();
      if (!ok) result = failure.text;
    }
    auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    std::printf("%-24s %9.1f ns/iteration wall %9.1f cpu  (N=%ld, result %s)\n", w.label,
                median(wall) / iterations, median(cpu) / iterations, n, result.c_str());
  }
  return 0;
}
