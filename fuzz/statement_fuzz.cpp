// Fuzz target: one statement run in a scratch database, as a user's script
// would run it. A watchdog cancels any statement that runs past a second, so
// a mutant that loops for ever (a legitimate program) is not taken for an
// engine hang; what the fuzzer should report is a crash or a real hang.
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"

namespace {

struct Scratch {
  std::string directory;
  std::unique_ptr<engine::Session> session;
  std::atomic<int64_t> deadline{0};  // steady-clock milliseconds; 0 when idle

  Scratch() {
    char pattern[] = "/tmp/velloro-fuzz-XXXXXX";
    directory = mkdtemp(pattern);
    setenv("VELLORO_DATA_DIR", directory.c_str(), 1);
    engine::Error error;
    if (!engine::createDatabase(directory + "/fuzz.db", "manager", error)) abort();
    session = engine::Session::connect("system/manager@" + directory + "/fuzz.db", error);
    if (!session) abort();
    std::thread([this] {
      for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int64_t until = deadline.load();
        if (until != 0 && now() > until) session->cancel();
      }
    }).detach();
  }

  static int64_t now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scratch* scratch = new Scratch();  // lives as long as the process
  const std::string statement(reinterpret_cast<const char*>(data), size);
  std::vector<engine::Bind> binds;
  engine::Outcome outcome;
  engine::Error error;
  scratch->deadline = Scratch::now() + 1000;
  if (scratch->session->execute(statement, binds, outcome, error) && outcome.rows) {
    for (int row = 0; row < 1000 && !outcome.rows->eof(); ++row) {
      for (int c = 0; c < outcome.rows->columnCount(); ++c) outcome.rows->text(c);
      if (!outcome.rows->next(error)) break;
    }
  }
  outcome.rows.reset();
  scratch->deadline = 0;
  return 0;
}
