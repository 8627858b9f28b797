#pragma once
// Turns a parsed Oracle statement into one SQLite statement. Values in SQLite
// are kept in the engine's encodings (see values.h): numbers and dates as
// tagged, memcmp-ordered BLOBs, text as TEXT; so literals are encoded here and
// arithmetic, concatenation and sums go through the ora_* SQL functions.
//
// Bind variables become numbered SQLite parameters; bindNames[i] is the
// (upper-case) name behind parameter i + 1.

#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/sql/ast.h"
#include "engine/sql/table_info.h"

namespace engine::sql {

struct Translation {
  std::string sql;
  std::vector<std::string> bindNames;
  std::vector<std::string> columnNames;  // a query's headings
  std::vector<char> columnKinds;         // 'N' 'S' 'D' 'T' '?'
  // A query's column types: a column's own declaration, else what the
  // expression gives (NUMBER, VARCHAR2, DATE, ...), for CREATE TABLE ... AS.
  std::vector<ColumnInfo> columnTypes;
  // MERGE: a query that must find no row (else ORA-30926), run before sql,
  // and the statements run after it; rows affected add up over sql and more.
  std::string guard;
  std::vector<std::string> more;
};

// Column storage specification understood by ora_store(): how a value must be
// converted and checked before it goes into a column.
std::string storeSpec(const TableInfo& table, const ColumnInfo& column, bool updating);

// The bind name of the serial a session gives each execution of a statement
// (for ROWNUM); never a user's name, which cannot start with '$'.
inline constexpr const char* kExecutionSerial = "$EXECUTION";

class Translator {
 public:
  explicit Translator(SchemaLookup& lookup) : lookup_(lookup) {}
  // For SQL kept as text and run without binds (views, CREATE TABLE ... AS).
  void numberRowsByWindow() { rownumByWindow_ = true; }

  bool translate(const Statement& statement, Translation& out, Error& error);
  // A CHECK condition over NEW.column references, for constraint triggers.
  bool translateCheck(const Expr& condition, const TableInfo& table, std::string& sql,
                      Error& error);
  // A DEFAULT expression, for INSERT.
  bool translateStandalone(const Expr& expr, std::string& sql, Error& error);

  // Used by the pieces of the translator in separate files.
  struct Sql {
    std::string text;
    char kind = '?';
    const ColumnInfo* declared = nullptr;  // a plain column: its declaration
  };
  struct Source {
    std::string alias;                 // as referenced in SQL
    std::vector<std::string> columns;  // output columns
    std::vector<char> kinds;
    std::vector<ColumnInfo> types;
    std::string tableName;             // the bare table name, for name.column
  };
  struct Scope {
    std::vector<Source> sources;
    const Scope* outer = nullptr;
    std::string columnPrefix;  // "NEW." inside constraint triggers
    const std::vector<std::string>* selectAliases = nullptr;
  };
  struct Failure {
    int code;
    std::string text;
  };

 private:
  struct QueryResult {
    std::string sql;
    std::vector<std::string> names;
    std::vector<char> kinds;
    std::vector<ColumnInfo> types;
    size_t compoundTerms = 1;  // SELECTs joined in `sql` without a subquery between them
  };
  QueryResult query(const Select& select, const Scope* outer, bool positionalNames = false);
  QueryResult queryBlock(const Select& select, const Scope* outer, bool positionalNames);
  std::string fromItem(const TableRef& ref, Scope& scope);
  static void nullable(Scope& scope, size_t from, size_t to);
  Source tableSource(const std::vector<std::string>& name, const std::string& alias,
                     std::string& sqlName);
  std::string outerJoins(const Select& select, const std::vector<std::string>& items,
                         const std::vector<size_t>& firstSource, const Expr& where, Scope& scope,
                         std::string& whereSql);
  int localSource(const Expr& column, const Scope& scope) const;
  void markedColumns(const Expr& e, bool underOr, std::vector<const Expr*>& marked,
                     std::vector<const Expr*>& plain) const;
  Sql expr(const Expr& e, const Scope& scope);
  Sql chain(const Expr& e, const Scope& scope);
  Sql column(const Expr& e, const Scope& scope);
  Sql function(const Expr& e, const Scope& scope);
  Sql comparison(const std::string& op, const Expr& left, const Expr& right, const Scope& scope);
  Sql coerce(Sql value, char kind);
  std::string literalNumber(const std::string& text);
  std::string bind(const std::string& name);
  void insert(const Statement& s, Translation& out);
  void update(const Statement& s, Translation& out);
  void remove(const Statement& s, Translation& out);
  void merge(const Statement& s, Translation& out);
  std::string valueOrDefault(const Expr& value, const ColumnInfo& column, const Scope& scope);
  std::vector<std::pair<const ColumnInfo*, std::string>> implicitColumns(
      const TableInfo& table, const std::vector<const ColumnInfo*>& targets);
  std::vector<const ColumnInfo*> insertTargets(const TableInfo& table, const std::vector<std::string>& names);
  std::shared_ptr<const TableInfo> requireTable(const std::vector<std::string>& name);
  [[noreturn]] void fail(int code, std::string text) const;

  SchemaLookup& lookup_;
  std::vector<std::string> bindNames_;
  std::map<std::string, int> bindIndex_;
  std::map<std::string, QueryResult> ctes_;
  int generated_ = 0;
  bool outerJoinMarkers_ = false;
  bool rownumByWindow_ = false;  // (+) is allowed: translating the ON terms made from it
};

bool hasOuterJoinMarker(const Expr& e);

std::string quoteIdentifier(const std::string& name);
std::string quoteString(const std::string& text);

}  // namespace engine::sql
