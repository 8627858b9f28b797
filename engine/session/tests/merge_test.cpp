// MERGE: matched rows updated, the others inserted, with the row counts,
// conditions and errors Oracle gives, against a target and a staging table.
#include <gtest/gtest.h>

#include "engine/session/tests/test_database.h"

namespace engine::testing {
namespace {

class MergeTest : public TestDatabase {
 protected:
  void SetUp() override {
    TestDatabase::SetUp();
    const char* schema[] = {
        "create table stock (id number primary key, name varchar2(10) not null, qty number(5) default 0, "
        "note varchar2(10))",
        "create table delivery (id number, name varchar2(20), qty number)",
        "insert into stock values (1, 'bolt', 10, null)",
        "insert into stock values (2, 'nut', 5, null)",
        "insert into delivery values (2, 'nut', 7)",
        "insert into delivery values (3, 'gear', 1)",
        "insert into delivery values (4, 'cog', null)",
        "commit",
    };
    for (const char* sql : schema) ASSERT_EQ(run(*hr_, sql), "") << sql;
  }
  int64_t merged(const std::string& sql, std::string& error) {
    std::vector<Bind> binds;
    Outcome outcome;
    Error failure;
    error = hr_->execute(sql, binds, outcome, failure) ? "" : failure.text;
    return outcome.rowsAffected;
  }
};

TEST_F(MergeTest, UpdatesMatchedRowsAndInsertsTheOthers) {
  struct Case {
    const char* sql;
    int64_t rows;
    const char* stock;  // the table afterwards
  } cases[] = {
      {"merge into stock s using delivery d on (s.id = d.id) "
       "when matched then update set s.qty = s.qty + d.qty, s.note = 'more' "
       "when not matched then insert (id, name, qty) values (d.id, upper(d.name), nvl(d.qty, 0))",
       3, "1|bolt|10|<null>\n2|nut|12|more\n3|GEAR|1|<null>\n4|COG|0|<null>"},
      // Only the update, with its own WHERE; the source is a subquery.
      {"merge into stock s using (select id, qty * 10 qty from delivery) d on (s.id = d.id) "
       "when matched then update set qty = d.qty where s.qty < 100",
       1, "1|bolt|10|<null>\n2|nut|70|<null>"},
      // Only the insert, with a condition, and a DEFAULT for the column left out.
      {"merge into stock s using delivery d on (s.id = d.id) "
       "when not matched then insert (id, name) values (d.id, d.name) where d.qty is not null",
       1, "1|bolt|10|<null>\n2|nut|5|<null>\n3|gear|0|<null>"},
      // The clauses in the other order; DELETE WHERE removes the updated rows it picks.
      {"merge into stock using delivery on (stock.id = delivery.id) "
       "when not matched then insert values (delivery.id, delivery.name, 1, 'new') "
       "when matched then update set note = 'gone' delete where stock.qty = 5",
       3, "1|bolt|10|<null>\n3|gear|1|new\n4|cog|1|new"},
      // Constant ON: nothing matches, every source row goes in.
      {"merge into stock s using (select 9 id, 'pin' name from dual) d on (1 = 0) "
       "when not matched then insert values (d.id, d.name, 3, null)",
       1, "1|bolt|10|<null>\n2|nut|5|<null>\n9|pin|3|<null>"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(merged(c.sql, error), c.rows) << c.sql;
    EXPECT_EQ(error, "") << c.sql;
    EXPECT_EQ(rows(*hr_, "select id, name, qty, note from stock order by id"), c.stock) << c.sql;
    ASSERT_EQ(run(*hr_, "rollback"), "");
  }
}

TEST_F(MergeTest, ErrorsLeaveTheTargetUnchanged) {
  struct Case {
    const char* sql;
    const char* error;
  } cases[] = {
      {"merge into stock s using (select 2 id, 1 qty from dual union all select 2, 2 from dual) d "
       "on (s.id = d.id) when matched then update set qty = d.qty",
       "ORA-30926: unable to get a stable set of rows in the source tables"},
      {"merge into stock s using delivery d on (s.id = d.id) when matched then update set s.id = d.id",
       "ORA-38104: Columns referenced in the ON Clause cannot be updated: \"S\".\"ID\""},
      // The insert of a later row fails: the update already made is undone too.
      {"merge into stock s using delivery d on (s.id = d.id) "
       "when matched then update set qty = 99 when not matched then insert (id) values (d.id)",
       "ORA-01400: cannot insert NULL into (\"HR\".\"STOCK\".\"NAME\")"},
      {"merge into stock s using delivery d on (s.id = d.id) "
       "when not matched then insert (id, name) values (d.id, d.name || '-too-long')",
       "ORA-12899: value too large for column \"HR\".\"STOCK\".\"NAME\" (actual: 13, maximum: 10)"},
      {"merge into stock s using delivery d on (s.id = d.id) when not matched then insert (id, name) values (d.id)",
       "ORA-00947: not enough values"},
      {"merge into stock s using delivery d on (s.id = d.id)", "ORA-00905: missing keyword"},
      {"merge into nowhere s using delivery d on (s.id = d.id) when matched then update set qty = 1",
       "ORA-00942: table or view does not exist"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(*hr_, c.sql), c.error) << c.sql;
    EXPECT_EQ(rows(*hr_, "select id, name, qty, note from stock order by id"), "1|bolt|10|<null>\n2|nut|5|<null>")
        << c.sql;
  }
}

TEST_F(MergeTest, BindVariablesReachEveryStep) {
  std::vector<Bind> binds(2);
  binds[0].name = "ID";
  binds[0].type = BindType::Integer;
  binds[0].isNull = false;
  binds[1].name = "QTY";
  binds[1].type = BindType::Integer;
  binds[1].integer = 40;
  binds[1].isNull = false;
  for (int64_t id : {2, 8}) {
    binds[0].integer = id;
    Outcome outcome;
    Error error;
    ASSERT_TRUE(hr_->execute("merge into stock s using (select :id id, :qty qty from dual) d on (s.id = d.id) "
                             "when matched then update set qty = d.qty "
                             "when not matched then insert values (d.id, 'new', d.qty, null)",
                             binds, outcome, error))
        << error.text;
    EXPECT_EQ(outcome.rowsAffected, 1);
  }
  EXPECT_EQ(rows(*hr_, "select id, name, qty from stock order by id"), "1|bolt|10\n2|nut|40\n8|new|40");
}

}  // namespace
}  // namespace engine::testing
