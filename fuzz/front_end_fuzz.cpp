// Fuzz target: the SQL parser and the PL/SQL compiler on arbitrary text,
// without running anything. The first byte picks how the rest is read, so
// one corpus reaches anonymous blocks, stored units and plain statements.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/plsql/compiler.h"
#include "engine/sql/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  engine::plsql::CompileOptions options;
  options.owner = "HR";
  switch (data[0] % 4) {
    case 0: {
      engine::sql::Statement statement;
      engine::Error error;
      engine::sql::parseStatement(text, statement, error);
      break;
    }
    case 1: engine::plsql::compileAnonymousBlock(text, options); break;
    case 2: engine::plsql::compileSubprogramUnit(text, options); break;
    default: {
      // A package: header and body split at the first "\n/\n".
      const size_t cut = text.find("\n/\n");
      engine::plsql::compilePackage(text.substr(0, cut),
                                    cut == std::string_view::npos ? std::string_view() : text.substr(cut + 3),
                                    options);
    }
  }
  return 0;
}
