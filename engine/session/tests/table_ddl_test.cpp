// CREATE TABLE ... AS SELECT and ALTER TABLE ... MODIFY against a small
// table with data: the dictionary shows the new columns, the rows are kept
// or refused with Oracle's errors, and a refused change leaves all as it was.
#include <gtest/gtest.h>

#include "engine/session/tests/test_database.h"

namespace engine::testing {
namespace {

class TableDdlTest : public TestDatabase {
 protected:
  void SetUp() override {
    TestDatabase::SetUp();
    const char* schema[] = {
        "create table emp (empno number(4) primary key, ename varchar2(10) not null, "
        "sal number(7,2), ratio number, hired date, code char(3), note varchar2(20))",
        "insert into emp values (1, 'KING', 5000, 0.1234567890123456789012345678901, date '1981-11-17', 'A', null)",
        "insert into emp values (2, 'JONES', 2975.5, 12345678901234567890.5, date '1981-04-02', 'BB', 'x')",
        "insert into emp values (3, 'SCOTT', null, null, null, null, null)",
        "commit",
    };
    for (const char* sql : schema) ASSERT_EQ(run(*hr_, sql), "") << sql;
  }
  std::string columns(const std::string& table) {
    return rows(*hr_, "select column_name, data_type, data_length, data_precision, data_scale, nullable "
                      "from user_tab_columns where table_name = '" + table + "' order by column_id");
  }
};

struct Case {
  const char* sql;
  const char* expected;
};

TEST_F(TableDdlTest, CreateTableAsSelectTakesTypesAndRowsFromTheQuery) {
  ASSERT_EQ(run(*hr_, "create table emp2 as select empno, ename, sal, ratio, hired, code, sal * 2 doubled, "
                      "ename || '!' shout, 'abc' lit, sysdate - hired days from emp"),
            "");
  EXPECT_EQ(columns("EMP2"),
            "EMPNO|NUMBER|22|4|0|N\nENAME|VARCHAR2|10|<null>|<null>|N\nSAL|NUMBER|22|7|2|Y\n"
            "RATIO|NUMBER|22|<null>|<null>|Y\nHIRED|DATE|7|<null>|<null>|Y\nCODE|CHAR|3|<null>|<null>|Y\n"
            "DOUBLED|NUMBER|22|<null>|<null>|Y\nSHOUT|VARCHAR2|4000|<null>|<null>|Y\n"
            "LIT|CHAR|3|<null>|<null>|Y\nDAYS|NUMBER|22|<null>|<null>|Y");
  // NUMBER values are copied exactly, CHAR keeps its padding, NULLs stay NULL.
  EXPECT_EQ(rows(*hr_, "select empno, ename, sal, ratio, to_char(hired, 'YYYY-MM-DD'), '[' || code || ']', "
                       "doubled, shout, lit from emp2 order by empno"),
            "1|KING|5000|.1234567890123456789012345678901|1981-11-17|[A  ]|10000|KING!|abc\n"
            "2|JONES|2975.5|12345678901234567890.5|1981-04-02|[BB ]|5951|JONES!|abc\n"
            "3|SCOTT|<null>|<null>|<null>|[]|<null>|SCOTT!|abc");
  // The copied NOT NULL is enforced; the primary key is not copied.
  EXPECT_EQ(run(*hr_, "insert into emp2 (empno, ename) values (1, null)"),
            "ORA-01400: cannot insert NULL into (\"HR\".\"EMP2\".\"ENAME\")");
  EXPECT_EQ(run(*hr_, "insert into emp2 (empno, ename) values (1, 'AGAIN')"), "");

  // WHERE 1=0 copies the structure only; a join's outer side may be NULL.
  ASSERT_EQ(run(*hr_, "create table shape as select e.empno, m.ename boss from emp e, emp m "
                      "where e.empno = m.empno(+) and 1 = 0"),
            "");
  EXPECT_EQ(columns("SHAPE"), "EMPNO|NUMBER|22|4|0|N\nBOSS|VARCHAR2|10|<null>|<null>|Y");
  EXPECT_EQ(rows(*hr_, "select count(*) from shape"), "0");
}

TEST_F(TableDdlTest, CreateTableAsSelectErrors) {
  Case cases[] = {
      {"create table bad as select empno * 2 from emp",
       "ORA-00998: must name this expression with a column alias"},
      {"create table bad as select e.empno, m.empno from emp e, emp m", "ORA-00957: duplicate column name"},
      {"create table emp as select * from emp", "ORA-00955: name is already used by an existing object"},
      {"create table bad as select * from nowhere", "ORA-00942: table or view does not exist"},
      {"create table bad as select to_number(note) n from emp", "ORA-01722: invalid number"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(*hr_, c.sql), c.expected) << c.sql;
  // A failed CREATE leaves no table behind.
  EXPECT_EQ(rows(*hr_, "select count(*) from user_tables where table_name = 'BAD'"), "0");
  EXPECT_EQ(rows(*hr_, "select count(*) from bad"), "ERROR: ORA-00942: table or view does not exist");
}

TEST_F(TableDdlTest, ModifyChecksTheRowsFirst) {
  Case cases[] = {
      {"alter table emp modify ename varchar2(4)",
       "ORA-01441: cannot decrease column length because some value is too big"},
      {"alter table emp modify sal varchar2(10)", "ORA-01439: column to be modified must be empty to change datatype"},
      {"alter table emp modify sal number(5,2)",
       "ORA-01440: column to be modified must be empty to decrease precision or scale"},
      {"alter table emp modify ratio number(10)",
       "ORA-01440: column to be modified must be empty to decrease precision or scale"},
      {"alter table emp modify sal not null", "ORA-02296: cannot enable (HR.) - null values found"},
      {"alter table emp modify sal constraint sal_nn not null",
       "ORA-02296: cannot enable (HR.SAL_NN) - null values found"},
      {"alter table emp modify ename not null", "ORA-01442: column to be modified to NOT NULL is already NOT NULL"},
      {"alter table emp modify note null", "ORA-01451: column to be modified to NULL cannot be modified to NULL"},
      {"alter table emp modify empno null", "ORA-01451: column to be modified to NULL cannot be modified to NULL"},
      {"alter table emp modify nothing number", "ORA-00904: \"NOTHING\": invalid identifier"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(*hr_, c.sql), c.expected) << c.sql;
  EXPECT_EQ(columns("EMP"),
            "EMPNO|NUMBER|22|4|0|N\nENAME|VARCHAR2|10|<null>|<null>|N\nSAL|NUMBER|22|7|2|Y\n"
            "RATIO|NUMBER|22|<null>|<null>|Y\nHIRED|DATE|7|<null>|<null>|Y\nCODE|CHAR|3|<null>|<null>|Y\n"
            "NOTE|VARCHAR2|20|<null>|<null>|Y");
  EXPECT_EQ(rows(*hr_, "select count(*), sum(sal) from emp"), "3|7975.5");
}

TEST_F(TableDdlTest, ModifyChangesTypesNullityAndDefaults) {
  const char* changes[] = {
      "alter table emp modify (ename varchar2(5), sal number(9,3), code char(5))",
      "alter table emp modify note number(3)",  // empty column: any type
      "alter table emp modify ename null",
      "alter table emp modify hired default date '2000-01-01' not null",
  };
  EXPECT_EQ(run(*hr_, changes[3]), "ORA-02296: cannot enable (HR.) - null values found");
  ASSERT_EQ(run(*hr_, "update emp set hired = date '1990-01-01' where hired is null"), "");
  ASSERT_EQ(run(*hr_, "update emp set note = null"), "");
  for (const char* sql : changes) ASSERT_EQ(run(*hr_, sql), "") << sql;
  EXPECT_EQ(columns("EMP"),
            "EMPNO|NUMBER|22|4|0|N\nENAME|VARCHAR2|5|<null>|<null>|Y\nSAL|NUMBER|22|9|3|Y\n"
            "RATIO|NUMBER|22|<null>|<null>|Y\nHIRED|DATE|7|<null>|<null>|N\nCODE|CHAR|5|<null>|<null>|Y\n"
            "NOTE|NUMBER|22|3|0|Y");
  Case cases[] = {
      {"insert into emp (empno, ename) values (9, 'TOOLONG')",
       "ORA-12899: value too large for column \"HR\".\"EMP\".\"ENAME\" (actual: 7, maximum: 5)"},
      {"insert into emp (empno, hired, note) values (8, null, 1)",
       "ORA-01400: cannot insert NULL into (\"HR\".\"EMP\".\"HIRED\")"},
      {"insert into emp (empno, note) values (7, 999)", ""},
      {"insert into emp (empno, note) values (6, 1000)",
       "ORA-01438: value larger than specified precision allowed for this column"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(*hr_, c.sql), c.expected) << c.sql;
  // The wider CHAR is padded, the default applies, ENAME takes NULL again.
  EXPECT_EQ(rows(*hr_, "select empno, ename, '[' || code || ']', to_char(hired, 'YYYY-MM-DD') from emp order by empno"),
            "1|KING|[A    ]|1981-11-17\n2|JONES|[BB   ]|1981-04-02\n3|SCOTT|[]|1990-01-01\n7|<null>|[]|2000-01-01");
  EXPECT_EQ(run(*hr_, "alter table emp modify hired default null"), "");
  EXPECT_EQ(run(*hr_, "insert into emp (empno, ename) values (5, 'X')"),
            "ORA-01400: cannot insert NULL into (\"HR\".\"EMP\".\"HIRED\")");
}

}  // namespace
}  // namespace engine::testing
