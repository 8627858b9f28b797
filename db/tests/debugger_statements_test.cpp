// The dictionary and compile statements the debugger sends, exactly as it
// sends them, through the binding, against a schema built for the test.
#include <gtest/gtest.h>

#include <vector>

#include "db/ioa.h"
#include "db/tests/scratch_database.h"

namespace {

using velloro_test::RunSql;
using velloro_test::ScratchDatabase;

constexpr const char* kPackageSpec =
    "PACKAGE PAY_CALC AS\n"
    "  FUNCTION bonus(salary NUMBER) RETURN NUMBER;\n"
    "END PAY_CALC;";
constexpr const char* kPackageBody =
    "PACKAGE BODY PAY_CALC AS\n"
    "  FUNCTION bonus(salary NUMBER) RETURN NUMBER IS\n"
    "  BEGIN\n"
    "    RETURN salary * 0.1;\n"
    "  END bonus;\n"
    "END PAY_CALC;";

class DebuggerStatementsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    database_ = new ScratchDatabase;
    std::string error;
    ASSERT_TRUE(LoadIoaLibrary(error)) << error;
    ASSERT_EQ(database_->Failure(), "");
    TOracleSession system;
    ASSERT_TRUE(system.Connect(database_->SystemLogon())) << system.LastError();
    TOracleQuery query;
    query.SetSession(&system);
    for (const char* sql : {"create user app identified by app", "grant connect, resource to app",
                            "create user lonely identified by lonely", "grant create session to lonely"})
      ASSERT_TRUE(RunSql(query, sql, error)) << sql << ": " << error;

    TOracleSession app;
    ASSERT_TRUE(app.Connect(database_->Logon("app", "app"))) << app.LastError();
    // Without PL/SQL the units are still stored, but left INVALID.
    pending_ = velloro_test::PlSqlPending(app);
    query.SetSession(&app);
    const std::vector<std::string> schema = {
        "create table accounts (id number primary key, owner varchar2(30))",
        "create table zentra$class (class_name varchar2(30), pkg_name varchar2(30))",
        "insert into zentra$class values ('Invoice', 'PAY_CALC')",
        "insert into zentra$class values ('Ledger', 'LEDGER_PKG')",
        "commit",
        "create or replace procedure raise_pay(p_id number) is begin update accounts set owner = owner where id = "
        "p_id; end;",
        "create or replace function double_it(n number) return number is begin return n * 2; end;",
        std::string("create or replace ") + kPackageSpec,
        std::string("create or replace ") + kPackageBody,
        "create or replace trigger accounts_trg before insert on accounts for each row begin null; end;",
    };
    for (const std::string& sql : schema) ASSERT_TRUE(RunSql(query, sql, error)) << sql << ": " << error;
    // Left INVALID on purpose; creating it succeeds with a warning.
    query.DeleteVariables();
    query.SetSql("create or replace procedure broken is begin undefined_thing; x := ; end;");
    ASSERT_TRUE(query.Execute()) << app.LastError();
    if (pending_.empty()) {
      EXPECT_NE(query.Warning(), "");
    }
  }

  static void TearDownTestSuite() {
    delete database_;
    database_ = nullptr;
  }

  void SetUp() override {
    ASSERT_EQ(library_.error, "");
    ASSERT_TRUE(session_.Connect(database_->Logon("app", "app"))) << session_.LastError();
    query_.SetSession(&session_);
  }

  // Runs a query and gives its rows, the columns joined with '|'.
  std::vector<std::string> Rows(const std::string& sql) {
    std::vector<std::string> rows;
    std::string error;
    EXPECT_TRUE(RunSql(query_, sql, error)) << sql << ": " << error;
    while (!query_.Eof()) {
      std::string row;
      for (int c = 0; c < query_.ColumnCount(); ++c) row += (c > 0 ? "|" : "") + query_.GetString(c);
      rows.push_back(row);
      query_.Next();
    }
    query_.Close();
    return rows;
  }

  static ScratchDatabase* database_;
  static std::string pending_;
  velloro_test::LoadedLibrary library_;
  TOracleSession session_;
  TOracleQuery query_;
};

ScratchDatabase* DebuggerStatementsTest::database_ = nullptr;
std::string DebuggerStatementsTest::pending_;

// The engine keeps triggers, uncompiled and invalid, until it can fire them.
const std::string kTriggerStatus = "1";

const char* kUserList =
    "select username from sys.all_users where exists (select 'x' from sys.all_objects where owner=username) or "
    "username = user order by username";

TEST_F(DebuggerStatementsTest, ConnectPreparationAndTheSchemaList) {
  std::string error;
  EXPECT_TRUE(RunSql(query_, "alter session set plsql_debug=true", error)) << error;
  const auto users = Rows(kUserList);
  EXPECT_NE(std::find(users.begin(), users.end(), "APP"), users.end());
  EXPECT_EQ(std::find(users.begin(), users.end(), "LONELY"), users.end()) << "owns nothing and is not connected";
  EXPECT_TRUE(std::is_sorted(users.begin(), users.end()));

  // The connected user is listed even when it owns nothing.
  TOracleSession lonely;
  ASSERT_TRUE(lonely.Connect(database_->Logon("lonely", "lonely"))) << lonely.LastError();
  query_.SetSession(&lonely);
  const auto seenByLonely = Rows(kUserList);
  EXPECT_NE(std::find(seenByLonely.begin(), seenByLonely.end(), "LONELY"), seenByLonely.end());
}

