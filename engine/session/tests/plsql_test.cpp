// PL/SQL run by sessions: stored units compiled into the catalog, functions
// called from SQL, SQL run from PL/SQL, transactions, binds and cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/plsql/tests/compile_error_cases.h"
#include "engine/session/tests/test_database.h"

namespace engine::testing {
namespace {

// The rows of rows(), one string each.
std::vector<std::string> split(const std::string& rows) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < rows.size()) {
    size_t end = rows.find('\n', start);
    if (end == std::string::npos) end = rows.size();
    out.push_back(rows.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

class PlsqlTest : public TestDatabase {
 protected:
  void SetUp() override {
    TestDatabase::SetUp();
    for (const char* sql : {"create table acct (id number primary key, owner varchar2(20), balance number(10,2))",
                            "insert into acct values (1, 'ann', 100)", "insert into acct values (2, 'bob', 50.5)",
                            "commit"})
      ASSERT_EQ(run(*hr_, sql), "") << sql;
  }
  // The lines a block printed with DBMS_OUTPUT, joined by "\n".
  std::string output(Session& session, const std::string& block) {
    std::string failure = run(session, "begin dbms_output.enable; end;");
    if (!failure.empty()) return failure;
    failure = run(session, block);
    if (!failure.empty()) return "ERROR: " + failure;
    std::string lines;
    for (;;) {
      std::vector<Bind> binds{{"line", BindType::Text, true, 0, ""}, {"status", BindType::Integer, true, 0, ""}};
      Outcome outcome;
      Error error;
      if (!session.execute("begin dbms_output.get_line(:line, :status); end;", binds, outcome, error))
        return "ERROR: " + error.text;
      if (binds[1].integer != 0) return lines;
      lines += (lines.empty() ? "" : "\n") + binds[0].text;
    }
  }
};

TEST_F(PlsqlTest, StoredUnitsCompileIntoTheCatalogAndRunFromSql) {
  ASSERT_EQ(run(*hr_, "create or replace function twice(n number) return number is begin return 2 * n; end;"), "");
  ASSERT_EQ(run(*hr_, "create or replace package counter is n number := 0; function next return number; end;"), "");
  ASSERT_EQ(run(*hr_, "create or replace package body counter is function next return number is begin n := n + 1; "
                      "return n; end; end;"),
            "");
  EXPECT_EQ(rows(*hr_, "select object_name, object_type, status from user_objects where object_type <> 'TABLE' "
                       "and object_type <> 'INDEX' order by 1, 2"),
            "COUNTER|PACKAGE|VALID\nCOUNTER|PACKAGE BODY|VALID\nTWICE|FUNCTION|VALID");
  EXPECT_EQ(rows(*hr_, "select id, twice(balance) from acct order by id"), "1|200\n2|101");
  // Package state belongs to the session.
  EXPECT_EQ(rows(*hr_, "select counter.next from dual"), "1");
  EXPECT_EQ(rows(*hr_, "select hr.counter.next from dual"), "2");
  auto other = connect("hr", "hr");
  EXPECT_EQ(rows(*other, "select counter.next from dual"), "1");
  ASSERT_EQ(run(*hr_, "create or replace function refuse(n number) return number is\nbegin\n  "
                      "raise_application_error(-20002, 'refused ' || n);\nend;"),
            "");
  EXPECT_EQ(rows(*hr_, "select refuse(id) from acct where id = 2"),
            "ERROR: ORA-20002: refused 2\nORA-06512: at \"HR.REFUSE\", line 3");
}

TEST_F(PlsqlTest, RecompilingAPackageDiscardsItsStateOnceWithOraclesErrors) {
  ASSERT_EQ(run(*hr_, "create or replace package tally is n number := 0; procedure bump; end;"), "");
  ASSERT_EQ(run(*hr_, "create or replace package body tally is procedure bump is begin n := n + 1; end; end;"), "");
  ASSERT_EQ(run(*hr_, "begin tally.bump; tally.bump; end;"), "");
  ASSERT_EQ(run(*hr_, "alter package tally compile debug"), "");
  EXPECT_EQ(run(*hr_, "begin tally.bump; end;"),
            "ORA-04068: existing state of packages has been discarded\n"
            "ORA-04061: existing state of package body \"HR.TALLY\" has been invalidated\n"
            "ORA-04065: not executed, altered or dropped package body \"HR.TALLY\"\n"
            "ORA-06508: PL/SQL: could not find program unit being called: \"HR.TALLY\"\n"
            "ORA-06512: at line 1");
  // The next call starts from fresh state; a package without variables never fails so.
  EXPECT_EQ(output(*hr_, "begin tally.bump; dbms_output.put_line(tally.n); end;"), "1");
  ASSERT_EQ(run(*hr_, "create or replace package stateless is function one return number; end;"), "");
  ASSERT_EQ(run(*hr_, "create or replace package body stateless is function one return number is begin return 1; end; end;"), "");
  EXPECT_EQ(rows(*hr_, "select stateless.one from dual"), "1");
  ASSERT_EQ(run(*hr_, "alter package stateless compile"), "");
  EXPECT_EQ(rows(*hr_, "select stateless.one from dual"), "1");
}

TEST_F(PlsqlTest, SqlInsideBlocks) {
  EXPECT_EQ(output(*hr_, R"(declare
  owner varchar2(20) := 'shadowed';
  total number;
begin
  update acct set balance = balance + 1 where owner <> owner || 'x';
  dbms_output.put_line('updated ' || sql%rowcount);
  insert into acct (id, owner, balance) values (3, owner, 7);
  select sum(balance) into total from acct;
  dbms_output.put_line('total ' || total);
  for r in (select id, owner from acct where id >= 2 order by id desc) loop
    dbms_output.put_line(r.id || ':' || r.owner);
  end loop;
  begin
    select id into total from acct where id = 42;
  exception when no_data_found then dbms_output.put_line('no row ' || sql%rowcount);
  end;
  begin
    select id into total from acct;
  exception when too_many_rows then dbms_output.put_line('too many');
  end;
  begin
    insert into acct values (1, 'again', 0);
  exception when dup_val_on_index then dbms_output.put_line('duplicate');
  end;
end;)"),
            "updated 2\ntotal 159.5\n3:shadowed\n2:bob\nno row 0\ntoo many\nduplicate");
}

// INSERT ... VALUES r takes a record's fields as the row, in field order; a
// record that does not fit the table does not compile.
TEST_F(PlsqlTest, InsertARecord) {
  EXPECT_EQ(output(*hr_, R"(declare
  r acct%rowtype;
begin
  select * into r from acct where id = 2;
  r.id := 3;
  r.owner := 'copy of ' || r.owner;
  insert into acct values r;
  select * into r from acct where id = 3;
  dbms_output.put_line(r.owner || ' ' || r.balance);
end;)"),
            "copy of bob 50.5");
  EXPECT_EQ(output(*hr_, R"(declare
  type short_row is record (id number, owner varchar2(20));
  s short_row;
begin
  insert into acct values s;
end;)"),
            "ERROR: ORA-06550: line 5, column 3:\nPL/SQL: ORA-00947: not enough values\n"
            "ORA-06550: line 5, column 3:\nPL/SQL: SQL Statement ignored");
}

TEST_F(PlsqlTest, ExplicitCursors) {
  EXPECT_EQ(output(*hr_, R"(declare
  cursor rich(floor_amount number default 0) is select id, owner from acct where balance > floor_amount order by id;
  row rich%rowtype;
  a number;
begin
  open rich(60);
  loop
    fetch rich into row;
    exit when rich%notfound;
    dbms_output.put_line(rich%rowcount || ' ' || row.owner);
  end loop;
  begin
    open rich;
  exception when cursor_already_open then dbms_output.put_line('already open');
  end;
  close rich;
  dbms_output.put_line(case when rich%isopen then 'open' else 'closed' end);
  begin
    fetch rich into row;
  exception when invalid_cursor then dbms_output.put_line('invalid cursor');
  end;
  for r in rich loop
    a := nvl(a, 0) + r.id;
  end loop;
  dbms_output.put_line('sum of ids ' || a);
end;)"),
            "1 ann\nalready open\nclosed\ninvalid cursor\nsum of ids 3");
}

TEST_F(PlsqlTest, DynamicSql) {
  EXPECT_EQ(output(*hr_, R"(declare
  n number;
  t varchar2(30) := 'dyn_t';
begin
  execute immediate 'create table ' || t || ' (id number, name varchar2(10))';
  execute immediate 'insert into dyn_t values (:a, :b)' using 1, 'one';
  execute immediate 'insert into dyn_t values (:a, :b)' using 2.5, 'two';
  dbms_output.put_line('rows ' || sql%rowcount);
  execute immediate 'select sum(id) from dyn_t where id >= :lo' into n using 1;
  dbms_output.put_line('sum ' || n);
  execute immediate 'begin dbms_output.put_line(''nested''); end;';
  execute immediate 'drop table dyn_t';
  begin
    execute immediate 'drop table dyn_t';
  exception when others then dbms_output.put_line(sqlcode);
  end;
  begin
    execute immediate 'select 1 from dual where :a = :b' into n using 1;
  exception when others then dbms_output.put_line(sqlerrm);
  end;
end;)"),
            "rows 1\nsum 3.5\nnested\n-942\nORA-01008: not all variables bound");
}

TEST_F(PlsqlTest, AFailingBlockUndoesItsChangesAndABlockWithoutDmlTakesNoLock) {
  ASSERT_EQ(run(*hr_, "insert into acct values (10, 'kept', 1)"), "");
  std::string failure = run(*hr_, "begin insert into acct values (11, 'gone', 1); raise_application_error(-20001, 'no'); end;");
  EXPECT_EQ(failure, "ORA-20001: no\nORA-06512: at line 1");
  EXPECT_EQ(rows(*hr_, "select id from acct where id >= 10"), "10");
  ASSERT_EQ(run(*hr_, "commit"), "");

  auto other = connect("hr", "hr");
  ASSERT_EQ(run(*hr_, "update acct set balance = 0 where id = 1"), "");  // an open write transaction
  std::vector<Bind> binds{{"r", BindType::Text, true, 0, ""}};
  Outcome outcome;
  Error error;
  ASSERT_TRUE(other->execute("begin :r := to_char(6 * 7); end;", binds, outcome, error)) << error.text;
  EXPECT_EQ(binds[0].text, "42");
  ASSERT_EQ(run(*hr_, "rollback"), "");
}

TEST_F(PlsqlTest, CompileErrorsOfSqlAndDependencies) {
  ASSERT_EQ(run(*hr_, "create or replace procedure broken is\nbegin\n  insert into nosuch values (1);\nend;"),
            "");  // created with compilation errors: a warning, not a failure
  EXPECT_EQ(rows(*hr_, "select line, position, text from user_errors where name = 'BROKEN' order by sequence"),
            "3|3|PL/SQL: SQL Statement ignored\n3|15|PL/SQL: ORA-00942: table or view does not exist");

  ASSERT_EQ(run(*hr_, "create or replace function rate return number is begin return 2; end;"), "");
  ASSERT_EQ(run(*hr_, "create or replace procedure apply_rate is begin update acct set balance = balance * rate; end;"),
            "");
  ASSERT_EQ(run(*hr_, "create or replace function rate return number is begin return 3; end;"), "");
  EXPECT_EQ(rows(*hr_, "select status from user_objects where object_name = 'APPLY_RATE'"), "INVALID");
  ASSERT_EQ(run(*hr_, "begin apply_rate; end;"), "");
  EXPECT_EQ(rows(*hr_, "select status from user_objects where object_name = 'APPLY_RATE'"), "VALID");
  EXPECT_EQ(rows(*hr_, "select balance from acct where id = 1"), "300");
}

TEST_F(PlsqlTest, UnitsUsingATableFollowItsChanges) {
  ASSERT_EQ(run(*hr_, "create or replace procedure count_accounts is n number; begin select count(*) into n from acct; end;"),
            "");
  ASSERT_EQ(run(*hr_, "create or replace function owner_of(p acct.id%type) return acct.owner%type is begin return null; end;"),
            "");
  const std::string statuses = "select object_name || ' ' || status from user_objects where object_type in "
                               "('PROCEDURE', 'FUNCTION') order by 1";
  EXPECT_EQ(rows(*hr_, statuses), "COUNT_ACCOUNTS VALID\nOWNER_OF VALID");
  ASSERT_EQ(run(*hr_, "alter table acct add (opened date)"), "");
  EXPECT_EQ(rows(*hr_, statuses), "COUNT_ACCOUNTS INVALID\nOWNER_OF INVALID");
  ASSERT_EQ(run(*hr_, "begin count_accounts; end;"), "");  // compiles again on use
  EXPECT_EQ(rows(*hr_, statuses), "COUNT_ACCOUNTS VALID\nOWNER_OF INVALID");
  ASSERT_EQ(run(*hr_, "drop table acct"), "");
  const std::string failure = run(*hr_, "begin count_accounts; end;");
  EXPECT_EQ(failure.substr(0, failure.find("\nORA-06550", 10)),
            "ORA-06550: line 1, column 7:\nPLS-00905: object HR.COUNT_ACCOUNTS is invalid");
}

TEST_F(PlsqlTest, CompileErrorsReachTheDictionaryWithLineAndPosition) {
  using plsql::testing::compileErrorCases;
  ASSERT_EQ(run(*hr_, "create or replace package k is\n  procedure p;\nend k;"), "");
  for (const auto& c : compileErrorCases()) {
    // Where the end of the text is depends on whether the client sends the
    // last line break; the compiler's own test covers that case.
    if (c.errors.front().text.find("\"end-of-file\"") != std::string::npos) continue;
    const std::string type = c.type;
    const std::string name = type == "PACKAGE" ? "HELLO" : type == "FUNCTION" ? "F" : type == "PACKAGE BODY" ? "K" : "P";
    // A unit with errors is created all the same: a warning, not a failure.
    ASSERT_EQ(run(*hr_, std::string("create or replace ") + c.source), "") << c.name;
    std::vector<plsql::CompileError> errors;
    for (const std::string& row : split(rows(*hr_, "select line || '|' || position || '|' || replace(text, chr(10), ' ') from user_errors "
                                                    "where name = '" + name + "' and type = '" + type +
                                                    "' order by sequence"))) {
      size_t a = row.find('|'), b = row.find('|', a + 1);
      ASSERT_NE(b, std::string::npos) << c.name << ": " << row;
      errors.push_back({static_cast<uint32_t>(std::stoul(row.substr(0, a))),
                        static_cast<uint32_t>(std::stoul(row.substr(a + 1, b - a - 1))), row.substr(b + 1)});
    }
    bool same = errors.size() == c.errors.size();
    for (size_t i = 0; same && i < errors.size(); ++i) {
      plsql::testing::Expected want = c.errors[i];  // read back with its line breaks as blanks
      std::replace(want.text.begin(), want.text.end(), '\n', ' ');
      same = plsql::testing::matches(errors[i], want);
    }
    EXPECT_TRUE(same) << c.name << ":\n" << plsql::testing::show(errors);
    EXPECT_EQ(rows(*hr_, "select status from user_objects where object_name = '" + name + "' and object_type = '" +
                             type + "'"),
              "INVALID")
        << c.name;
  }
}

TEST_F(PlsqlTest, BindsAndTheirErrors) {
  std::vector<Bind> binds{{"n", BindType::Integer, false, 20, ""}, {"s", BindType::Text, false, 0, "abc"},
                          {"out", BindType::Text, true, 0, ""}};
  Outcome outcome;
  Error error;
  ASSERT_TRUE(hr_->execute("begin :out := upper(:s) || (:n + 1); :n := :n * 2; end;", binds, outcome, error))
      << error.text;
  EXPECT_EQ(binds[2].text, "ABC21");
  EXPECT_EQ(binds[0].integer, 40);
  std::vector<Bind> missing{{"a", BindType::Text, true, 0, ""}};
  EXPECT_FALSE(hr_->execute("begin :a := :b; end;", missing, outcome, error));
  EXPECT_EQ(error.text, "ORA-01008: not all variables bound");
}

TEST_F(PlsqlTest, BuiltInPackagesAnswerToSysAndTheirFunctionsToSql) {
  const std::string time = rows(*hr_, "select dbms_utility.get_time from dual");
  EXPECT_FALSE(time.empty());
  EXPECT_EQ(time.find_first_not_of("0123456789"), std::string::npos) << time;
  EXPECT_EQ(rows(*hr_, "select length(sys.dbms_utility.format_call_stack) - length(dbms_utility.format_call_stack) "
                       "from dual"),
            "0");
  EXPECT_EQ(rows(*hr_, "select sys.dbms_debug.set_timeout(5) from dual"), "5");
  EXPECT_EQ(rows(*hr_, "select dbms_debug.initialize('my id') from dual"), "my id");
  EXPECT_EQ(output(*hr_, "declare l sys.dbms_output.chararr; n integer := 1; begin "
                         "sys.dbms_output.put_line('one'); dbms_output.get_lines(l, n); "
                         "sys.dbms_output.put_line(l(1) || ' ' || n); end;"),
            "one 1");
  EXPECT_EQ(rows(*hr_, "select dbms_output.put_line('x') from dual").substr(0, 16), "ERROR: ORA-00904")
      << "procedures are no functions for SQL";
}

TEST_F(PlsqlTest, BindsChooseOverloadsByTheirDeclaredType) {
  ASSERT_EQ(run(*hr_, "create or replace package pick as function f(x varchar2) return varchar2; "
                      "function f(x number) return varchar2; end;"),
            "");
  ASSERT_EQ(run(*hr_, "create or replace package body pick as function f(x varchar2) return varchar2 is begin "
                      "return 'text'; end; function f(x number) return varchar2 is begin return 'number'; end; end;"),
            "");
  std::vector<Bind> binds{{"t", BindType::Text, false, 0, "1"}, {"n", BindType::Integer, false, 1, ""},
                          {"a", BindType::Text, true, 0, ""}, {"b", BindType::Text, true, 0, ""}};
  Outcome outcome;
  Error error;
  ASSERT_TRUE(hr_->execute("begin :a := pick.f(:t); :b := pick.f(:n); end;", binds, outcome, error)) << error.text;
  EXPECT_EQ(binds[2].text, "text");
  EXPECT_EQ(binds[3].text, "number");
}

TEST_F(PlsqlTest, AnEndlessLoopIsCancelledFromAnotherThread) {
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    hr_->cancel();
  });
  const std::string failure = run(*hr_, "begin loop null; end loop; end;");
  canceller.join();
  EXPECT_EQ(failure.substr(0, 9), "ORA-01013");
}

}  // namespace
}  // namespace engine::testing
