#pragma once
// What PL/SQL keeps per database session between calls: package instances,
// the DBMS_OUTPUT buffer, the plsql_debug setting. Owned by the core's
// session object; one thread at a time uses it.

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <unordered_map>

#include "engine/plsql/routine.h"
#include "engine/plsql/unit.h"
#include "engine/plsql/sql_gateway.h"
#include "engine/types/nls.h"

namespace engine::plsql {

namespace debugger {
class Probe;
}

struct OutputBuffer {
  bool enabled = false;
  std::deque<std::string> lines;  // completed lines not yet fetched
  std::string partial;            // PUT text waiting for its line end
  size_t limit = 1000000;         // ENABLE(buffer_size); 0 = unlimited
  size_t used = 0;
};

// An explicit cursor while it is open. The cursor's variable holds its id.
struct OpenCursorState {
  std::unique_ptr<SqlRows> rows;
  int64_t rowCount = 0;  // rows fetched so far
  int found = -1;        // the last FETCH: 1 a row, 0 none, -1 no FETCH yet
};

class SessionState {
 public:
  OutputBuffer output;
  bool plsqlDebug = false;          // ALTER SESSION SET plsql_debug = true
  types::NlsSettings nls;           // the session's date and number formats
  std::atomic<bool> cancelRequested{false};
  SqlGateway* sql = nullptr;        // lent by the caller for each call; null: no SQL here
  int64_t sqlRowCount = -1;         // SQL%ROWCOUNT of the last SQL statement; -1 before any
  std::unordered_map<int64_t, OpenCursorState> cursors;  // open explicit cursors by id
  int64_t nextCursorId = 1;
  // Anonymous blocks this session compiled, by text and compile settings,
  // with the library generation and schema version they were compiled
  // against: the debugger sends the same few blocks over and over.
  struct CompiledBlock {
    std::string settings;  // user, plsql_debug, bind types
    std::shared_ptr<const CompiledUnit> unit;
    uint64_t generation = 0;
    uint64_t schema = 0;
  };
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, std::vector<CompiledBlock>, TextHash, std::equal_to<>> compiledBlocks;
  // DBMS_DEBUG's state of this session (debugger/probe.h); set by whoever
  // owns the session, null where nothing can debug (tests of the language).
  std::shared_ptr<debugger::Probe> probe;

  // The session's instance of a package, created on first request.
  PackageState& package(const Package* code) {
    auto& slot = packages_[code];
    if (!slot) {
      slot = std::make_unique<PackageState>();
      slot->keepAlive = code->shared_from_this();
      slot->slots.resize(static_cast<size_t>(code->slotCount));
    }
    return *slot;
  }
  PackageState* findPackage(const Package* code) {
    auto it = packages_.find(code);
    return it == packages_.end() ? nullptr : it->second.get();
  }
  // True once when this session held state of an earlier compilation of the
  // same package: that state is discarded, and Oracle reports ORA-04068 to
  // the call that finds it so. Packages without variables have no state.
  bool discardEarlierVersion(const Package* code) {
    const std::string key = code->spec.owner + "." + code->spec.name;
    auto it = versions_.find(key);
    if (it == versions_.end()) {
      versions_.emplace(key, code->shared_from_this());
      return false;
    }
    std::shared_ptr<const Package> earlier = it->second.lock();
    it->second = code->shared_from_this();
    if (!earlier || earlier.get() == code) return false;
    auto state = packages_.find(earlier.get());
    if (state == packages_.end()) return false;
    const bool hadState = !state->second->slots.empty();
    packages_.erase(state);
    return hadState;
  }
  // The session's instance of the package owner.name, if it has one.
  PackageState* findPackageNamed(const std::string& owner, const std::string& name, const Package*& code) {
    for (auto& [pkg, state] : packages_) {
      if (pkg->spec.owner == owner && pkg->spec.name == name && state->initialized) {
        code = pkg;
        return state.get();
      }
    }
    return nullptr;
  }
  // Forgets a package's state (after the package was recompiled or dropped).
  void discardPackage(const Package* code) { packages_.erase(code); }
  void discardAllPackages() { packages_.clear(); }

 private:
  std::unordered_map<const Package*, std::unique_ptr<PackageState>> packages_;
  std::unordered_map<std::string, std::weak_ptr<const Package>> versions_;  // "OWNER.NAME" -> code in use
};

}  // namespace engine::plsql
