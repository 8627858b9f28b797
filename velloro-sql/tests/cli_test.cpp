// velloro-sql as users run it: scripts in, classic output and exit status out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "db/tests/scratch_database.h"

namespace {

using velloro_test::BinaryFolder;
using velloro_test::RunCommand;
using velloro_test::ScratchDatabase;

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(database_.Failure(), ""); }

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = database_.Folder() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Runs `script` (given on stdin) as SYSTEM; returns the exit status.
  int RunScript(const std::string& script, std::string& output, const std::string& logon = "") {
    const std::string input = Write("stdin.sql", script);
    return RunCommand("cd '" + database_.Folder() + "' && '" + BinaryFolder() + "/velloro-sql' '" +
                          (logon.empty() ? database_.SystemLogon() : logon) + "' < '" + input + "'",
                      output);
  }

  ScratchDatabase database_;
};

TEST_F(CliTest, ReportsEachStatementInTheClassicWords) {
  std::string output;
  EXPECT_EQ(RunScript("create table fruit (name varchar2(20), n number);\n"
                      "insert into fruit values ('apple', 1);\n"
                      "insert into fruit select 'pear', 2 from dual union all select 'plum', 3 from dual;\n"
                      "update fruit set n = n + 10;\n"
                      "delete from fruit where name = 'plum';\n"
                      "select name, n from fruit order by n;\n"
                      "select * from fruit where n > 100;\n"
                      "commit;\n"
                      "prompt all done\n",
                      output),
            0)
      << output;
  for (const char* expected : {"Table created.", "1 row created.", "2 rows created.", "3 rows updated.",
                               "1 row deleted.", "no rows selected", "Commit complete.", "all done"})
    EXPECT_NE(output.find(expected), std::string::npos) << expected << " missing from:\n" << output;
  // Rows under headings, numbers right-aligned in their column.
  EXPECT_NE(output.find("NAME           N\n"
                        "----- ----------\n"
                        "apple         11\n"
                        "pear          12\n"),
            std::string::npos)
      << output;
}

TEST_F(CliTest, LinesUpColumnsByCharactersNotBytes) {
  std::string output;
  EXPECT_EQ(RunScript("select 'cr\xC3\xA8me' as dessert, 1 as \"\xC3\x89T\xC3\x89S_\xC3\x89T\xC3\x89S_\xC3\x89T\xC3\x89\" "
                      "from dual;\n",
                      output),
            0)
      << output;
  // The number column is NUMWIDTH (10) wide; its heading is cut to ten
  // characters, not ten bytes, and never inside a character.
  EXPECT_NE(output.find("DESSERT \xC3\x89T\xC3\x89S_\xC3\x89T\xC3\x89S_\n"
                        "------- ----------\n"
                        "cr\xC3\xA8me            1\n"),
            std::string::npos)
      << output;
}

TEST_F(CliTest, PrintsServerOutputAfterEachCall) {
  if (const std::string why = velloro_test::PlSqlPending(database_.SystemLogon()); !why.empty())
    GTEST_SKIP() << why;
  std::string output;
  EXPECT_EQ(RunScript("set serveroutput on\n"
                      "begin\n  dbms_output.put_line('first');\n  dbms_output.put_line(null);\n"
                      "  dbms_output.put_line('  padded  ');\nend;\n/\n"
                      "set serveroutput off\n"
                      "begin dbms_output.put_line('hidden'); end;\n/\n",
                      output),
            0)
      << output;
  EXPECT_NE(output.find("first\n\n  padded  \n\nPL/SQL procedure successfully completed."), std::string::npos)
      << output;
  EXPECT_EQ(output.find("hidden"), std::string::npos) << output;
}

