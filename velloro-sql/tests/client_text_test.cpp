// The client's pure text rules: feedback lines, SET options, which unit a
// CREATE statement makes, and numbers fitted to their column.
#include <gtest/gtest.h>

#include "velloro-sql/created_unit.h"
#include "velloro-sql/feedback.h"
#include "velloro-sql/number_fit.h"
#include "velloro-sql/set_command.h"

namespace vsql {
namespace {

TEST(NumberFit, RoundsTheFractionOrTurnsScientificToFitTheColumn) {
  struct Case {
    const char* text;
    size_t width;
    const char* shown;
  };
  const Case cases[] = {
      {"120", 10, "120"},
      {"-1234567.5", 10, "-1234567.5"},
      {".3333333333333333333333333333333333333333", 10, ".333333333"},
      {".6666666666666666666666666666666666666667", 10, ".666666667"},
      {"-.3333333333333333333333333333333333333333", 10, "-.33333333"},
      {"123456789.123", 10, "123456789"},
      {"9999999999.5", 10, "1.0000E+10"},
      {".99999999999", 10, "1"},
      {"12345678901", 10, "1.2346E+10"},
      {"-12345678901", 10, "-1.235E+10"},
      {"265252859812191058636308480000000", 10, "2.6525E+32"},
      {".000000000001234", 10, "1.2340E-12"},
      {"-1.5E-130", 10, "-1.5E-130"},
      {"1.5E-130", 7, "2E-130"},
      {"12345678901", 6, "1E+10"},
      {"12345678901", 4, "####"},
  };
  for (const Case& c : cases) EXPECT_EQ(FitNumber(c.text, c.width), c.shown) << c.text << " in " << c.width;
}

TEST(Feedback, SaysWhatTheStatementDidInTheClassicWords) {
  struct Case {
    const char* command;
    int64_t rows;
    bool warned;
    const char* expected;
  };
  const Case cases[] = {
      {"CREATE TABLE", 0, false, "Table created."},
      {"CREATE OR REPLACE VIEW", 0, false, "View created."},
      {"CREATE UNIQUE INDEX", 0, false, "Index created."},
      {"CREATE SEQUENCE", 0, false, "Sequence created."},
      {"ALTER TABLE", 0, false, "Table altered."},
      {"DROP TABLE", 0, false, "Table dropped."},
      {"INSERT", 1, false, "1 row created."},
      {"INSERT", 0, false, "0 rows created."},
      {"UPDATE", 3, false, "3 rows updated."},
      {"DELETE", 1, false, "1 row deleted."},
      {"MERGE", 2, false, "2 rows merged."},
      {"PL/SQL BLOCK", 0, false, "PL/SQL procedure successfully completed."},
      {"CREATE PROCEDURE", 0, false, "Procedure created."},
      {"CREATE PROCEDURE", 0, true, "Warning: Procedure created with compilation errors."},
      {"CREATE PACKAGE BODY", 0, true, "Warning: Package body created with compilation errors."},
      {"ALTER TRIGGER", 0, false, "Trigger altered."},
      {"ALTER PACKAGE", 0, true, "Warning: Package altered with compilation errors."},
      {"COMMIT", 0, false, "Commit complete."},
      {"ROLLBACK", 0, false, "Rollback complete."},
      {"ALTER SESSION", 0, false, "Session altered."},
      {"COMMENT", 0, false, "Comment created."},
      {"GRANT", 0, false, "Grant succeeded."},
      {"CREATE USER", 0, false, "User created."},
  };
  for (const Case& c : cases) EXPECT_EQ(FeedbackText(c.command, c.rows, c.warned), c.expected) << c.command;
  EXPECT_EQ(RowsSelectedText(0), "no rows selected");
  EXPECT_EQ(RowsSelectedText(1), "1 row selected.");
  EXPECT_EQ(RowsSelectedText(107), "107 rows selected.");
}

TEST(SetCommand, AppliesTheOptionsThatMatterAndAcceptsTheRest) {
  Settings settings;
  EXPECT_TRUE(ApplySet("serveroutput on size 100000", settings).serverOutputChanged);
  EXPECT_TRUE(settings.serverOutput);
  EXPECT_EQ(settings.serverOutputSize, 100000);
  EXPECT_TRUE(ApplySet("SERVEROUTPUT ON SIZE UNLIMITED;", settings).ok);
  EXPECT_FALSE(settings.serverOutputSize.has_value());
  EXPECT_TRUE(ApplySet("serverout off", settings).ok);
  EXPECT_FALSE(settings.serverOutput);

  EXPECT_TRUE(ApplySet("FEEDBACK 1", settings).ok);
  EXPECT_TRUE(settings.feedback);
  EXPECT_EQ(settings.feedbackRows, 1);
  EXPECT_TRUE(ApplySet("feed off", settings).ok);
  EXPECT_FALSE(settings.feedback);
  EXPECT_TRUE(ApplySet("PAGESIZE 0", settings).ok);
  EXPECT_EQ(settings.pageSize, 0);
  EXPECT_TRUE(ApplySet("heading off", settings).ok);
  EXPECT_FALSE(settings.heading);

  for (const char* accepted : {"LINESIZE 80", "TRIMSPOOL ON", "TAB OFF", "VERIFY OFF", "DEFINE OFF", "ECHO OFF",
                               "NUMWIDTH 10"})
    EXPECT_TRUE(ApplySet(accepted, settings).ok) << accepted;

  Settings unchanged;
  for (const char* rejected : {"serveroutput maybe", "serveroutput on size 12", "pagesize -3", "feedback lots", ""}) {
    const SetResult result = ApplySet(rejected, unchanged);
    EXPECT_FALSE(result.ok) << rejected;
    EXPECT_FALSE(result.message.empty()) << rejected;
  }
  EXPECT_FALSE(unchanged.serverOutput);
  EXPECT_EQ(unchanged.pageSize, 14);
}

TEST(CreatedUnit, FindsTheKindOwnerAndNameOfStoredUnits) {
  struct Case {
    const char* statement;
    const char* type;  // null: no unit
    const char* owner;
    const char* name;
  };
  const Case cases[] = {
      {"create or replace procedure secure_dml\nIS BEGIN NULL; END;", "PROCEDURE", "", "SECURE_DML"},
      {"CREATE OR REPLACE EDITIONABLE PACKAGE BODY hr.pay_calc AS END;", "PACKAGE BODY", "HR", "PAY_CALC"},
      {"create function \"Mixed Case\" return number", "FUNCTION", "", "Mixed Case"},
      {"create /* why */ trigger -- note\n t1 before insert on x", "TRIGGER", "", "T1"},
      {"create type body ty as end;", "TYPE BODY", "", "TY"},
      {"create table t (a number)", nullptr, "", ""},
      {"begin null; end;", nullptr, "", ""},
  };
  for (const Case& c : cases) {
    const auto unit = CreatedUnit(c.statement);
    ASSERT_EQ(unit.has_value(), c.type != nullptr) << c.statement;
    if (!unit) continue;
    EXPECT_EQ(unit->type, c.type) << c.statement;
    EXPECT_EQ(unit->owner, c.owner) << c.statement;
    EXPECT_EQ(unit->name, c.name) << c.statement;
  }
  const auto named = NamedUnit("package body hr.k");
  ASSERT_TRUE(named);
  EXPECT_EQ(named->type, "PACKAGE BODY");
  EXPECT_EQ(named->owner, "HR");
  const auto bare = NamedUnit("p1");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->type, "");
  EXPECT_EQ(bare->name, "P1");
  EXPECT_FALSE(NamedUnit("  "));
}

}  // namespace
}  // namespace vsql
