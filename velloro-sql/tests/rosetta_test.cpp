// The corpus of PL/SQL solutions run the way its README prescribes: each
// task's run.sql through velloro-sql from the task's folder, its DBMS_OUTPUT
// lines compared byte for byte with expected.txt, or the error codes of
// expected-errors.txt looked for in the client's output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "db/tests/scratch_database.h"

namespace {

using velloro_test::BinaryFolder;
using velloro_test::ReadFile;
using velloro_test::RunCommand;
using velloro_test::ScratchDatabase;

std::string TaskFolder(const std::string& task) { return velloro_test::CorpusFolder() + "/rosetta/" + task; }

class RosettaTest : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { database_ = std::make_unique<ScratchDatabase>(); }
  static void TearDownTestSuite() { database_.reset(); }
  static std::unique_ptr<ScratchDatabase> database_;
};

std::unique_ptr<ScratchDatabase> RosettaTest::database_;

TEST_P(RosettaTest, PrintsWhatTheDatabasePrints) {
  ASSERT_EQ(database_->Failure(), "");
  if (const std::string why = velloro_test::PlSqlPending(database_->SystemLogon()); !why.empty()) GTEST_SKIP() << why;
  const std::string folder = TaskFolder(GetParam());
  const std::string printed = database_->Folder() + "/" + GetParam() + ".out";
  std::string output;
  const int status = RunCommand("cd '" + folder + "' && '" + BinaryFolder() + "/velloro-sql' --server-output '" +
                                    printed + "' " + database_->SystemLogon() + " @run.sql < /dev/null",
                                output);
  EXPECT_EQ(status, 0) << output;
  const std::string expectedErrors = ReadFile(folder + "/expected-errors.txt");
  if (expectedErrors.empty()) {
    EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
    EXPECT_EQ(ReadFile(printed), ReadFile(folder + "/expected.txt")) << output;
    return;
  }
  std::istringstream lines(expectedErrors);
  for (std::string line; std::getline(lines, line);) {
    const std::string code = line.substr(0, line.find(':'));
    EXPECT_NE(output.find(code), std::string::npos) << code << " not reported:\n" << output;
  }
  EXPECT_EQ(ReadFile(printed), "");
}

INSTANTIATE_TEST_SUITE_P(
    Tasks, RosettaTest,
    ::testing::Values("4-rings-or-4-squares-puzzle", "Ackermann-function", "Associative-array-Creation", "Comments",
                      "Detect-division-by-zero", "Determine-if-a-string-is-numeric", "Empty-program",
                      "Ethiopian-multiplication", "Fibonacci-sequence", "FizzBuzz", "Function-definition",
                      "Generate-lower-case-ASCII-alphabet", "Hello-world-Text", "Jump-anywhere", "Loops-While",
                      "Ludic-numbers", "Luhn-test-of-credit-card-numbers", "Parsing-RPN-calculator-algorithm",
                      "Roman-numerals-Decode", "Roman-numerals-Encode", "String-case", "String-length",
                      "Top-rank-per-group"),
    [](const ::testing::TestParamInfo<const char*>& task) {
      std::string name = task.param;
      for (char& c : name)
        if (c == '-') c = '_';
      return name;
    });

}  // namespace