TEST_F(CliTest, BindVariablesCarryValuesInAndOutOfStatements) {
  std::string output;
  EXPECT_EQ(RunScript("variable r number\nvariable s varchar2(12)\n"
                      "exec :s := 'Ada Lovelace'; :r := length(:s) / 8\n"
                      "print r s\n"
                      "select upper(:s) shout from dual;\n"
                      "print nosuch\nvariable 9x number\nvariable v varchar2\n"
                      "begin :undeclared := 1; end;\n/\n",
                      output),
            0)
      << output;
  EXPECT_NE(output.find("         R\n----------\n       1.5\n\n\nS\n------------\nAda Lovelace\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("ADA LOVELACE"), std::string::npos) << output;
  EXPECT_NE(output.find("SP2-0552: Bind variable \"NOSUCH\" not declared."), std::string::npos) << output;
  EXPECT_NE(output.find("SP2-0553: Illegal variable name \"9x\"."), std::string::npos) << output;
  EXPECT_NE(output.find("Usage: VAR[IABLE]"), std::string::npos) << output;
  EXPECT_NE(output.find("SP2-0552: Bind variable \"UNDECLARED\" not declared."), std::string::npos) << output;
}

TEST_F(CliTest, ErrorsAreShownAndTheScriptGoesOnUnlessToldToExit) {
  std::string output;
  EXPECT_EQ(RunScript("select * from no_such_table;\nprompt still here\n", output), 0) << output;
  EXPECT_NE(output.find("ERROR at line 1:\nORA-00942: table or view does not exist"), std::string::npos) << output;
  EXPECT_NE(output.find("still here"), std::string::npos) << output;

  EXPECT_EQ(RunScript("whenever sqlerror exit 3\nselect * from no_such_table;\nprompt not here\n", output), 3);
  EXPECT_EQ(output.find("not here"), std::string::npos) << output;

  // SQL.SQLCODE keeps the low 8 bits of the error number, as a process status does: 942 -> 174.
  EXPECT_EQ(RunScript("whenever sqlerror exit sql.sqlcode\nselect * from no_such_table;\n", output), 942 & 0xff);

  // A failure rolls back under ROLLBACK; the rows of the failed script are gone.
  EXPECT_EQ(RunScript("create table kept (n number);\nwhenever sqlerror exit failure rollback\n"
                      "insert into kept values (1);\nselect * from no_such_table;\n",
                      output),
            1);
  EXPECT_EQ(RunScript("select count(*) from kept;\n", output), 0);
  EXPECT_NE(output.find("         0\n"), std::string::npos) << output;

  EXPECT_EQ(RunScript("exit 7\n", output), 7);
}

TEST_F(CliTest, CompilationErrorsAreAWarningAndShowErrorsListsThem) {
  if (const std::string why = velloro_test::PlSqlPending(database_.SystemLogon()); !why.empty())
    GTEST_SKIP() << why;
  std::string output;
  EXPECT_EQ(RunScript("create or replace procedure broken is\nbegin\n  undefined_thing;\nend;\n/\nshow errors\n",
                      output),
            0);
  EXPECT_NE(output.find("Warning: Procedure created with compilation errors."), std::string::npos) << output;
  EXPECT_NE(output.find("Errors for PROCEDURE SYSTEM.BROKEN:"), std::string::npos) << output;
  EXPECT_NE(output.find("3/3      PLS-00201"), std::string::npos) << output;
}

TEST_F(CliTest, IncludesRunRelativeToTheirFolderAndMissingOnesAreReported) {
  std::filesystem::create_directories(database_.Folder() + "/sub");
  Write("sub/outer.sql", "select\n@@inner.sql\nfrom dual;\n");
  Write("sub/inner.sql", "'inner text' as words");
  std::string output;
  EXPECT_EQ(RunScript("@sub/outer\n@no_such_file.sql\nprompt after\n", output), 0);
  EXPECT_NE(output.find("WORDS\n----------\ninner text\n"), std::string::npos) << output;
  EXPECT_NE(output.find("SP2-0310: unable to open file \"no_such_file.sql\""), std::string::npos) << output;
  EXPECT_NE(output.find("after"), std::string::npos) << output;
}

TEST_F(CliTest, IncludedFilesContinueTheStatementAroundThem) {
  if (const std::string why = velloro_test::PlSqlPending(database_.SystemLogon()); !why.empty())
    GTEST_SKIP() << why;
  // As the corpus wrappers do: an included file leaves a block open, the
  // including file's slash runs it; a declare section takes an included function.
  Write("open_block.sql", "begin\n  dbms_output.put_line('from the include');\nend;\n");
  Write("function.sql", "function twice(n number) return number is begin return 2 * n; end;\n");
  std::string output;
  EXPECT_EQ(RunScript("set serveroutput on\n@@open_block.sql\n/\n"
                      "declare\n@@function.sql\nbegin\n  dbms_output.put_line(twice(21));\nend;\n/\n"
                      "@missing_file\n",
                      output),
            0)
      << output;
  EXPECT_NE(output.find("from the include"), std::string::npos) << output;
  EXPECT_NE(output.find("42"), std::string::npos) << output;
  EXPECT_NE(output.find("SP2-0310: unable to open file"), std::string::npos) << output;
}

TEST_F(CliTest, BadLogonsAndBadInputEndCleanly) {
  std::string output;
  EXPECT_EQ(RunScript("select 1 from dual;\n", output, database_.Logon("system", "wrong")), 1);
  EXPECT_NE(output.find("ORA-01017"), std::string::npos) << output;
  EXPECT_EQ(RunScript("select 1 from dual;\n", output, "system/x@no_such_database_anywhere"), 1);
  EXPECT_NE(output.find("ORA-12154"), std::string::npos) << output;

  // A 1 MB statement, binary bytes in a text, an unsupported command, a syntax error.
  std::string bytes;
  for (int b = 1; b < 256; ++b)
    if (b != '\'' && b != '\n' && b != '\r') bytes += static_cast<char>(b);
  const std::string binary = "select '" + bytes + "' as bytes from dual;\n";
  EXPECT_EQ(RunScript("select count(*) /*" + std::string(1 << 20, 'x') + "*/ from dual;\n" + binary +
                          "host ls\nselect from where;\nselect 'survived' from dual;\n",
                      output),
            0)
      << output.substr(0, 2000);
  EXPECT_NE(output.find("         1\n"), std::string::npos) << output;
  EXPECT_NE(output.find("\n" + bytes + "\n"), std::string::npos) << "the bytes come back as they went";
  EXPECT_NE(output.find("SP2-0734"), std::string::npos) << output;
  EXPECT_NE(output.find("ORA-00936"), std::string::npos) << output;
  EXPECT_NE(output.find("survived"), std::string::npos) << output;
}

TEST_F(CliTest, DescribeListsColumnsAndTypes) {
  std::string output;
  EXPECT_EQ(RunScript("create table described (a number(5,2) not null, b varchar2(7), c date, d char(2), "
                      "e number(6), f number);\ndesc described\ndescribe system.no_such_table\n",
                      output),
            0);
  EXPECT_NE(output.find(" Name                                      Null?    Type\n"
                        " ----------------------------------------- -------- ----------------------------\n"),
            std::string::npos)
      << output;
  for (const char* column : {"NUMBER(5,2)\n", " B                                                  VARCHAR2(7)\n",
                             "DATE\n", "CHAR(2)\n", "NUMBER(6)\n", " F                                                  NUMBER\n"})
    EXPECT_NE(output.find(column), std::string::npos) << column << " missing from:\n" << output;
  EXPECT_NE(output.find("ORA-04043: object system.no_such_table does not exist"), std::string::npos) << output;
}

TEST_F(CliTest, NamedDatabasesAreFoundInTheDataDirectory) {
  // The scratch database is scratch.db in its folder: by name, in any case.
  std::string output;
  const std::string program = "'" + BinaryFolder() + "/velloro-sql'";
  const std::string input = Write("named.sql", "show user\nselect 'named' from dual;\n");
  EXPECT_EQ(RunCommand("VELLORO_DATA_DIR='" + database_.Folder() + "' " + program + " system/" +
                           ScratchDatabase::kSystemPassword + "@SCRATCH < '" + input + "'",
                       output),
            0)
      << output;
  EXPECT_NE(output.find("USER is \"SYSTEM\""), std::string::npos) << output;
  EXPECT_NE(output.find("named"), std::string::npos) << output;
  EXPECT_EQ(RunCommand("VELLORO_DATA_DIR='" + database_.Folder() + "' " + program + " system/" +
                           ScratchDatabase::kSystemPassword + "@other < '" + input + "'",
                       output),
            1);
  EXPECT_NE(output.find("ORA-12154"), std::string::npos) << output;
}

TEST_F(CliTest, CreatingADatabaseTwiceOrWithoutPasswordFails) {
  std::string output;
  const std::string program = "'" + BinaryFolder() + "/velloro-sql'";
  EXPECT_NE(RunCommand(program + " --create-database '" + database_.Path() + "' --system-password x", output), 0)
      << "the database exists already: " << output;
  EXPECT_NE(RunCommand(program + " --create-database '" + database_.Folder() + "/other.db'", output), 0) << output;
  const std::string missing = database_.Folder() + "/missing";
  EXPECT_NE(RunCommand(program + " --create-database '" + missing + "/x.db' --system-password x", output), 0)
      << output;
  EXPECT_NE(output.find("the folder " + missing + " does not exist"), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(missing)) << "a missing folder is refused, not created";
}

}  // namespace
