// Hostile statements: long flat chains that must run, nesting and other
// inputs past the engine's limits that must fail with an Oracle error (never
// a crash, never ORA-00600), each leaving the session usable.
#include <gtest/gtest.h>

#include <string>

#include "engine/session/tests/test_database.h"

namespace engine::testing {
namespace {

class HostileInputTest : public TestDatabase {};

std::string repeated(const std::string& first, const std::string& piece, int count) {
  std::string out = first;
  for (int i = 1; i < count; ++i) out += piece;
  return out;
}

TEST_F(HostileInputTest, LongFlatChainsRun) {
  struct Case {
    const char* what;
    std::string sql;
    std::string rows;
  };
  const Case cases[] = {
      {"32 terms of +", "select " + repeated("1", "+1", 32) + " from dual", "32"},
      {"13000 terms of +", "select " + repeated("1", "+1", 13000) + " from dual", "13000"},
      {"2000 factors of *", "select " + repeated("1", "*1", 2000) + " from dual", "1"},
      {"5000 ||", "select length(" + repeated("'ab'", "||'ab'", 5000) + ") from dual", "10000"},
      {"3000 AND", "select count(*) from dual where " + repeated("1 = 1", " and 1 = 1", 3000), "1"},
      {"3000 OR", "select count(*) from dual where " + repeated("1 = 2", " or 1 = 2", 2999) + " or 1 = 1", "1"},
      {"a date in a chain of +", "select to_char(date '2020-01-01' + 1 + 1 + 1, 'YYYY-MM-DD') from dual",
       "2020-01-04"},
      {"1000 UNION ALL branches",
       "select count(*), sum(n) from (" + repeated("select 1 n from dual", " union all select 1 from dual", 1000) + ")",
       "1000|1000"},
      {"FETCH FIRST beyond 64 bits", "select 1 from dual fetch first 99999999999999999999 rows only", "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(rows(*hr_, c.sql), c.rows) << c.what;
}

TEST_F(HostileInputTest, LimitsAndMistakesGiveOracleErrors) {
  ASSERT_EQ(run(*hr_, "create table t (a number)"), "");
  ASSERT_EQ(run(*hr_, "create index t_a on t (a)"), "");
  ASSERT_EQ(run(*hr_, "create view v1 as select a from t"), "");
  ASSERT_EQ(run(*hr_, "create view v2 as select a from v1"), "");
  struct Case {
    const char* what;
    std::string sql;
    std::string error;  // the error text's start
  };
  const Case cases[] = {
      {"5000 ( in a select list", "select " + std::string(5000, '(') + "1" + std::string(5000, ')') + " from dual",
       "ORA-03001: unimplemented feature"},
      {"5000 nested subqueries", repeated("select * from (", "select * from (", 5000) + "select 1 from dual" +
                                     std::string(5000, ')'),
       "ORA-03001: unimplemented feature"},
      {"301 NOT", "select 1 from dual where " + repeated("not ", "not ", 301) + "1 = 1",
       "ORA-03001: unimplemented feature"},
      {"a text literal past 4000 bytes", "select '" + std::string(4001, 'x') + "' from dual",
       "ORA-01704: string literal too long"},
      {"a name past 128 bytes", "select 1 " + std::string(129, 'c') + " from dual",
       "ORA-00972: identifier is too long"},
      {"an index name taken twice", "create index t_a on t (a)",
       "ORA-00955: name is already used by an existing object"},
      {"a row of values as a column", "select ('a','b') from dual", "ORA-00907: missing right parenthesis"},
      {"a one-part column in COMMENT", "comment on column x is 'y'",
       "ORA-01747: invalid user.table.column, table.column, or column specification"},
      {"a four-part column in COMMENT", "comment on column a.b.c.d is 'y'",
       "ORA-01747: invalid user.table.column, table.column, or column specification"},
  };
  for (const Case& c : cases) {
    const std::string error = run(*hr_, c.sql);
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.what << ": " << error.substr(0, 200);
    EXPECT_EQ(rows(*hr_, "select count(*) from t"), "0") << "usable after " << c.what;
  }
  // A view made circular: refused when made, or when read.
  const std::string replaced = run(*hr_, "create or replace view v1 as select a from v2");
  const std::string circular = "ORA-01731: circular view definition encountered";
  if (replaced.empty()) EXPECT_EQ(rows(*hr_, "select * from v1"), "ERROR: " + circular);
  else EXPECT_EQ(replaced, circular);
}

}  // namespace
}  // namespace engine::testing
