#pragma once
// Test support: a new, empty database in a temporary folder, made by
// velloro-sql --create-database as a user would make one, and removed again.
// The programs are found beside the running test executable.

#include <string>
#include <vector>

#include "db/ioa.h"

namespace velloro_test {

// The folder of the running executable (where CMake puts every binary).
std::string BinaryFolder();

// The shared corpus folder: beside the source tree, or, for a worktree kept
// one level deeper, beside its parent.
std::string CorpusFolder();

// Runs a shell command; returns its exit status and what it printed
// (stdout and stderr together).
int RunCommand(const std::string& command, std::string& output);

// A file's whole content, bytes as stored; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// Loads the client library on construction: put it before any session or
// query member, since wrappers made before the library is loaded get no handle.
struct LoadedLibrary {
  LoadedLibrary() { LoadIoaLibrary(error); }
  std::string error;  // empty when loaded
};

class ScratchDatabase {
 public:
  static constexpr const char* kSystemPassword = "Manager1";

  ScratchDatabase();
  ~ScratchDatabase();
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  // Empty when the database was created; the reason otherwise.
  const std::string& Failure() const { return failure_; }
  const std::string& Folder() const { return folder_; }
  const std::string& Path() const { return path_; }
  // "user/password@path"
  std::string Logon(const std::string& user, const std::string& password) const;
  std::string SystemLogon() const { return Logon("system", kSystemPassword); }
  // Runs the statements in order in one SYSTEM session (the client library
  // loaded first); empty when all succeeded, else the statement that failed
  // and its error.
  std::string RunAsSystem(const std::vector<std::string>& statements) const;

 private:
  std::string folder_;
  std::string path_;
  std::string failure_;
};

// Why tests that need PL/SQL cannot run yet: empty when the engine runs
// PL/SQL blocks; the engine's own words when it is built without them.
// Only that one answer counts as pending; any other failure is a failure.
std::string PlSqlPending(TOracleSession& session);
std::string PlSqlPending(const std::string& logon);

// Runs one statement through the binding; false with the library's error
// text in `error`.
bool RunSql(TOracleQuery& query, const std::string& sql, std::string& error);

}  // namespace velloro_test
