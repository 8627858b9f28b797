// The exercism track of the shared corpus through velloro-sql, as its README
// prescribes: the solution, then the test script with every `--test(` line
// enabled, into one database per exercise. A pass prints only "SUCCESS:"
// lines; the track's three known defects must fail as Oracle fails them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "db/tests/scratch_database.h"

namespace {

using velloro_test::BinaryFolder;
using velloro_test::ReadFile;
using velloro_test::RunCommand;
using velloro_test::ScratchDatabase;

// Every `--test(` line but gigasecond's template for the reader's own
// anniversary, whose dates are placeholders ('AAAA-BB-CC').
std::string EnableAllTests(std::string text) {
  for (size_t at = 0; (at = text.find("--test(", at)) != std::string::npos;) {
    const size_t end = text.find('\n', at);
    if (text.substr(at, end - at).find("AAAA-BB-CC") == std::string::npos) text.erase(at, 2);
    else at = end;
  }
  return text;
}

struct ExerciseRun {
  std::string output;   // what the client printed
  std::string printed;  // the DBMS_OUTPUT lines
};

ExerciseRun RunExercise(const std::string& name) {
  ScratchDatabase database;
  ExerciseRun run;
  if (!database.Failure().empty()) {
    run.output = database.Failure();
    return run;
  }
  const std::string folder = velloro_test::CorpusFolder() + "/exercism/" + name;
  const std::string script = database.Folder() + "/all.sql";
  // The compile errors, as the client lists them, come last.
  std::ofstream(script) << "set serveroutput on\n@" << folder << "/solution.plsql\n@" << database.Folder()
                        << "/test.plsql\nset linesize 200\ncolumn text format a150\n"
                        << "select text from user_errors order by name, type, sequence;\n";
  // The test script: the folder's ut_*.plsql.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().rfind("ut_", 0) == 0)
      std::ofstream(database.Folder() + "/test.plsql") << EnableAllTests(ReadFile(entry.path().string()));
  const std::string printed = database.Folder() + "/printed.txt";
  RunCommand("'" + BinaryFolder() + "/velloro-sql' --server-output '" + printed + "' " + database.SystemLogon() +
                 " @" + script + " < /dev/null",
             run.output);
  run.printed = ReadFile(printed);
  return run;
}

class Exercise : public ::testing::TestWithParam<const char*> {};

TEST_P(Exercise, PrintsOnlySuccess) {
  const ExerciseRun run = RunExercise(GetParam());
  ASSERT_FALSE(run.printed.empty()) << run.output;
  std::istringstream lines(run.printed);
  for (std::string line; std::getline(lines, line);)
    EXPECT_EQ(line.rfind("SUCCESS:", 0), 0u) << run.printed << run.output;
  EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("no rows selected"), std::string::npos) << "compile errors:\n" << run.output;
}

INSTANTIATE_TEST_SUITE_P(Exercism, Exercise,
                         ::testing::Values("binary", "difference-of-squares", "gigasecond", "grains", "leap",
                                           "nth-prime", "raindrops", "rna-transcription"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           std::string name = param.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

TEST(ExercismDefects, FailAsOracleFailsThem) {
  const ExerciseRun hello = RunExercise("hello-world");
  EXPECT_NE(hello.output.find("PLS-00103: Encountered the symbol \")\""), std::string::npos) << hello.output;
  const ExerciseRun hamming = RunExercise("hamming");
  EXPECT_NE(hamming.output.find("PLS-00201: identifier 'HAMMING#.DISTANCE' must be declared"), std::string::npos)
      << hamming.output;
  const ExerciseRun roman = RunExercise("roman-numerals");
  EXPECT_EQ(roman.printed.find("SUCCESS:"), std::string::npos) << roman.printed << roman.output;
}

}  // namespace
