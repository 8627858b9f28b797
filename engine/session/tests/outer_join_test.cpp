// Oracle's (+) outer joins in the WHERE clause, checked against the rows an
// equivalent ANSI join gives and against Oracle's errors for what it refuses.
#include <gtest/gtest.h>

#include "engine/session/tests/test_database.h"

namespace engine::testing {
namespace {

class OuterJoinTest : public TestDatabase {
 protected:
  void SetUp() override {
    TestDatabase::SetUp();
    const char* schema[] = {
        "create table dept (deptno number(2), dname varchar2(14), loc varchar2(13))",
        "create table emp (empno number(4), ename varchar2(10), deptno number(2), mgr number(4))",
        "create table grade (deptno number(2), loc varchar2(13), grade number)",
        "insert into dept values (10, 'ACCOUNTING', 'NEW YORK')",
        "insert into dept values (20, 'RESEARCH', 'DALLAS')",
        "insert into dept values (40, 'OPERATIONS', 'BOSTON')",
        "insert into emp values (1, 'KING', 10, null)",
        "insert into emp values (2, 'JONES', 20, 1)",
        "insert into emp values (3, 'SCOTT', 20, 2)",
        "insert into emp values (4, 'DRIFTER', null, 9)",
        "insert into grade values (10, 'NEW YORK', 1)",
        "insert into grade values (20, 'AUSTIN', 2)",
        "commit",
    };
    for (const char* sql : schema) ASSERT_EQ(run(*hr_, sql), "") << sql;
  }
};

struct Case {
  const char* sql;
  const char* expected;
};

TEST_F(OuterJoinTest, KeepsTheRowsWithoutPartner) {
  Case cases[] = {
      // Departments without employees stay, with NULLs for the employee.
      {"select d.deptno, e.ename from dept d, emp e where d.deptno = e.deptno(+) order by d.deptno, e.ename",
       "10|KING\n20|JONES\n20|SCOTT\n40|<null>"},
      // The (+) on the left-hand side, and the outer table named first in FROM.
      {"select d.deptno, e.ename from emp e, dept d where e.deptno(+) = d.deptno order by 1, 2",
       "10|KING\n20|JONES\n20|SCOTT\n40|<null>"},
      // Several columns, and a constant condition that belongs to the join, not the filter.
      {"select d.deptno, g.grade from dept d, grade g where g.deptno(+) = d.deptno and g.loc(+) = d.loc "
       "order by 1",
       "10|1\n20|<null>\n40|<null>"},
      {"select d.deptno, g.grade from dept d, grade g where g.deptno(+) = d.deptno and g.grade(+) = 2 "
       "order by 1",
       "10|<null>\n20|2\n40|<null>"},
      // The same term without (+) filters the joined rows away.
      {"select d.deptno, g.grade from dept d, grade g where g.deptno(+) = d.deptno and g.grade = 2",
       "20|2"},
      // A self join: every employee with his manager's name, if any.
      {"select e.ename, m.ename from emp e, emp m where e.mgr = m.empno(+) order by e.empno",
       "KING|<null>\nJONES|KING\nSCOTT|JONES\nDRIFTER|<null>"},
      // A chain: emp -> dept -> grade, each outer-joined to the one before.
      {"select e.ename, d.dname, g.grade from emp e, dept d, grade g where e.deptno = d.deptno(+) "
       "and d.deptno = g.deptno(+) order by e.empno",
       "KING|ACCOUNTING|1\nJONES|RESEARCH|2\nSCOTT|RESEARCH|2\nDRIFTER|<null>|<null>"},
      // An inner join next to the outer one, and an ordinary filter.
      {"select e.ename, m.ename, d.dname from emp e, emp m, dept d where e.mgr = m.empno(+) and "
       "e.deptno = d.deptno and d.loc = 'DALLAS' order by e.empno",
       "JONES|KING|RESEARCH\nSCOTT|JONES|RESEARCH"},
      // Expressions around the marked column, and a count of the missing side.
      {"select d.deptno, count(e.empno) from dept d, emp e where d.deptno = nvl(e.deptno(+), 0) "
       "group by d.deptno order by 1",
       "10|1\n20|2\n40|0"},
      {"select count(*) from (select d.deptno from dept d, emp e where d.deptno = e.deptno(+) and "
       "rownum <= 2)",
       "2"},
  };
  for (const Case& c : cases) EXPECT_EQ(rows(*hr_, c.sql), c.expected) << c.sql;
}

TEST_F(OuterJoinTest, RefusesWhatOracleRefuses) {
  Case cases[] = {
      {"select 1 from dept d, emp e where d.deptno = e.deptno(+) or e.ename = 'X'",
       "ERROR: ORA-01719: outer join operator (+) not allowed in operand of OR or IN"},
      {"select 1 from dept d, emp e where e.deptno(+) in (10, 20)",
       "ERROR: ORA-01719: outer join operator (+) not allowed in operand of OR or IN"},
      {"select 1 from dept d, emp e, grade g where d.deptno = e.deptno(+) + g.deptno(+)",
       "ERROR: ORA-01468: a predicate may reference only one outer-joined table"},
      {"select 1 from dept d, emp e where d.deptno(+) = e.deptno and e.deptno(+) = d.deptno",
       "ERROR: ORA-01416: two tables cannot be outer-joined to each other"},
      {"select 1 from dept d join emp e on d.deptno = e.deptno, grade g where g.deptno(+) = d.deptno",
       "ERROR: ORA-25156: old style outer join (+) cannot be used with ANSI joins"},
      {"select e.deptno(+) from emp e", "ERROR: ORA-30563: outer join operator (+) is not allowed here"},
      {"select 1 from dept d, emp e where e.deptno(+) in (select deptno from grade)",
       "ERROR: ORA-01799: a column may not be outer-joined to a subquery"},
  };
  for (const Case& c : cases) EXPECT_EQ(rows(*hr_, c.sql), c.expected) << c.sql;
  // After an error the same statement text still fails the same way (nothing cached half-made).
  EXPECT_EQ(rows(*hr_, cases[0].sql), cases[0].expected);
}

}  // namespace
}  // namespace engine::testing
