#include "velloro-sql/script_runner.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "velloro-sql/created_unit.h"
#include "velloro-sql/describe_command.h"
#include "velloro-sql/set_command.h"
#include "velloro-sql/text_utils.h"

namespace vsql {
namespace {

constexpr int kMaxIncludeDepth = 20;

// The text after the command word.
std::string Arguments(std::string_view command) {
  command = Trim(command);
  const std::string_view word = FirstWord(command);
  return std::string(Trim(command.substr(word.size())));
}

std::string WithoutSemicolon(std::string text) {
  while (!text.empty() && (text.back() == ';' || text.back() == ' ')) text.pop_back();
  return text;
}

bool Abbreviates(const std::string& word, std::string_view name, size_t shortest) {
  return word.size() >= shortest && word.size() <= name.size() && name.substr(0, word.size()) == word;
}

// EXIT and WHENEVER ... EXIT statuses: a number, SUCCESS, FAILURE, WARNING.
std::optional<int> StatusWord(const std::string& word) {
  if (word == "SUCCESS") return 0;
  if (word == "FAILURE") return 1;
  if (word == "WARNING") return 2;
  char* end = nullptr;
  const long value = std::strtol(word.c_str(), &end, 10);
  if (!word.empty() && *end == '\0') return static_cast<int>(value);
  return std::nullopt;
}

// A process status keeps only 8 bits; a failure must never come out as 0.
int ProcessStatus(int status, bool failure) {
  const int truncated = status & 0xff;
  return (failure && truncated == 0) ? 1 : truncated;
}

}  // namespace

ScriptRunner::ScriptRunner(TOracleSession& session, std::ostream& out)
    : session_(session), out_(out), statements_(session, settings_, out) {}

void ScriptRunner::RunFile(const std::string& path) { Include("@" + path, "."); }

void ScriptRunner::RunStream(std::istream& in, bool interactive) {
  std::string line;
  int number = 0;
  for (;;) {
    if (Exited()) return;
    if (interactive) {
      if (splitter_.Collecting()) {
        std::string counter = std::to_string(splitter_.CollectedLines() + 1);
        out_ << std::string(counter.size() < 3 ? 3 - counter.size() : 0, ' ') << counter << "  ";
      } else {
        out_ << "SQL> ";
      }
      out_.flush();
    }
    if (!std::getline(in, line)) break;
    FeedLine(line, ++number, ".");
  }
  if (interactive) out_ << '\n';
}

void ScriptRunner::FeedLine(const std::string& line, int lineNumber, const std::string& folder) {
  std::vector<ScriptItem> items;
  splitter_.Feed(line, lineNumber, items);
  for (const ScriptItem& item : items) {
    if (Exited()) return;
    Carry(item, folder);
  }
}

void ScriptRunner::Carry(const ScriptItem& item, const std::string& folder) {
  switch (item.kind) {
    case ScriptItem::Kind::Sql:
    case ScriptItem::Kind::PlSql:
      last_ = item;
      RunStatement(item.text);
      break;
    case ScriptItem::Kind::Rerun:
      if (last_) {
        RunStatement(last_->text);
      } else {
        out_ << "SP2-0103: Nothing in SQL buffer to run.\n";
      }
      break;
    case ScriptItem::Kind::Command:
      RunCommand(item.text, folder);
      break;
  }
}

void ScriptRunner::RunStatement(const std::string& text) {
  int errorCode = 0;
  if (statements_.Run(text, errorCode)) return;
  lastErrorCode_ = errorCode;
  if (settings_.sqlError.exit) Exit({}, errorCode);
}

void ScriptRunner::Finish() {
  std::vector<ScriptItem> items;
  splitter_.Finish(items);
  for (const ScriptItem& item : items) {
    if (Exited()) break;
    Carry(item, ".");
  }
  if (!Exited()) Exit({}, 0);
}

void ScriptRunner::RunCommand(const std::string& command, const std::string& folder) {
  if (StartsWith(command, "@")) {
    Include(command, folder);
    return;
  }
  const std::string word = Upper(FirstWord(command));
  const std::string arguments = Arguments(command);
  if (Abbreviates(word, "START", 3)) {
    Include("@" + arguments, ".");
  } else if (Abbreviates(word, "PROMPT", 3)) {
    out_ << arguments << '\n';
  } else if (Abbreviates(word, "SET", 3)) {
    const SetResult result = ApplySet(arguments, settings_);
    if (!result.ok) out_ << result.message << '\n';
    if (result.serverOutputChanged) statements_.ApplyServerOutput();
    echo_ = settings_.echo;
  } else if (Abbreviates(word, "SHOW", 3)) {
    const std::string what = Upper(FirstWord(arguments));
    if (Abbreviates(what, "ERRORS", 3)) {
      statements_.ShowErrors(NamedUnit(WithoutSemicolon(Arguments(arguments))));
    } else if (what == "USER") {
      out_ << "USER is \"" << session_.User() << "\"\n";
    } else {
      out_ << "SP2-0158: unknown SHOW option \"" << WithoutSemicolon(arguments) << "\"\n";
    }
  } else if (Abbreviates(word, "VARIABLE", 3)) {
    const std::string message = statements_.Variables().Variable(WithoutSemicolon(arguments));
    if (!message.empty()) out_ << message << '\n';
  } else if (Abbreviates(word, "PRINT", 3)) {
    statements_.Variables().Print(WithoutSemicolon(arguments), out_);
  } else if (word == "WHENEVER") {
    Whenever(WithoutSemicolon(arguments));
  } else if (word == "EXIT" || word == "QUIT") {
    Exit(WithoutSemicolon(arguments), 0);
  } else if (Abbreviates(word, "CONNECT", 4)) {
    Connect(WithoutSemicolon(arguments));
  } else if (Abbreviates(word, "DISCONNECT", 4)) {
    session_.Disconnect();
    out_ << "Disconnected.\n";
  } else if (Abbreviates(word, "DESCRIBE", 4)) {
    Describe(session_, arguments, out_);
  } else if (Abbreviates(word, "EXECUTE", 4)) {
    RunStatement("BEGIN " + WithoutSemicolon(arguments) + "; END;");
  } else if (word == "COLUMN" || Abbreviates(word, "COLUMN", 3) || Abbreviates(word, "SPOOL", 3) ||
             Abbreviates(word, "TTITLE", 3) || Abbreviates(word, "BTITLE", 3) || Abbreviates(word, "BREAK", 3) ||
             Abbreviates(word, "COMPUTE", 4) || Abbreviates(word, "CLEAR", 2) || Abbreviates(word, "DEFINE", 3) ||
             Abbreviates(word, "UNDEFINE", 5) || Abbreviates(word, "TIMING", 4) ||
             Abbreviates(word, "REPHEADER", 4) || Abbreviates(word, "REPFOOTER", 4)) {
    // Report layout, spooling and substitution variables: accepted, no effect.
  } else {
    out_ << "SP2-0734: velloro-sql does not support the command \"" << FirstWord(command) << "\"; ignored.\n";
  }
}

void ScriptRunner::Include(const std::string& command, const std::string& folder) {
  const bool relative = StartsWith(command, "@@");
  std::string name(Trim(std::string_view(command).substr(relative ? 2 : 1)));
  name = WithoutSemicolon(name);
  // Arguments after the file name (&1, &2) are not substituted.
  if (const size_t blank = name.find_first_of(" \t"); blank != std::string::npos) name.resize(blank);
  if (name.empty()) {
    out_ << "SP2-1506: START, @ or @@ command has no arguments\n";
    return;
  }
  std::filesystem::path path(name);
  if (relative && path.is_relative()) path = std::filesystem::path(folder) / path;
  if (!path.has_extension()) path += ".sql";
  RunLinesOf(path.string());
}

void ScriptRunner::RunLinesOf(const std::string& path) {
  if (includeDepth_ >= kMaxIncludeDepth) {
    out_ << "SP2-0309: scripts may only be nested " << kMaxIncludeDepth << " deep; " << path << " not run\n";
    return;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    out_ << "SP2-0310: unable to open file \"" << path << "\"\n";
    return;
  }
  const std::string folder = std::filesystem::path(path).parent_path().string();
  ++includeDepth_;
  std::string line;
  int number = 0;
  while (!Exited() && std::getline(file, line)) {
    if (echo_) out_ << line << '\n';
    FeedLine(line, ++number, folder.empty() ? "." : folder);
  }
  --includeDepth_;
}

void ScriptRunner::Whenever(const std::string& arguments) {
  std::vector<std::string> words;
  for (size_t i = 0; i < arguments.size();) {
    const size_t end = arguments.find_first_of(" \t", i);
    const std::string word = Upper(arguments.substr(i, end == std::string::npos ? std::string::npos : end - i));
    if (!word.empty()) words.push_back(word);
    if (end == std::string::npos) break;
    i = end + 1;
  }
  if (words.empty() || (words[0] != "SQLERROR" && words[0] != "OSERROR")) {
    out_ << "SP2-0591: WHENEVER needs SQLERROR or OSERROR\n";
    return;
  }
  if (words[0] == "OSERROR") return;  // the client makes no operating-system calls that fail a script
  WheneverRule rule;
  if (words.size() >= 2 && words[1] == "EXIT") {
    rule.exit = true;
    for (size_t i = 2; i < words.size(); ++i) {
      if (words[i] == "SQL.SQLCODE") {
        rule.useErrorCode = true;
      } else if (words[i] == "COMMIT") {
        rule.commit = true;
      } else if (words[i] == "ROLLBACK") {
        rule.commit = false;
      } else if (auto status = StatusWord(words[i])) {
        rule.status = *status;
      } else {
        out_ << "SP2-0591: unknown WHENEVER SQLERROR EXIT option \"" << words[i] << "\"\n";
        return;
      }
    }
  } else if (words.size() >= 2 && words[1] == "CONTINUE") {
    rule.exit = false;
  } else {
    out_ << "SP2-0591: WHENEVER SQLERROR needs EXIT or CONTINUE\n";
    return;
  }
  settings_.sqlError = rule;
}

// Ends the session; `errorCode` is non-zero when a failed statement under
// WHENEVER SQLERROR EXIT asked for it.
void ScriptRunner::Exit(const std::string& arguments, int errorCode) {
  bool commit = true;
  int status = 0;
  if (errorCode != 0) {
    commit = settings_.sqlError.commit;
    status = ProcessStatus(settings_.sqlError.useErrorCode ? errorCode : settings_.sqlError.status, true);
  } else {
    for (const std::string& word : {Upper(FirstWord(arguments)), Upper(Arguments(arguments))}) {
      if (word.empty()) continue;
      if (word == "COMMIT") {
        commit = true;
      } else if (word == "ROLLBACK") {
        commit = false;
      } else if (word == "SQL.SQLCODE") {
        status = ProcessStatus(lastErrorCode_, lastErrorCode_ != 0);
      } else if (auto value = StatusWord(word)) {
        status = ProcessStatus(*value, false);
      }
    }
  }
  if (!session_.User().empty()) statements_.RunSilently(commit ? "commit" : "rollback");
  exit_ = status;
}

void ScriptRunner::Connect(const std::string& connectString) {
  if (connectString.empty() || connectString.find('/') == std::string::npos) {
    out_ << "SP2-0306: Invalid option.\nUsage: CONN[ECT] username/password@database\n";
    return;
  }
  if (!session_.User().empty()) statements_.RunSilently("commit");
  session_.Disconnect();
  if (!session_.Connect(connectString)) {
    out_ << "ERROR:\n" << session_.LastError() << "\n\n";
    if (settings_.sqlError.exit) Exit({}, 1);
    return;
  }
  out_ << "Connected.\n";
  if (settings_.serverOutput) statements_.ApplyServerOutput();
}

}  // namespace vsql
