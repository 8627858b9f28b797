#pragma once
// Runs one SQL statement or PL/SQL unit through the binding and prints what a
// classic client prints for it: rows under headings, the feedback line or
// the error, and the DBMS_OUTPUT lines the statement produced.

#include <optional>
#include <ostream>
#include <string>

#include "db/ioa.h"
#include "velloro-sql/bind_variables.h"
#include "velloro-sql/created_unit.h"
#include "velloro-sql/settings.h"

namespace vsql {

class StatementRunner {
 public:
  StatementRunner(TOracleSession& session, Settings& settings, std::ostream& out);

  // Returns false when the statement failed; `errorCode` is then its ORA
  // number (1 when the error carries none).
  bool Run(const std::string& text, int& errorCode);
  // Runs a statement quietly: no rows, feedback or output; errors printed.
  bool RunSilently(const std::string& text);

  // Tells the session to collect DBMS_OUTPUT, or to stop, as the settings say.
  void ApplyServerOutput();
  // Lists the compilation errors of a unit (the last one created when none is named).
  void ShowErrors(const std::optional<StoredUnit>& named);
  // Sends DBMS_OUTPUT lines to `stream` instead of the client's output, so
  // that they can be compared alone.
  void SetServerOutputStream(std::ostream* stream) { serverOutput_ = stream; }
  BindVariables& Variables() { return variables_; }

 private:
  bool Connected() const;
  void PrintError(const std::string& error);
  void PrintServerOutput();

  TOracleSession& session_;
  Settings& settings_;
  std::ostream& out_;
  TOracleQuery query_;
  TOracleQuery output_;
  std::optional<StoredUnit> lastUnit_;
  std::ostream* serverOutput_ = nullptr;
  BindVariables variables_;
};

}  // namespace vsql
