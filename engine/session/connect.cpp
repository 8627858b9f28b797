// Connecting: resolving the database name, opening the file, checking the
// account; creating new databases and the demo database.
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/engine.h"
#include "engine/session/demo.h"
#include "engine/session/session_impl.h"
#include "engine/storage/catalog_schema.h"
#include "engine/storage/password.h"

namespace engine {

namespace fs = std::filesystem;
using session::Database;
using session::SessionImpl;

std::string dataDirectory() {
  if (const char* dir = std::getenv("VELLORO_DATA_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/Velloro/databases";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : ".") + "/.local/share/Velloro/databases";
}

namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Unquoted names are upper case; "Quoted" keeps its case.
std::string identifierPart(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    return std::string(text.substr(1, text.size() - 2));
  return upper(text);
}

// A named database: <name>.db in the data directory, matched without regard to case.
std::optional<std::string> findNamed(const std::string& name) {
  std::error_code ec;
  fs::path dir = dataDirectory();
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file(ec) || entry.path().extension() != ".db") continue;
    if (upper(entry.path().stem().string()) == upper(name)) return entry.path().string();
  }
  return std::nullopt;
}

Error tnsError() { return {12154, "ORA-12154: TNS:could not resolve the connect identifier specified"}; }
Error logonError() { return {1017, "ORA-01017: invalid username/password; logon denied"}; }

}  // namespace

bool createDatabase(std::string_view path, std::string_view systemPassword, Error& error) {
  std::string file(path);
  std::error_code ec;
  if (fs::exists(file, ec)) {
    error = {1501, "ORA-01501: CREATE DATABASE failed: " + file + " already exists"};
    return false;
  }
  // Like any database tool, creating a database never invents folders: a
  // mistyped path would otherwise scatter databases over the file system.
  const fs::path folder = fs::path(file).parent_path();
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    error = {1501, "ORA-01501: CREATE DATABASE failed: the folder " + folder.string() + " does not exist"};
    return false;
  }
  auto hash = storage::hashPassword(systemPassword);
  std::string message;
  auto connection = hash ? storage::Connection::open(file, true, message) : storage::Connection();
  if (!connection || !storage::createCatalog(connection, *hash, message)) {
    error = {1501, "ORA-01501: CREATE DATABASE failed: " + message};
    connection = storage::Connection();
    fs::remove(file, ec);
    return false;
  }
  return true;
}

std::unique_ptr<Session> Session::connect(std::string_view connectString, Error& error) {
  try {
    size_t slash = connectString.find('/');
    size_t at = connectString.rfind('@');
    if (slash == std::string_view::npos || at == std::string_view::npos || at < slash) {
      error = at == std::string_view::npos ? tnsError() : logonError();
      if (at == std::string_view::npos) error = {12162, "ORA-12162: TNS:net service name is incorrectly specified"};
      return nullptr;
    }
    std::string user = identifierPart(connectString.substr(0, slash));
    std::string password(connectString.substr(slash + 1, at - slash - 1));
    std::string name(connectString.substr(at + 1));
    std::string path;
    if (name.find('/') != std::string::npos) {
      std::error_code ec;
      if (!fs::is_regular_file(name, ec)) {
        error = tnsError();
        return nullptr;
      }
      path = fs::canonical(name, ec).string();
    } else if (auto found = findNamed(name)) {
      path = fs::canonical(*found).string();
    } else if (upper(name) == "DEMO") {
      if (!session::createDemoDatabase(dataDirectory() + "/demo.db", error)) return nullptr;
      path = fs::canonical(dataDirectory() + "/demo.db").string();
    } else {
      error = tnsError();
      return nullptr;
    }
    auto database = Database::open(path, error);
    if (!database) return nullptr;
    std::string message;
    auto connection = std::make_shared<storage::Connection>(storage::Connection::open(path, false, message));
    if (!*connection) {
      error = tnsError();
      return nullptr;
    }
    if (!database->knownLogon(user, password)) {
      storage::Statement account(connection->get(), "SELECT password FROM cat_users WHERE username=?");
      account.bind(1, user);
      int rc = account.step();
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        error = {1034, "ORA-01034: ORACLE not available"};
        return nullptr;
      }
      if (rc != SQLITE_ROW || account.isNull(0) || !storage::verifyPassword(account.text(0), password)) {
        error = logonError();
        return nullptr;
      }
      database->rememberLogon(user, password);
    }
    auto session = std::make_unique<SessionImpl>(database, connection, user, name);
    if (!session->initialise(error)) return nullptr;
    return session;
  } catch (const std::exception& e) {
    error = {600, std::string("ORA-00600: internal error code, arguments: [") + e.what() + "]"};
    return nullptr;
  }
}

}  // namespace engine