TEST_F(DebuggerStatementsTest, ResultBlockIsPreparedOnceAndReturnsItsValue) {
  if (!pending_.empty()) GTEST_SKIP() << pending_;
  const std::string block = "begin :result := to_char(40 + 2); end;";
  for (int run = 0; run < 2; ++run) {
    if (query_.Sql() != block) {
      EXPECT_EQ(run, 0) << "the second run finds the block already prepared";
      query_.DeleteVariables();
      query_.SetSql(block);
      query_.DeclareVariable("result", kIoaText);
    }
    ASSERT_TRUE(query_.Execute()) << session_.LastError();
    EXPECT_EQ(OraValueToText(query_.GetVariable("result")), "42");
  }
}

TEST_F(DebuggerStatementsTest, SchemaBrowserObjectsAndClasses) {
  const auto objects = Rows(
      "select a.object_name,object_type,decode(a.status,'VALID',0,'INVALID',1,2) status from all_objects a where "
      "owner='APP' order by object_type, object_name");
  // Status 0 valid, 1 invalid; without PL/SQL every stored unit is invalid.
  const std::string valid = pending_.empty() ? "0" : "1";
  const std::vector<std::string> units = {
      "DOUBLE_IT|FUNCTION|" + valid, "PAY_CALC|PACKAGE|" + valid, "PAY_CALC|PACKAGE BODY|" + valid,
      "BROKEN|PROCEDURE|1",          "RAISE_PAY|PROCEDURE|" + valid, "ACCOUNTS|TABLE|0",
      "ZENTRA$CLASS|TABLE|0",        "ACCOUNTS_TRG|TRIGGER|" + kTriggerStatus};
  // Other objects (indexes of primary keys, for one) may come in between; the units keep this order.
  std::vector<std::string> found;
  for (const std::string& row : objects)
    if (std::find(units.begin(), units.end(), row) != units.end()) found.push_back(row);
  EXPECT_EQ(found, units);

  EXPECT_EQ(Rows("select class_name, pkg_name FROM APP.zentra$class"),
            (std::vector<std::string>{"Invoice|PAY_CALC", "Ledger|LEDGER_PKG"}));
  std::string error;
  EXPECT_FALSE(RunSql(query_, "select class_name, pkg_name FROM LONELY.zentra$class", error));
  EXPECT_NE(error.find("ORA-00942"), std::string::npos) << error;
}

TEST_F(DebuggerStatementsTest, StoredSourceComesBackLineByLine) {
  std::string error;
  ASSERT_TRUE(RunSql(query_,
                  "select rownum line, text from all_source where name = 'PAY_CALC' and owner = 'APP' and type in "
                  "('PACKAGE BODY') order by line",
                  error))
      << error;
  std::string source;
  int lines = 0;
  while (!query_.Eof()) {
    source += query_.GetString(1);
    EXPECT_EQ(query_.GetInteger(0), ++lines);
    query_.Next();
  }
  query_.Close();
  // Each line keeps its line feed; the last has none, as the unit's text had none.
  EXPECT_EQ(source, kPackageBody);

  EXPECT_EQ(Rows("select rownum line, text from all_source where name = 'PAY_CALC' and owner = 'APP' and type in "
                 "('PROCEDURE','FUNCTION','PACKAGE') order by line")
                .size(),
            3u);
  EXPECT_TRUE(Rows("select rownum line, text from all_source where name = 'PAY_CALC' and owner = 'app' and type "
                   "in ('PACKAGE BODY') order by line")
                  .empty())
      << "owners compare exactly";
}

TEST_F(DebuggerStatementsTest, CompileValidUnitThenListErrorsOfABrokenOne) {
  if (!pending_.empty()) GTEST_SKIP() << pending_;
  std::string error;
  ASSERT_TRUE(RunSql(query_, std::string("CREATE OR REPLACE ") + kPackageBody, error)) << error;
  ASSERT_TRUE(RunSql(query_, "alter PACKAGE APP.PAY_CALC compile debug", error)) << error;
  ASSERT_TRUE(RunSql(query_,
                  "select status from all_objects a where owner='APP' and object_name='PAY_CALC' and object_type "
                  "in ('PACKAGE BODY')",
                  error))
      << error;
  EXPECT_EQ(query_.GetString(0), "VALID");
  query_.Close();

  ASSERT_TRUE(RunSql(query_,
                  "select status from all_objects a where owner='APP' and object_name='BROKEN' and object_type in "
                  "('PROCEDURE','FUNCTION','PACKAGE')",
                  error))
      << error;
  EXPECT_EQ(query_.GetString(0), "INVALID");
  query_.Close();
  ASSERT_TRUE(RunSql(query_,
                  "select line, position, text from all_errors where owner='APP' and name='BROKEN' and type in "
                  "('PROCEDURE','FUNCTION','PACKAGE') order by sequence",
                  error))
      << error;
  ASSERT_FALSE(query_.Eof());
  EXPECT_EQ(query_.GetInteger(0), 1);
  EXPECT_GT(query_.GetInteger(1), 1);
  EXPECT_EQ(query_.GetString(2).substr(0, 4), "PLS-");
  query_.Close();

  // The status of a unit that does not exist reads as empty, never VALID.
  ASSERT_TRUE(RunSql(query_,
                  "select status from all_objects a where owner='APP' and object_name='NOT_THERE' and object_type "
                  "in ('PROCEDURE','FUNCTION','PACKAGE')",
                  error))
      << error;
  EXPECT_EQ(query_.GetString(0), "");
  query_.Close();
}

}  // namespace
