#pragma once
// A catalog of stored units kept in memory, standing in for the database's
// dictionary in tests of the compiler and interpreter.

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/plsql/library.h"

namespace engine::plsql::testing {

class MemoryCatalog : public UnitCatalog {
 public:
  struct Object {
    std::string source;
    std::string status = "VALID";
    std::vector<CompileError> errors;
    bool debug = false;
  };
  using Key = std::tuple<std::string, std::string, std::string>;  // owner, name, type

  std::map<Key, Object> objects;

  std::optional<std::string> source(const std::string& owner, const std::string& name,
                                    const std::string& type) override {
    auto it = objects.find({owner, name, type});
    if (it == objects.end()) return std::nullopt;
    return it->second.source;
  }
  std::optional<std::string> unitType(const std::string& owner, const std::string& name) override {
    for (const char* type : {"PACKAGE", "PROCEDURE", "FUNCTION"})
      if (objects.count({owner, name, type}) != 0) return std::string(type);
    return std::nullopt;
  }
  bool recordCompilation(const std::string& owner, const std::string& name, const std::string& type,
                         const std::vector<CompileError>& errors, bool debug, bool) override {
    Object& o = objects[{owner, name, type}];
    o.status = errors.empty() ? "VALID" : "INVALID";
    o.errors = errors;
    o.debug = debug;
    return true;
  }
  bool debugFlag(const std::string& owner, const std::string& name, const std::string& type) override {
    auto it = objects.find({owner, name, type});
    return it != objects.end() && it->second.debug;
  }
  void markInvalid(const std::string& owner, const std::string& name, const std::string& type) override {
    auto it = objects.find({owner, name, type});
    if (it != objects.end()) it->second.status = "INVALID";
  }
};

}  // namespace engine::plsql::testing
