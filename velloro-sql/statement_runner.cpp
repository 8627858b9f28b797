#include "velloro-sql/statement_runner.h"

#include <cstdlib>

#include "velloro-sql/feedback.h"
#include "velloro-sql/result_printer.h"
#include "velloro-sql/text_utils.h"

namespace vsql {
namespace {

constexpr const char* kGetLine = "begin dbms_output.get_line(:line, :status); end;";

// The number of "ORA-nnnnn: ..." at the start of an error text.
int ErrorCode(const std::string& error) {
  if (StartsWith(error, "ORA-") || StartsWith(error, "PLS-")) {
    const int code = std::atoi(error.c_str() + 4);
    if (code != 0) return code;
  }
  return 1;
}

// Errors of PL/SQL compilation name their line: "ORA-06550: line 3, column 5:".
int ErrorLine(const std::string& error) {
  const std::string marker = "ORA-06550: line ";
  const size_t at = error.find(marker);
  if (at == std::string::npos) return 1;
  const int line = std::atoi(error.c_str() + at + marker.size());
  return line > 0 ? line : 1;
}

}  // namespace

StatementRunner::StatementRunner(TOracleSession& session, Settings& settings, std::ostream& out)
    : session_(session), settings_(settings), out_(out) {
  query_.SetSession(&session_);
  output_.SetSession(&session_);
}

bool StatementRunner::Connected() const { return !session_.User().empty(); }

void StatementRunner::PrintError(const std::string& error) {
  out_ << "ERROR at line " << ErrorLine(error) << ":\n" << error << "\n\n";
}

bool StatementRunner::Run(const std::string& text, int& errorCode) {
  errorCode = 1;
  if (!Connected()) {
    out_ << "SP2-0640: Not connected\n";
    return false;
  }
  if (text.find('\0') != std::string::npos) {
    out_ << "SP2-0042: the statement contains a zero byte and was not sent\n";
    return false;
  }
  if (auto unit = CreatedUnit(text)) lastUnit_ = unit;

  query_.DeleteVariables();
  query_.SetSql(text);
  // A unit's source may name :NEW and :OLD; those are not the client's.
  if (!CreatedUnit(text)) {
    const std::string undeclared = variables_.Bind(query_, text);
    if (!undeclared.empty()) {
      out_ << undeclared << '\n';
      return false;
    }
  }
  if (!query_.Execute()) {
    const std::string error = session_.LastError();
    errorCode = ErrorCode(error);
    out_ << '\n';
    PrintError(error);
    PrintServerOutput();
    return false;
  }

  if (!CreatedUnit(text)) variables_.ReadBack(query_, text);
  const std::string command = query_.Command();
  if (query_.ColumnCount() > 0 || command == "SELECT") {
    std::string fetchError;
    const int64_t rows = PrintRows(query_, settings_, out_, fetchError);
    if (!fetchError.empty()) {
      out_ << '\n';
      PrintError(fetchError);
      errorCode = ErrorCode(fetchError);
      return false;
    }
    if (rows == 0) {
      out_ << '\n' << RowsSelectedText(0) << "\n\n";
    } else if (settings_.feedback && rows >= settings_.feedbackRows) {
      out_ << '\n' << RowsSelectedText(rows) << "\n\n";
    } else {
      out_ << '\n';
    }
    PrintServerOutput();
    return true;
  }

  const bool warned = !query_.Warning().empty();
  PrintServerOutput();
  if (settings_.feedback || warned) {
    const std::string feedback = FeedbackText(command, query_.RowsAffected(), warned);
    if (!feedback.empty()) out_ << '\n' << feedback << "\n\n";
  }
  return true;
}

bool StatementRunner::RunSilently(const std::string& text) {
  query_.DeleteVariables();
  query_.SetSql(text);
  if (query_.Execute()) {
    query_.Close();
    return true;
  }
  PrintError(session_.LastError());
  return false;
}

void StatementRunner::ApplyServerOutput() {
  if (!Connected()) return;
  std::string call = "begin dbms_output.disable; end;";
  if (settings_.serverOutput) {
    call = "begin dbms_output.enable(" +
           (settings_.serverOutputSize ? std::to_string(*settings_.serverOutputSize) : std::string("NULL")) +
           "); end;";
  }
  if (!RunSilently(call)) settings_.serverOutput = false;
}

void StatementRunner::PrintServerOutput() {
  if (!settings_.serverOutput || !Connected()) return;
  if (output_.Sql() != kGetLine) {
    output_.DeleteVariables();
    output_.SetSql(kGetLine);
    output_.DeclareVariable("line", kIoaText);
    output_.DeclareVariable("status", kIoaInteger);
  }
  for (;;) {
    if (!output_.Execute()) {
      PrintError(session_.LastError());
      settings_.serverOutput = false;  // one report, not one per statement
      return;
    }
    if (OraValueToInteger(output_.GetVariable("status")) != 0) return;
    (serverOutput_ != nullptr ? *serverOutput_ : out_) << OraValueToText(output_.GetVariable("line")) << '\n';
  }
}

void StatementRunner::ShowErrors(const std::optional<StoredUnit>& named) {
  const std::optional<StoredUnit> unit = named ? named : lastUnit_;
  if (!unit) {
    out_ << "No errors.\n";
    return;
  }
  const std::string owner = unit->owner.empty() ? session_.User() : unit->owner;
  TOracleQuery errors;
  errors.SetSession(&session_);
  errors.SetSql("select line, position, text, type from all_errors where owner = :owner and name = :name" +
                std::string(unit->type.empty() ? "" : " and type = :type") + " order by sequence");
  errors.DeclareVariable("owner", kIoaText);
  errors.DeclareVariable("name", kIoaText);
  errors.SetVariable("owner", owner);
  errors.SetVariable("name", unit->name);
  if (!unit->type.empty()) {
    errors.DeclareVariable("type", kIoaText);
    errors.SetVariable("type", unit->type);
  }
  if (!errors.Execute()) {
    PrintError(session_.LastError());
    return;
  }
  if (errors.Eof()) {
    out_ << "No errors.\n";
    return;
  }
  const std::string type = unit->type.empty() ? errors.GetString(3) : unit->type;
  out_ << "Errors for " << type << ' ' << owner << '.' << unit->name << ":\n\n"
       << "LINE/COL ERROR\n"
       << "-------- -----------------------------------------------------------------\n";
  while (!errors.Eof()) {
    std::string where = errors.GetString(0) + "/" + errors.GetString(1);
    if (where.size() < 8) where.append(8 - where.size(), ' ');
    std::string message = errors.GetString(2);
    // Continuation lines of a long message line up under its start.
    for (size_t at = message.find('\n'); at != std::string::npos; at = message.find('\n', at + 10))
      message.insert(at + 1, std::string(9, ' '));
    out_ << where << ' ' << message << '\n';
    errors.Next();
  }
  errors.Close();
}

}  // namespace vsql
