#include "engine/session/database.h"

#include <sodium.h>

#include "engine/session/plsql_language.h"

namespace engine::session {

namespace {

std::mutex& factoryMutex() {
  static std::mutex mutex;
  return mutex;
}

ProceduralLanguageFactory& factorySlot() {
  static ProceduralLanguageFactory factory;
  return factory;
}

}  // namespace

void registerProceduralLanguage(ProceduralLanguageFactory factory) {
  std::lock_guard lock(factoryMutex());
  factorySlot() = std::move(factory);
}

ProceduralLanguageFactory proceduralLanguageFactory() {
  std::lock_guard lock(factoryMutex());
  return factorySlot();
}

std::shared_ptr<Database> Database::open(const std::string& path, Error&) {
  // The registry of open databases: weak references, so a database closes
  // with its last session.
  static std::mutex registryMutex;
  static std::map<std::string, std::weak_ptr<Database>> registry;
  std::lock_guard lock(registryMutex);
  auto& slot = registry[path];
  if (auto existing = slot.lock()) return existing;
  auto database = std::make_shared<Database>(path);
  slot = database;
  return database;
}

Database::Database(std::string path) : path_(std::move(path)) {
  if (sodium_init() < 0) {
    // Without libsodium the logon cache simply stays empty.
  }
  randombytes_buf(logonSecret_, sizeof logonSecret_);
  if (auto factory = proceduralLanguageFactory())
    language_ = factory();
  else
    language_ = makePlsqlLanguage();
}

std::string Database::logonKey(const std::string& user, const std::string& password) const {
  unsigned char out[32];
  std::string message = user + '\0' + password;
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(message.data()),
                     message.size(), logonSecret_, sizeof logonSecret_);
  return std::string(reinterpret_cast<char*>(out), sizeof out);
}

bool Database::knownLogon(const std::string& user, const std::string& password) const {
  std::string key = logonKey(user, password);
  std::lock_guard lock(mutex_);
  auto it = logons_.find(user);
  return it != logons_.end() && it->second == key;
}

void Database::rememberLogon(const std::string& user, const std::string& password) {
  std::string key = logonKey(user, password);
  std::lock_guard lock(mutex_);
  logons_[user] = key;
}

void Database::forgetLogons(const std::string& user) {
  std::lock_guard lock(mutex_);
  logons_.erase(user);
}

}  // namespace engine::session
