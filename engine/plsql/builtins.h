#pragma once
// Built-in subprograms known to the compiler by name: PL/SQL's own
// (DBMS_OUTPUT, DBMS_UTILITY, RAISE_APPLICATION_ERROR, SQLCODE, SQLERRM) and
// the scalar functions of STANDARD.

#include <string_view>
#include <vector>

#include "engine/plsql/nodes_call.h"
#include "engine/plsql/type.h"

namespace engine::plsql {

struct BuiltinInfo {
  std::string_view package;  // "" for STANDARD
  std::string_view name;
  BuiltinFn fn;
  int minArgs;
  int maxArgs;               // -1: any number
  bool isProcedure;
  // Result type: a fixed base, or the type of the first argument.
  enum class Result : uint8_t { Number, Integer, Text, Boolean, Date, FirstArg, None } result;
  uint32_t outMask = 0;      // bit i set: argument i is OUT (a place)
  bool noParens = false;     // may be called without parentheses (SQLCODE, SYSDATE)
  uint32_t inOutMask = 0;    // of the OUT arguments, those whose value is read too (IN OUT)
};

// The built-in for a name and argument count; null when there is none here
// (a STANDARD function may still be in the shared library). package is ""
// for unqualified names (STANDARD).
const BuiltinInfo* findBuiltin(std::string_view package, std::string_view name, int argumentCount);
// True for DBMS_OUTPUT, DBMS_UTILITY, STANDARD...: packages whose members are built-ins.
bool isBuiltinPackage(std::string_view name);

// A type the built-in packages declare (DBMS_OUTPUT.CHARARR...); null when
// there is no such type.
TypeRef builtinPackageType(std::string_view package, std::string_view name);

// The static result type of a shared-library function (engine/functions).
TypeRef sharedResultType(std::string_view name, const TypeRef& firstArgument);

// Scalar functions of STANDARD kept on a fast path (builtins_scalar.cpp).
const std::vector<BuiltinInfo>& scalarBuiltins();
// The fast-path function of one of those by name (LENGTH, SUBSTR, TO_CHAR,
// NVL), for nodes that recognise a call to it; null for any other name.
BuiltinFn scalarBuiltin(std::string_view name);
// The part of a text of `size` bytes that SUBSTR(text, position, length)
// takes: false when the result is NULL (empty).
bool substrRange(int64_t size, int64_t position, int64_t length, size_t& from, size_t& count);
// The same for a text whose positions count characters (UTF-8): the bytes
// from `from`, `count` of them, that SUBSTR(text, position, length) takes.
bool substrBytes(std::string_view text, int64_t position, int64_t length, size_t& from, size_t& count);
// DBMS_OUTPUT, DBMS_UTILITY and the error functions (builtins_plsql.cpp).
const std::vector<BuiltinInfo>& plsqlBuiltins();

}  // namespace engine::plsql
