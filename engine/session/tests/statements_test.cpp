// Statements as clients send them, against a small schema: each case is the
// SQL and the rows it must return ("a|b" per row, rows joined by '\n') or the
// error text it must fail with.
#include <gtest/gtest.h>

#include "engine/session/tests/test_database.h"

namespace engine::testing {
namespace {

class StatementsTest : public TestDatabase {
 protected:
  void SetUp() override {
    TestDatabase::SetUp();
    ASSERT_EQ(run(*system_, "create user scott identified by tiger"), "");
    ASSERT_EQ(run(*system_, "create user lonely identified by lonely"), "");
    const char* schema[] = {
        "create table dept (deptno number(2) constraint dept_pk primary key, dname varchar2(14) not null, "
        "loc varchar2(13))",
        "create table emp (empno number(4) constraint emp_pk primary key, ename varchar2(10), "
        "job varchar2(9), mgr number(4), hiredate date, sal number(7,2), comm number(7,2), "
        "deptno number(2) constraint emp_dept_fk references dept)",
        "insert into dept values (10, 'ACCOUNTING', 'NEW YORK')",
        "insert into dept values (20, 'RESEARCH', 'DALLAS')",
        "insert into dept values (30, 'SALES', 'CHICAGO')",
        "insert into dept values (40, 'OPERATIONS', 'BOSTON')",
        "insert into emp values (7839, 'KING', 'PRESIDENT', null, date '1981-11-17', 5000, null, 10)",
        "insert into emp values (7566, 'JONES', 'MANAGER', 7839, date '1981-04-02', 2975, null, 20)",
        "insert into emp values (7788, 'SCOTT', 'ANALYST', 7566, date '1987-04-19', 3000, null, 20)",
        "insert into emp values (7499, 'ALLEN', 'SALESMAN', 7698, date '1981-02-20', 1600, 300, 30)",
        "insert into emp values (7521, 'WARD', 'SALESMAN', 7698, date '1981-02-22', 1250, 500, 30)",
        "insert into emp values (7698, 'BLAKE', 'MANAGER', 7839, date '1981-05-01', 2850, null, 30)",
        "create sequence emp_seq start with 8000 increment by 10",
        "create view emp_names as select empno, ename from emp",
        "create table zentra$class (class_name varchar2(30), pkg_name varchar2(30))",
        "insert into zentra$class values ('Payroll', 'PAY_CALC')",
        "commit",
        "create or replace package pay_calc as\n  function bonus(n number) return number;\nend pay_calc;",
        "create or replace package body pay_calc as\n  function bonus(n number) return number is\n  begin\n"
        "    return n * 0.1;\n  end bonus;\nend pay_calc;",
        "create or replace procedure raise_pay(p number) is\nbegin\n  null;\nend;",
    };
    for (const char* sql : schema) ASSERT_EQ(run(*hr_, sql), "") << sql;
    ASSERT_EQ(run(*scott_(), "create table bonus (ename varchar2(10))"), "");
  }
  Session* scott_() {
    if (!scott) scott = connect("scott", "tiger");
    return scott.get();
  }
  std::unique_ptr<Session> scott;
};

struct Case {
  const char* sql;
  const char* expected;
};

TEST_F(StatementsTest, DictionaryQueriesOfTheDebugger) {
  Case cases[] = {
      // The schema list: users owning objects, plus the connected user.
      {"select username from sys.all_users where exists (select 'x' from sys.all_objects where "
       "owner=username) or username = user order by username",
       "HR\nSCOTT\nSYS"},
      {"select a.object_name,object_type,decode(a.status,'VALID',0,'INVALID',1,2) status from "
       "all_objects a where owner='HR' order by object_type, object_name",
       "PAY_CALC|PACKAGE|0\nPAY_CALC|PACKAGE BODY|0\n"
       "RAISE_PAY|PROCEDURE|0\nEMP_SEQ|SEQUENCE|0\nDEPT|TABLE|0\nEMP|TABLE|0\nZENTRA$CLASS|TABLE|0\n"
       "EMP_NAMES|VIEW|0"},
      {"select class_name, pkg_name FROM HR.zentra$class", "Payroll|PAY_CALC"},
      {"select class_name, pkg_name FROM SCOTT.zentra$class", "ERROR: ORA-00942: table or view does not exist"},
      {"select rownum line, text from all_source where name = 'PAY_CALC' and owner = 'HR' and type in "
       "('PACKAGE BODY') order by line",
       "1|package body pay_calc as\n\n2|  function bonus(n number) return number is\n\n3|  begin\n\n"
       "4|    return n * 0.1;\n\n5|  end bonus;\n\n6|end pay_calc;"},
      {"select status from all_objects a where owner='HR' and object_name='PAY_CALC' and object_type in "
       "('PACKAGE BODY')",
       "VALID"},
      {"select line, position, text from all_errors where owner='HR' and name='PAY_CALC' and type in "
       "('PACKAGE BODY') order by sequence",
       ""},
      {"select count(*) from user_objects", "8"},
      {"select table_name from user_tables order by 1", "DEPT\nEMP\nZENTRA$CLASS"},
      {"select column_name, data_type, data_precision, data_scale from user_tab_columns where "
       "table_name = 'EMP' and column_id in (1, 6)",
       "EMPNO|NUMBER|4|0\nSAL|NUMBER|7|2"},
      {"select constraint_name, constraint_type from user_constraints order by 1",
       "DEPT_PK|P\nEMP_DEPT_FK|R\nEMP_PK|P\nSYS_C007002|C"},
      {"select sequence_name, increment_by from user_sequences", "EMP_SEQ|10"},
  };
  for (const Case& c : cases) EXPECT_EQ(rows(*hr_, c.sql), c.expected) << c.sql;
}

TEST_F(StatementsTest, Queries) {
  Case cases[] = {
      {"select * from dual", "X"},
      {"select count(*) from (select * from emp where rownum <= 2)", "2"},
      {"select count(*) from emp where rownum <= 2", "ERROR: ORA-03001: unimplemented feature"},
      {"select ename from emp where rownum > 1", ""},
      {"select count(*) from (select * from emp where rownum >= 1)", "6"},
      {"select 1/2, 100, -0.25, 1e3 from dual", ".5|100|-.25|1000"},
      {"select 'a' || null || 'b', nvl(null, 'x'), nvl2(1, 'y', 'n') from dual", "ab|x|y"},
      {"select decode(null, null, 'both null', 'other') from dual", "both null"},
      {"select ename from emp where comm is null and sal > 2900 order by sal desc", "KING\nSCOTT\nJONES"},
      {"select ename, comm from emp where deptno = 30 order by comm", "ALLEN|300\nWARD|500\nBLAKE|<null>"},
      {"select ename from emp order by comm desc, ename fetch first 2 rows only", "BLAKE\nJONES"},
      {"select deptno, count(*), sum(sal), avg(sal), min(ename), max(hiredate) from emp group by deptno "
       "having count(*) > 1 order by 1",
       "20|2|5975|2987.5|JONES|19-APR-87\n30|3|5700|1900|ALLEN|01-MAY-81"},
      {"select count(distinct job) from emp", "4"},
      {"select d.dname, e.ename from dept d join emp e on e.deptno = d.deptno where e.job = 'MANAGER' "
       "order by 1",
       "RESEARCH|JONES\nSALES|BLAKE"},
      {"select d.dname, count(e.empno) from dept d left join emp e on e.deptno = d.deptno group by d.dname "
       "order by 2, 1",
       "OPERATIONS|0\nACCOUNTING|1\nRESEARCH|2\nSALES|3"},
      {"select d.dname from dept d, emp e where d.deptno = e.deptno and e.ename = 'KING'", "ACCOUNTING"},
      {"select dname from dept where deptno in (select deptno from emp where sal > 2900) order by 1",
       "ACCOUNTING\nRESEARCH"},
      {"select dname from dept d where not exists (select 1 from emp e where e.deptno = d.deptno)", "OPERATIONS"},
      {"select ename, (select dname from dept d where d.deptno = e.deptno) from emp e where empno = 7788",
       "SCOTT|RESEARCH"},
      {"select ename from emp where sal > (select avg(sal) from emp) order by ename", "BLAKE\nJONES\nKING\nSCOTT"},
      {"select job from emp where deptno = 20 union select job from emp where deptno = 10 order by 1",
       "ANALYST\nMANAGER\nPRESIDENT"},
      {"select deptno from dept minus select deptno from emp", "40"},
      {"select deptno from dept intersect select deptno from emp where job = 'SALESMAN'", "30"},
      {"select count(*) from (select job from emp union all select job from emp)", "12"},
      {"select case when sal >= 3000 then 'high' when sal >= 2000 then 'mid' else 'low' end from emp "
       "where empno in (7839, 7566, 7521) order by sal",
       "low\nmid\nhigh"},
      {"select rownum, ename from emp where rownum <= 2 order by ename desc", "1|KING\n2|JONES"},
      {"select ename from emp where rownum = 1", "KING"},
      {"select upper('abc'), lower('ABC'), substr('hello', 2, 3), instr('hello', 'l'), length('hé') from dual",
       "ABC|abc|ell|3|2"},
      {"select lpad('7', 3, '0'), rtrim('xx  '), trim('  y '), replace('aaa', 'a', 'b') from dual", "007|xx|y|bbb"},
      {"select round(2.555, 2), trunc(2.555, 1), mod(10, 3), abs(-4), floor(-1.5), ceil(1.2) from dual",
       "2.56|2.5|1|4|-2|2"},
      {"select to_char(date '2024-03-05', 'YYYY/MM/DD'), to_date('05-03-2024', 'DD-MM-YYYY') from dual",
       "2024/03/05|05-MAR-24"},
      {"select add_months(date '2024-01-31', 1), date '2024-03-01' - date '2024-02-01' from dual", "29-FEB-24|29"},
      {"select ename from emp where ename like 'S%'", "SCOTT"},
      {"select ename from emp where ename like 's%'", ""},
      {"select ename from emp where hiredate between date '1981-04-01' and date '1981-06-01' order by 1",
       "BLAKE\nJONES"},
      {"select ename from emp where sal = '3000'", "SCOTT"},
      {"select empno from emp_names where ename = 'WARD'", "7521"},
      {"select user from dual", "HR"},
      {"select 1 from dual where null = null", ""},
      {"select coalesce(null, null, 3), greatest(1, 5, 3), least('b', 'a') from dual", "3|5|a"},
      {"select 99999999999999999999999999999999999999 + 1 from dual", "100000000000000000000000000000000000000"},
      {"select 0.1 + 0.2 from dual", ".3"},
  };
  for (const Case& c : cases) EXPECT_EQ(rows(*hr_, c.sql), c.expected) << c.sql;
}

TEST_F(StatementsTest, Errors) {
  Case cases[] = {
      {"select * from nowhere", "ERROR: ORA-00942: table or view does not exist"},
      {"select nothing from dual", "ERROR: ORA-00904: \"NOTHING\": invalid identifier"},
      {"select e.nothing from emp e", "ERROR: ORA-00904: \"E\".\"NOTHING\": invalid identifier"},
      {"select * from dual dual dual", "ERROR: ORA-00933: SQL command not properly ended"},
      {"select from dual", "ERROR: ORA-00936: missing expression"},
      {"select 1 dual", "ERROR: ORA-00923: FROM keyword not found where expected"},
      {"selec 1 from dual", "ERROR: ORA-00900: invalid SQL statement"},
      {"select (1 from dual", "ERROR: ORA-00907: missing right parenthesis"},
      {"select 'abc from dual", "ERROR: ORA-01756: quoted string not properly terminated"},
      {"select to_number('abc') from dual", "ERROR: ORA-01722: invalid number"},
      {"select 1/0 from dual", "ERROR: ORA-01476: divisor is equal to zero"},
      {"select to_date('2024-13-01', 'YYYY-MM-DD') from dual", "ERROR: ORA-01843: not a valid month"},
      {"select nosuch_seq.nextval from dual", "ERROR: ORA-02289: sequence does not exist"},
      {"select emp_seq.currval from dual", "ERROR: ORA-08002: sequence EMP_SEQ.CURRVAL is not yet defined in this session"},
      {"select level from dual connect by level < 3", "ERROR: ORA-03001: unimplemented feature"},
      {"lock table emp in exclusive mode", "ERROR: ORA-03001: unimplemented feature"},
  };
  for (const Case& c : cases) EXPECT_EQ(rows(*hr_, c.sql), c.expected) << c.sql;
}

// A statement that fails part-way takes back its own rows only; the
// transaction's earlier work stays until the transaction ends.
TEST_F(StatementsTest, AFailingStatementUndoesOnlyItself) {
  ASSERT_EQ(run(*hr_, "insert into dept values (60, 'SIXTY', null)"), "");
  for (int attempt = 0; attempt < 2; ++attempt)
    EXPECT_EQ(run(*hr_, "insert into dept select deptno + 1, dname, loc from dept where deptno in (10, 60) "
                        "union all select 10, 'DUP', null from dual"),
              "ORA-00001: unique constraint (HR.DEPT_PK) violated");
  EXPECT_EQ(rows(*hr_, "select count(*) from dept"), "5");
  ASSERT_EQ(run(*hr_, "begin insert into dept values (70, 'SEVENTY', null); insert into dept values (10, 'X', null); end;"),
            "ORA-00001: unique constraint (HR.DEPT_PK) violated\nORA-06512: at line 1");
  EXPECT_EQ(rows(*hr_, "select count(*) from dept"), "5");
  ASSERT_EQ(run(*hr_, "rollback"), "");
  EXPECT_EQ(rows(*hr_, "select count(*) from dept"), "4");
}

TEST_F(StatementsTest, DmlAndConstraints) {
  Case cases[] = {
      {"insert into dept values (10, 'DUP', null)", "ORA-00001: unique constraint (HR.DEPT_PK) violated"},
      {"insert into dept (deptno) values (50)", "ORA-01400: cannot insert NULL into (\"HR\".\"DEPT\".\"DNAME\")"},
      {"update dept set dname = null where deptno = 10", "ORA-01407: cannot update (\"HR\".\"DEPT\".\"DNAME\") to NULL"},
      {"insert into emp (empno, deptno) values (1, 99)",
       "ORA-02291: integrity constraint (HR.EMP_DEPT_FK) violated - parent key not found"},
      {"delete from dept where deptno = 10", "ORA-02292: integrity constraint (HR.EMP_DEPT_FK) violated - child record found"},
      {"insert into dept values (50, 'A NAME FAR TOO LONG', null)",
       "ORA-12899: value too large for column \"HR\".\"DEPT\".\"DNAME\" (actual: 19, maximum: 14)"},
      {"insert into dept values (100, 'X', null)", "ORA-01438: value larger than specified precision allowed for this column"},
      {"insert into dept values ('x', 'X', null)", "ORA-01722: invalid number"},
      {"insert into dept values (50)", "ORA-00947: not enough values"},
      {"insert into dept values (50, 'A', 'B', 'C')", "ORA-00913: too many values"},
      {"insert into nowhere values (1)", "ORA-00942: table or view does not exist"},
      {"create table dept (x number)", "ORA-00955: name is already used by an existing object"},
      {"create table t2 (x badtype)", "ORA-00902: invalid datatype"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(*hr_, c.sql), c.expected) << c.sql;
  // None of the failures changed anything.
  EXPECT_EQ(rows(*hr_, "select count(*) from dept"), "4");
  EXPECT_EQ(rows(*hr_, "select count(*) from emp"), "6");

  EXPECT_EQ(run(*hr_, "insert into emp (empno, ename, sal, deptno) values (emp_seq.nextval, 'NEW', 1.005, 40)"), "");
  EXPECT_EQ(rows(*hr_, "select empno, sal, emp_seq.currval from emp where ename = 'NEW'"), "8000|1.01|8000");
  EXPECT_EQ(run(*hr_, "update emp set sal = sal * 2 where deptno = 30"), "");
  EXPECT_EQ(rows(*hr_, "select sum(sal) from emp where deptno = 30"), "11400");
  EXPECT_EQ(run(*hr_, "insert into dept select deptno + 1, dname, loc from dept where deptno = 40"), "");
  EXPECT_EQ(rows(*hr_, "select dname from dept where deptno = 41"), "OPERATIONS");
  EXPECT_EQ(run(*hr_, "alter table emp disable constraint emp_dept_fk"), "");
  EXPECT_EQ(run(*hr_, "insert into emp (empno, deptno) values (2, 99)"), "");
  EXPECT_EQ(run(*hr_, "alter table emp enable constraint emp_dept_fk"),
            "ORA-02298: cannot validate (HR.EMP_DEPT_FK) - parent keys not found");
  EXPECT_EQ(run(*hr_, "delete from emp where empno = 2"), "");
  EXPECT_EQ(run(*hr_, "alter table emp enable constraint emp_dept_fk"), "");
  EXPECT_EQ(run(*hr_, "alter table dept add constraint dname_uk unique (dname)"),
            "ORA-02299: cannot validate (HR.DNAME_UK) - duplicate keys found");
  EXPECT_EQ(run(*hr_, "alter table emp add constraint sal_positive check (sal > 0)"), "");
  EXPECT_EQ(run(*hr_, "update emp set sal = -1 where empno = 7839"), "ORA-02290: check constraint (HR.SAL_POSITIVE) violated");
}

TEST_F(StatementsTest, UnitsAreStoredWithTheirSourceLines) {
  ASSERT_EQ(run(*hr_, "create or replace procedure p2 is\nbegin\n  null;\nend;\n\n"), "");
  EXPECT_EQ(rows(*hr_, "select line, text from user_source where name = 'P2' order by line"),
            "1|procedure p2 is\n\n2|begin\n\n3|  null;\n\n4|end;");
  EXPECT_EQ(run(*hr_, "create procedure p2 is begin null; end;"), "ORA-00955: name is already used by an existing object");
  EXPECT_EQ(run(*hr_, "drop procedure p2"), "");
  EXPECT_EQ(rows(*hr_, "select count(*) from user_source where name = 'P2'"), "0");
  EXPECT_EQ(run(*hr_, "drop package pay_calc"), "");
  EXPECT_EQ(rows(*hr_, "select count(*) from user_objects where object_name = 'PAY_CALC'"), "0");
}

TEST_F(StatementsTest, AccountsAndAdministration) {
  EXPECT_EQ(run(*hr_, "create user x identified by y"), "ORA-01031: insufficient privileges");
  EXPECT_EQ(run(*system_, "alter user lonely identified by Secret"), "");
  EXPECT_FALSE(Session::connect("lonely/lonely@" + path_, *std::make_unique<Error>()));
  EXPECT_TRUE(connect("lonely", "Secret"));
  EXPECT_EQ(run(*system_, "drop user scott"), "ORA-01922: CASCADE must be specified to drop 'SCOTT'");
  scott.reset();
  EXPECT_EQ(run(*system_, "drop user scott cascade"), "");
  EXPECT_EQ(rows(*system_, "select count(*) from all_objects where owner = 'SCOTT'"), "0");
  EXPECT_EQ(run(*system_, "grant create session to lonely"), "");
}

}  // namespace
}  // namespace engine::testing
