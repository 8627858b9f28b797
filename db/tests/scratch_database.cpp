#include "db/tests/scratch_database.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace velloro_test {

std::string BinaryFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  return std::filesystem::path(std::string(path, static_cast<size_t>(n))).parent_path().string();
}

std::string CorpusFolder() {
  const char* root = std::getenv("VELLORO_SOURCE_DIR");
  const std::filesystem::path source = root != nullptr ? root : ".";
  for (const auto& candidate : {source / ".." / "shared" / "corpus", source / ".." / ".." / "shared" / "corpus"}) {
    std::error_code ignored;
    if (std::filesystem::is_directory(candidate, ignored)) return candidate.lexically_normal().string();
  }
  return (source / ".." / "shared" / "corpus").string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

int RunCommand(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ScratchDatabase::ScratchDatabase() {
  char pattern[] = "/tmp/velloro-test-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    failure_ = "cannot make a temporary folder";
    return;
  }
  folder_ = pattern;
  path_ = folder_ + "/scratch.db";
  std::string output;
  const int status = RunCommand("'" + BinaryFolder() + "/velloro-sql' --create-database '" + path_ +
                                    "' --system-password " + kSystemPassword,
                                output);
  if (status != 0) failure_ = "velloro-sql --create-database failed (" + std::to_string(status) + "): " + output;
}

ScratchDatabase::~ScratchDatabase() {
  if (folder_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string ScratchDatabase::Logon(const std::string& user, const std::string& password) const {
  return user + "/" + password + "@" + path_;
}

std::string ScratchDatabase::RunAsSystem(const std::vector<std::string>& statements) const {
  std::string error;
  if (!LoadIoaLibrary(error)) return error;
  TOracleSession system;
  if (!system.Connect(SystemLogon())) return system.LastError();
  TOracleQuery query;
  query.SetSession(&system);
  for (const std::string& sql : statements)
    if (!RunSql(query, sql, error)) return sql + ": " + error;
  return {};
}

std::string PlSqlPending(TOracleSession& session) {
  TOracleQuery query;
  query.SetSession(&session);
  std::string error;
  if (RunSql(query, "begin null; end;", error)) return {};
  if (error.find("PL/SQL is not available") != std::string::npos) return "pending until the engine runs PL/SQL: " + error;
  return {};
}

std::string PlSqlPending(const std::string& logon) {
  std::string error;
  if (!LoadIoaLibrary(error)) return {};
  TOracleSession session;
  if (!session.Connect(logon)) return {};
  return PlSqlPending(session);
}

bool RunSql(TOracleQuery& query, const std::string& sql, std::string& error) {
  query.DeleteVariables();
  query.SetSql(sql);
  if (query.Execute()) return true;
  error = query.Session() != nullptr ? query.Session()->LastError() : "no session";
  return false;
}

}  // namespace velloro_test
