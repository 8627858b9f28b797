// Built-in functions as SQL runs them: the format models and the character
// counting are those PL/SQL uses (engine/types, engine/functions), reached
// through the stored encodings, with the session's NLS settings.
#include <gtest/gtest.h>

#include "engine/session/tests/test_database.h"

namespace engine::testing {
namespace {

class SqlFunctionsTest : public TestDatabase {};

struct Case {
  const char* sql;
  const char* expected;
};

TEST_F(SqlFunctionsTest, FormatModels) {
  Case cases[] = {
      {"select to_char(1234567.891, '9,999,999.99') from dual", " 1,234,567.89"},
      {"select to_char(42, 'FM0000'), to_char(-5.5, '99.00MI'), to_char(0.5, '0.9') from dual", "0042| 5.50-| 0.5"},
      {"select to_char(12345, '999') from dual", "####"},
      {"select to_char(255, 'XX'), to_char(1999, 'RN') from dual", " FF|        MCMXCIX"},
      {"select to_char(date '2024-03-05', 'fmDay, DDth Month YYYY') from dual", "Tuesday, 5th March 2024"},
      {"select to_char(to_date('2024-12-31 23:59:58', 'YYYY-MM-DD HH24:MI:SS'), 'Q WW DDD J SSSSS') from dual",
       "4 53 366 2460676 86398"},
      {"select to_char(timestamp '2024-01-02 03:04:05.123456', 'HH12:MI:SS.FF3 AM') from dual", "03:04:05.123 AM"},
      {"select to_date('31.01.99', 'DD.MM.RR') - date '1999-01-01' from dual", "30"},
      {"select to_number('$1,234.50', '$9,999.99'), to_number('  -12.5 ') from dual", "1234.5|-12.5"},
      {"select to_number('1e3') + 1 from dual", "1001"},
      // Errors are the format models' own.
      {"select to_date('2024-02-30', 'YYYY-MM-DD') from dual",
       "ERROR: ORA-01839: date not valid for month specified"},
      {"select to_date('2024-13-01', 'YYYY-MM-DD') from dual", "ERROR: ORA-01843: not a valid month"},
      {"select to_date('2024', 'YYYY-KK') from dual", "ERROR: ORA-01821: date format not recognized"},
      {"select to_char(1, '9X9') from dual", "ERROR: ORA-01481: invalid number format model"},
      {"select to_number('12,3x', '99,99') from dual", "ERROR: ORA-01722: invalid number"},
  };
  for (const Case& c : cases) EXPECT_EQ(rows(*hr_, c.sql), c.expected) << c.sql;
}

TEST_F(SqlFunctionsTest, SessionSettingsReachTheModels) {
  ASSERT_EQ(run(*hr_, "alter session set nls_date_format = 'YYYY/MM/DD HH24:MI'"), "");
  ASSERT_EQ(run(*hr_, "alter session set nls_numeric_characters = ',.'"), "");
  Case cases[] = {
      {"select date '2024-03-05', to_char(date '2024-03-05') from dual", "2024/03/05 00:00|2024/03/05 00:00"},
      {"select to_date('2024/03/05 10:30') + 1 from dual", "2024/03/06 10:30"},
      {"select to_char(1234.5, '9G999D99'), to_number('1.234,5', '9G999D9') from dual", " 1.234,50|1234.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(rows(*hr_, c.sql), c.expected) << c.sql;
  EXPECT_EQ(run(*hr_, "alter session set nls_date_format = 'YYYY-KK'"), "ORA-01821: date format not recognized");
  EXPECT_EQ(rows(*hr_, "select date '2024-03-05' from dual"), "2024/03/05 00:00");
}

// ROWNUM numbers each execution's rows from 1, whatever else the session runs
// meanwhile: the same statement again, another cursor still being read, a view.
TEST_F(SqlFunctionsTest, RownumStartsAgainForEveryExecution) {
  ASSERT_EQ(run(*hr_, "create table r (n number)"), "");
  for (int n : {30, 10, 20}) ASSERT_EQ(run(*hr_, "insert into r values (" + std::to_string(n) + ")"), "");
  ASSERT_EQ(run(*hr_, "create view rv as select rownum k, n from r"), "");
  const std::string numbered = "select rownum, n from r order by n";
  for (int i = 0; i < 2; ++i) EXPECT_EQ(rows(*hr_, numbered), "2|10\n3|20\n1|30");
  EXPECT_EQ(rows(*hr_, "select rownum, n from (select n from r order by n desc)"), "1|30\n2|20\n3|10");
  EXPECT_EQ(rows(*hr_, "select count(*) from rv where k = n / 10 or k = 1"), "1");
  EXPECT_EQ(rows(*hr_, "select * from rv order by k"), "1|30\n2|10\n3|20");

  // Two cursors of the same text, read in turns.
  std::vector<Bind> none;
  Outcome first, second;
  Error error;
  const std::string text = "select rownum, n from r";
  ASSERT_TRUE(hr_->execute(text, none, first, error)) << error.text;
  ASSERT_TRUE(hr_->execute(text, none, second, error)) << error.text;
  std::string seen;
  for (int row = 0; row < 3; ++row) {
    seen += first.rows->text(0).value_or("?") + second.rows->text(0).value_or("?") + " ";
    ASSERT_TRUE(first.rows->next(error) && second.rows->next(error)) << error.text;
  }
  EXPECT_EQ(seen, "11 22 33 ");
  // A DML statement's ROWNUM starts at 1 too.
  EXPECT_EQ(run(*hr_, "update r set n = rownum * 100"), "");
  EXPECT_EQ(rows(*hr_, "select sum(n) from r"), "600");
}

// Stored text is not always valid UTF-8. Each well-formed sequence is one
// character and every other byte one character of its own.
TEST_F(SqlFunctionsTest, CharactersOfTextThatIsNotValidUtf8) {
  ASSERT_EQ(run(*hr_, "create table t (id number, s varchar2(40))"), "");
  struct Text {
    int id;
    std::string bytes;
  } texts[] = {
      {1, "a\xC3\xA9z"},                // a, é, z
      {2, "a\xFF" "b"},                 // a stray byte
      {3, "\xE9t\xE9"},                 // Latin-1 "été"
      {4, "x\xC3"},                     // a sequence cut short at the end
      {5, "\xC3\xC3\xA9"},              // a cut sequence before a whole one
      {6, "\xED\xA0\x80!"},             // an encoded surrogate: three stray bytes
      {7, "\xC0\xAF\xF0\x9F\x98\x80"},  // an overlong '/' (two bytes), then one emoji
      {8, "\x80\x80"},                  // continuation bytes alone
  };
  for (const Text& t : texts) {
    std::vector<Bind> binds(2);
    binds[0].name = "ID";
    binds[0].type = BindType::Integer;
    binds[0].isNull = false;
    binds[0].integer = t.id;
    binds[1].name = "S";
    binds[1].isNull = false;
    binds[1].text = t.bytes;
    Outcome outcome;
    Error error;
    ASSERT_TRUE(hr_->execute("insert into t values (:id, :s)", binds, outcome, error)) << error.text;
  }
  EXPECT_EQ(rows(*hr_, "select id, length(s), lengthb(s) from t order by id"),
            "1|3|4\n2|3|3\n3|3|3\n4|2|2\n5|2|3\n6|4|4\n7|3|6\n8|2|2");
  // SUBSTR takes whole characters and gives the bytes back unchanged.
  EXPECT_EQ(rows(*hr_, "select id from t where substr(s, 2, 1) = chr(50089) order by id"), "1\n5");
  EXPECT_EQ(rows(*hr_, "select lengthb(substr(s, 2)), lengthb(substr(s, -1)) from t where id in (3, 7) order by id"),
            "2|1\n5|4");
  EXPECT_EQ(rows(*hr_, "select count(*) from t where substr(s, 1, 1) || substr(s, 2) = s"), "8");
  // INSTR finds characters, never the inside of one.
  EXPECT_EQ(rows(*hr_, "select id, instr(s, chr(50089)), instr(s, 'z'), instr(s, '!') from t where id in (1, 5, 6) "
                       "order by id"),
            "1|2|3|0\n5|2|0|0\n6|0|0|4");
  EXPECT_EQ(run(*hr_, "create table narrow (s varchar2(3 char))"), "");
  EXPECT_EQ(run(*hr_, "insert into narrow select s from t where id = 7"), "");
  EXPECT_EQ(run(*hr_, "insert into narrow select s from t where id = 6"),
            "ORA-12899: value too large for column \"HR\".\"NARROW\".\"S\" (actual: 4, maximum: 3)");
}

}  // namespace
}  // namespace engine::testing
