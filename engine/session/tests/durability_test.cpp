// A process that dies by SIGKILL loses exactly its uncommitted work: a child
// process opens the database, commits, goes on writing without committing,
// and is killed; the database opened again afterwards holds every committed
// row and nothing else.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/engine.h"

namespace engine::testing {
namespace {

class DurabilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velloro-durability-XXXXXX";
    directory_ = mkdtemp(pattern);
    path_ = directory_ + "/kill.db";
    ASSERT_EQ(pipe(pipe_), 0);
  }
  void TearDown() override {
    close(pipe_[0]);
    std::filesystem::remove_all(directory_);
  }

  // Runs `work` in a child process that reports progress as 4-byte numbers on
  // the pipe; kills it with SIGKILL once `enough` says so.
  template <typename Work, typename Enough>
  void killChild(Work work, Enough enough) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipe_[0]);
      work();
      _exit(3);  // the work never ends by itself; reaching here is a failure
    }
    close(pipe_[1]);
    int32_t report = 0;
    bool stop = false;
    while (!stop && read(pipe_[0], &report, sizeof report) == sizeof report) stop = enough(report);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
    ASSERT_TRUE(stop) << "the child stopped reporting";
  }

  void report(int32_t value) {
    if (write(pipe_[1], &value, sizeof value) != sizeof value) _exit(4);
  }
  std::unique_ptr<Session> open() {
    Error error;
    auto session = Session::connect("system/manager@" + path_, error);
    if (!session) _exit(5);
    return session;
  }
  static void must(Session& session, const std::string& sql) {
    std::vector<Bind> binds;
    Outcome outcome;
    Error error;
    if (!session.execute(sql, binds, outcome, error)) _exit(6);
  }
  std::string query(const std::string& sql) {
    Error error;
    auto session = Session::connect("system/manager@" + path_, error);
    if (!session) return "ERROR: " + error.text;
    std::vector<Bind> binds;
    Outcome outcome;
    if (!session->execute(sql, binds, outcome, error)) return "ERROR: " + error.text;
    std::string out;
    while (!outcome.rows->eof()) {
      for (int i = 0; i < outcome.rows->columnCount(); ++i)
        out += (i ? "|" : "") + outcome.rows->text(i).value_or("<null>");
      if (!outcome.rows->next(error)) return "ERROR: " + error.text;
      if (!outcome.rows->eof()) out += "\n";
    }
    return out;
  }

  std::string directory_, path_;
  int pipe_[2] = {-1, -1};
};

TEST_F(DurabilityTest, UncommittedRowsVanishCommittedOnesStay) {
  killChild(
      [&] {
        Error error;
        if (!createDatabase(path_, "manager", error)) _exit(2);
        auto session = open();
        must(*session, "create table t (id number primary key, note varchar2(100))");
        for (int i = 1; i <= 100; ++i) must(*session, "insert into t values (" + std::to_string(i) + ", 'kept')");
        must(*session, "commit");
        must(*session, "update t set note = 'changed, not committed' where id <= 50");
        must(*session, "delete from t where id > 90");
        // Enough uncommitted rows that SQLite writes them out before any commit.
        for (int i = 101; i <= 5000; ++i)
          must(*session, "insert into t values (" + std::to_string(i) + ", rpad('lost', 100, '.'))");
        report(1);
        pause();
      },
      [](int32_t) { return true; });
  EXPECT_EQ(query("select count(*), min(id), max(id), count(distinct note), max(note) from t"), "100|1|100|1|kept");
  // The database takes new work at once: nothing of the dead session holds a lock.
  Error error;
  auto session = Session::connect("system/manager@" + path_, error);
  ASSERT_TRUE(session) << error.text;
  std::vector<Bind> binds;
  Outcome outcome;
  EXPECT_TRUE(session->execute("insert into t values (101, 'after')", binds, outcome, error)) << error.text;
  EXPECT_TRUE(session->execute("commit", binds, outcome, error)) << error.text;
}

TEST_F(DurabilityTest, EveryAcknowledgedCommitSurvivesAndNoneIsHalfApplied) {
  constexpr int kBatch = 25;
  int32_t acknowledged = 0;
  killChild(
      [&] {
        Error error;
        if (!createDatabase(path_, "manager", error)) _exit(2);
        auto session = open();
        must(*session, "create table batches (batch number, row_in_batch number)");
        for (int32_t batch = 1;; ++batch) {
          for (int row = 1; row <= kBatch; ++row)
            must(*session, "insert into batches values (" + std::to_string(batch) + ", " + std::to_string(row) + ")");
          must(*session, "commit");
          report(batch);
        }
      },
      [&](int32_t batch) {
        acknowledged = batch;
        return batch >= 40;
      });
  // The child may have committed one more batch after its last report, never a part of one.
  std::string counts = query("select sum(cnt), count(*), max(batch), min(cnt) from "
                             "(select batch, count(*) cnt from batches group by batch)");
  int rows = 0, batches = 0, last = 0, smallest = 0;
  ASSERT_EQ(std::sscanf(counts.c_str(), "%d|%d|%d|%d", &rows, &batches, &last, &smallest), 4) << counts;
  EXPECT_GE(last, acknowledged);
  EXPECT_LE(last, acknowledged + 1);
  EXPECT_EQ(batches, last) << "a committed batch is missing";
  EXPECT_EQ(smallest, kBatch) << "a batch was applied in part";
  EXPECT_EQ(rows, last * kBatch);
}

}  // namespace
}  // namespace engine::testing
