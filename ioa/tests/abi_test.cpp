// The library's promises at its boundary that need no database: bad handles,
// null pointers, variables, text results cut to a small buffer, per-thread
// errors. The test calls the entry points directly, as a C caller would.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <vector>
#include <string>
#include <thread>

#include "ioa/ioa_abi.h"

namespace {

std::string Error() {
  char buffer[1024];
  _GetError(buffer, sizeof buffer);
  return buffer;
}

// Clears the thread's error text by provoking a known one.
void MarkError() { _ReleaseQuery(-424242); }

IoaVariant Text(const char* text) {
  IoaVariant v{};
  v.type = IOA_VT_TEXT;
  v.value.text = text;
  return v;
}

IoaVariant Integer(int32_t value) {
  IoaVariant v{};
  v.type = IOA_VT_INTEGER;
  v.value.integer = value;
  return v;
}

TEST(IoaAbi, VariantIsSixteenBytes) { EXPECT_EQ(sizeof(IoaVariant), 16u); }

// Every entry point taking a handle, called with one that is not valid, must
// fail with an error naming the problem and give a harmless result.
TEST(IoaAbi, UnknownAndReleasedHandlesFailHarmlessly) {
  const IoaHandle releasedSession = _GetSess();
  _ReleaseSess(releasedSession);
  const IoaHandle releasedQuery = _GetQuery();
  _ReleaseQuery(releasedQuery);

  struct Call {
    const char* name;
    std::function<int64_t(IoaHandle)> run;  // the harmless result expected is 0 unless said
    int64_t harmless = 0;
  };
  char buffer[16] = "junk";
  IoaVariant value = Integer(5);
  const std::vector<Call> sessionCalls = {
      {"_ConnectSess", [](IoaHandle s) { return _ConnectSess(s, "a/b@c"); }},
      {"_DisconnectSess", [](IoaHandle s) { _DisconnectSess(s); return 0; }},
      {"_ReleaseSess", [](IoaHandle s) { _ReleaseSess(s); return 0; }},
      {"_GetUser", [&](IoaHandle s) { return _GetUser(s, buffer, sizeof buffer) + buffer[0]; }},
      {"_GetTNS", [&](IoaHandle s) { return _GetTNS(s, buffer, sizeof buffer) + buffer[0]; }},
      {"_CancelSess", [](IoaHandle s) { _CancelSess(s); return 0; }},
  };
  const std::vector<Call> queryCalls = {
      {"_ReleaseQuery", [](IoaHandle q) { _ReleaseQuery(q); return 0; }},
      {"_SetQuerySession", [](IoaHandle q) { _SetQuerySession(q, 0); return 0; }},
      {"_SetSQL", [](IoaHandle q) { _SetSQL(q, "select 1 from dual"); return 0; }},
      {"_GetSQL", [&](IoaHandle q) { return _GetSQL(q, buffer, sizeof buffer) + buffer[0]; }},
      {"_Execute", [](IoaHandle q) { return _Execute(q); }},
      {"_Eof", [](IoaHandle q) { return _Eof(q); }, 1},
      {"_DeleteVariables", [](IoaHandle q) { _DeleteVariables(q); return 0; }},
      {"_DeclareVariable", [](IoaHandle q) { _DeclareVariable(q, "x", IOA_BIND_TEXT); return 0; }},
      {"_SetVariable", [](IoaHandle q) { _SetVariable(q, "x", Text("v")); return 0; }},
      {"_GetVariable",
       [&](IoaHandle q) { return _GetVariable(q, "x", &value, buffer, sizeof buffer) + value.type + buffer[0]; }},
      {"_GetString", [&](IoaHandle q) { return _GetString(q, 0, buffer, sizeof buffer) + buffer[0]; }},
      {"_GetInteger", [](IoaHandle q) { return _GetInteger(q, 0); }},
      {"_Close", [](IoaHandle q) { _Close(q); return 0; }},
      {"_Next", [](IoaHandle q) { _Next(q); return 0; }},
      {"_GetCommand", [&](IoaHandle q) { return _GetCommand(q, buffer, sizeof buffer) + buffer[0]; }},
      {"_GetRowsAffected", [](IoaHandle q) { return _GetRowsAffected(q); }},
      {"_GetColumnCount", [](IoaHandle q) { return _GetColumnCount(q); }},
      {"_GetColumnName", [&](IoaHandle q) { return _GetColumnName(q, 0, buffer, sizeof buffer) + buffer[0]; }},
      {"_IsNull", [](IoaHandle q) { return _IsNull(q, 0); }},
      {"_FetchFailed", [](IoaHandle q) { return _FetchFailed(q); }},
  };
  for (IoaHandle bad : {0, -1, 987654, releasedSession}) {
    for (const Call& call : sessionCalls) {
      MarkError();
      EXPECT_EQ(call.run(bad), call.harmless) << call.name << " with " << bad;
      EXPECT_NE(Error().find("invalid session handle"), std::string::npos) << call.name << ": " << Error();
    }
  }
  for (IoaHandle bad : {0, -1, 987654, releasedQuery}) {
    for (const Call& call : queryCalls) {
      MarkError();
      EXPECT_EQ(call.run(bad), call.harmless) << call.name << " with " << bad;
      EXPECT_NE(Error().find("invalid query handle"), std::string::npos) << call.name << ": " << Error();
    }
  }
  // Binding a live query to a dead session is refused too.
  const IoaHandle query = _GetQuery();
  _SetQuerySession(query, releasedSession);
  EXPECT_NE(Error().find("invalid session handle"), std::string::npos);
  _ReleaseQuery(query);
}

TEST(IoaAbi, NullPointersAreReportedNotFollowed) {
  const IoaHandle session = _GetSess();
  const IoaHandle query = _GetQuery();
  EXPECT_EQ(_ConnectSess(session, nullptr), 0);
  EXPECT_NE(Error().find("null pointer"), std::string::npos);
  _SetSQL(query, "select 1 from dual");
  _SetSQL(query, nullptr);
  EXPECT_NE(Error().find("null pointer"), std::string::npos);
  char small[4];
  EXPECT_EQ(_GetSQL(query, small, sizeof small), 18) << "the statement survives a null replacement";
  _DeclareVariable(query, nullptr, IOA_BIND_TEXT);
  EXPECT_NE(Error().find("null pointer"), std::string::npos);
  _SetVariable(query, nullptr, Integer(1));
  EXPECT_NE(Error().find("null pointer"), std::string::npos);
  _DeclareVariable(query, "x", IOA_BIND_TEXT);
  char buffer[8];
  EXPECT_EQ(_GetVariable(query, "x", nullptr, buffer, sizeof buffer), 0);
  EXPECT_NE(Error().find("null pointer"), std::string::npos);
  // A null buffer is a question about the length.
  EXPECT_EQ(_GetSQL(query, nullptr, 0), 18);
  EXPECT_EQ(_GetSQL(query, nullptr, 100), 18);
  // A null text pointer is refused and leaves the variable as it was.
  _SetVariable(query, "x", Text("kept"));
  MarkError();
  _SetVariable(query, "x", Text(nullptr));
  EXPECT_NE(Error().find("_SetVariable: the text value is a null pointer"), std::string::npos) << Error();
  IoaVariant value{};
  EXPECT_EQ(_GetVariable(query, "x", &value, buffer, sizeof buffer), 4);
  EXPECT_EQ(value.type, IOA_VT_TEXT);
  EXPECT_STREQ(value.value.text, "kept");
  _ReleaseQuery(query);
  _ReleaseSess(session);
}

TEST(IoaAbi, VariablesMatchByNameWithoutCaseAndKeepTheirType) {
  const IoaHandle query = _GetQuery();
  _DeclareVariable(query, "result", IOA_BIND_TEXT);
  _DeclareVariable(query, "count", IOA_BIND_INTEGER);
  _SetVariable(query, "RESULT", Text("abc"));
  _SetVariable(query, ":Count", Text(" 42 "));
  char buffer[16];
  IoaVariant value{};
  EXPECT_EQ(_GetVariable(query, "Result", &value, buffer, sizeof buffer), 3);
  EXPECT_EQ(value.type, IOA_VT_TEXT);
  EXPECT_STREQ(value.value.text, "abc");
  EXPECT_EQ(value.value.text, buffer) << "the text lives in the caller's buffer";
  _GetVariable(query, "COUNT", &value, buffer, sizeof buffer);
  EXPECT_EQ(value.type, IOA_VT_INTEGER);
  EXPECT_EQ(value.value.integer, 42);

  // A text that is no integer leaves the integer variable as it was.
  _SetVariable(query, "count", Text("4x"));
  EXPECT_NE(Error().find("ORA-01722"), std::string::npos) << Error();
  _GetVariable(query, "count", &value, buffer, sizeof buffer);
  EXPECT_EQ(value.value.integer, 42);
  // An integer given to a text variable becomes its text.
  _SetVariable(query, "result", Integer(-7));
  _GetVariable(query, "result", &value, buffer, sizeof buffer);
  EXPECT_STREQ(value.value.text, "-7");
  // Unsupported variant types and type codes are refused.
  IoaVariant odd{};
  odd.type = 8;
  _SetVariable(query, "result", odd);
  EXPECT_NE(Error().find("variant type 8"), std::string::npos) << Error();
  _DeclareVariable(query, "y", 12);
  EXPECT_NE(Error().find("type code 12"), std::string::npos) << Error();

  // Undeclared names, and everything after DeleteVariables, are errors with harmless results.
  _SetVariable(query, "nosuch", Integer(1));
  EXPECT_NE(Error().find("nosuch was not declared"), std::string::npos) << Error();
  _DeleteVariables(query);
  value = Integer(99);
  EXPECT_EQ(_GetVariable(query, "result", &value, buffer, sizeof buffer), 0);
  EXPECT_EQ(value.type, IOA_VT_EMPTY);
  EXPECT_STREQ(buffer, "");
  EXPECT_NE(Error().find("result was not declared"), std::string::npos) << Error();
  _ReleaseQuery(query);
}

TEST(IoaAbi, SetSqlKeepsVariablesAndLongTextsComeBackWhole) {
  const IoaHandle query = _GetQuery();
  _DeclareVariable(query, "v", IOA_BIND_INTEGER);
  _SetVariable(query, "v", Integer(3));
  std::string huge(1 << 20, 'x');
  huge.replace(0, 6, "begin ");
  huge[500000] = '\xff';  // single-byte texts carry any byte but zero
  _SetSQL(query, huge.c_str());

  char small[10];
  const int32_t length = _GetSQL(query, small, sizeof small);
  EXPECT_EQ(length, static_cast<int32_t>(huge.size()));
  EXPECT_STREQ(small, "begin xxx") << "cut to the buffer and terminated";
  std::string whole(static_cast<size_t>(length) + 1, '\0');
  EXPECT_EQ(_GetSQL(query, whole.data(), length + 1), length);
  whole.resize(static_cast<size_t>(length));
  EXPECT_EQ(whole, huge);

  IoaVariant value{};
  _GetVariable(query, "v", &value, small, sizeof small);
  EXPECT_EQ(value.value.integer, 3) << "setting the statement keeps the variables";
  _ReleaseQuery(query);
}

TEST(IoaAbi, ExecutingWithoutAConnectionFailsWithAnError) {
  const IoaHandle query = _GetQuery();
  _SetSQL(query, "select 1 from dual");
  EXPECT_EQ(_Execute(query), 0);
  EXPECT_NE(Error().find("ORA-03114"), std::string::npos) << Error();
  const IoaHandle session = _GetSess();
  _SetQuerySession(query, session);
  EXPECT_EQ(_Execute(query), 0);
  EXPECT_NE(Error().find("ORA-03114"), std::string::npos) << Error();
  EXPECT_EQ(_Eof(query), 1);
  char buffer[8] = "junk";
  EXPECT_EQ(_GetString(query, 0, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_NE(Error().find("no result set"), std::string::npos) << Error();
  // A session released under its query leaves the query harmless.
  _ReleaseSess(session);
  EXPECT_EQ(_Execute(query), 0);
  EXPECT_NE(Error().find("ORA-03114"), std::string::npos) << Error();
  _ReleaseQuery(query);
}

// A handle of one kind never reaches an object of the other kind, whatever
// the numbers handed out so far.
TEST(IoaAbi, SessionAndQueryHandlesAreDisjoint) {
  const IoaHandle session = _GetSess();
  const IoaHandle query = _GetQuery();
  _SetSQL(query, "select 1 from dual");
  MarkError();
  _DisconnectSess(query);
  EXPECT_NE(Error().find("_DisconnectSess: invalid session handle"), std::string::npos) << Error();
  EXPECT_NE(Error().find("(a query handle)"), std::string::npos) << Error();
  MarkError();
  _ReleaseSess(query);
  EXPECT_NE(Error().find("invalid session handle"), std::string::npos) << Error();
  MarkError();
  _SetSQL(session, "select 2 from dual");
  EXPECT_NE(Error().find("_SetSQL: invalid query handle"), std::string::npos) << Error();
  EXPECT_NE(Error().find("(a session handle)"), std::string::npos) << Error();
  MarkError();
  _SetQuerySession(query, query);
  EXPECT_NE(Error().find("invalid session handle"), std::string::npos) << Error();
  // Both objects are untouched.
  char buffer[32];
  EXPECT_EQ(_GetSQL(query, buffer, sizeof buffer), 18);
  EXPECT_STREQ(buffer, "select 1 from dual");
  MarkError();
  _ReleaseQuery(query);
  _ReleaseSess(session);
  EXPECT_NE(Error().find("-424242"), std::string::npos) << "both releases succeed: " << Error();
}

// Releasing a query whose statement runs on another thread ends that
// statement instead of leaving it running until the session is cancelled.
TEST(IoaAbi, ReleasingAQueryEndsItsRunningStatement) {
  char pattern[] = "/tmp/velloro-ioa-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string directory = pattern;
  setenv("VELLORO_DATA_DIR", directory.c_str(), 1);
  const IoaHandle session = _GetSess();
  ASSERT_EQ(_ConnectSess(session, "hr/hr@demo"), 1) << Error();
  const IoaHandle query = _GetQuery();
  _SetQuerySession(query, session);
  _SetSQL(query, "BEGIN LOOP NULL; END LOOP; END;");
  std::atomic<bool> started{false};
  int32_t executed = -1;
  std::string workerError;
  std::thread worker([&] {
    started = true;
    executed = _Execute(query);
    workerError = Error();
  });
  while (!started) std::this_thread::yield();
  _ReleaseQuery(query);
  worker.join();  // hangs if the release left the statement running
  EXPECT_EQ(executed, 0);
  // Released before or during the run: either way the statement did not go on.
  EXPECT_TRUE(workerError.find("ORA-01013") != std::string::npos ||
              workerError.find("invalid query handle") != std::string::npos)
      << workerError;
  // The session stays usable.
  const IoaHandle next = _GetQuery();
  _SetQuerySession(next, session);
  _SetSQL(next, "select 7 from dual");
  EXPECT_EQ(_Execute(next), 1) << Error();
  EXPECT_EQ(_GetInteger(next, 0), 7);
  _ReleaseQuery(next);
  _ReleaseSess(session);
  unsetenv("VELLORO_DATA_DIR");
  std::filesystem::remove_all(directory);
}

// Threads creating, using and releasing handles at once, some of them
// releasing what others still use: nothing may crash or race.
TEST(IoaAbi, HandleTablesStandConcurrentUse) {
  std::vector<std::thread> threads;
  std::atomic<IoaHandle> shared{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      char buffer[32];
      for (int i = 0; i < 2000; ++i) {
        const IoaHandle query = _GetQuery();
        _SetSQL(query, "select 1 from dual");
        _DeclareVariable(query, "v", IOA_BIND_INTEGER);
        _SetVariable(query, "v", Integer(i));
        if (t % 2 == 0) {
          // Publish it, and release whatever another thread published.
          const IoaHandle other = shared.exchange(query);
          _GetSQL(other, buffer, sizeof buffer);
          _ReleaseQuery(other);
        } else {
          _GetSQL(shared.load(), buffer, sizeof buffer);
          _ReleaseQuery(query);
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  _ReleaseQuery(shared.load());
  EXPECT_NE(_GetQuery(), 0);
}

TEST(IoaAbi, EachThreadKeepsItsOwnLastError) {
  _ReleaseQuery(-111);
  std::string other;
  std::thread worker([&] {
    _ReleaseSess(-222);
    other = Error();
  });
  worker.join();
  EXPECT_NE(other.find("-222"), std::string::npos) << other;
  EXPECT_NE(Error().find("-111"), std::string::npos) << "the worker's failure did not overwrite ours: " << Error();
}

}  // namespace
