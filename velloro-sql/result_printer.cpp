#include "velloro-sql/result_printer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "velloro-sql/number_fit.h"
#include "velloro-sql/text_utils.h"

namespace vsql {
namespace {

struct Column {
  std::string heading;
  bool number = false;
  size_t width = 0;
};

void PrintLine(const std::vector<Column>& columns, const std::vector<std::string>& cells, std::ostream& out) {
  std::string line;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) line += ' ';
    const std::string& cell = cells[i];
    const size_t width = DisplayWidth(cell);
    const size_t pad = columns[i].width > width ? columns[i].width - width : 0;
    if (columns[i].number) line.append(pad, ' ');
    line += cell;
    if (!columns[i].number) line.append(pad, ' ');
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  out << line << '\n';
}

}  // namespace

int64_t PrintRows(TOracleQuery& query, const Settings& settings, std::ostream& out, std::string& fetchError) {
  std::vector<Column> columns(static_cast<size_t>(std::max(query.ColumnCount(), 0)));
  for (size_t i = 0; i < columns.size(); ++i) {
    columns[i].heading = query.ColumnName(static_cast<int>(i));
    columns[i].number = query.ColumnIsNumber(static_cast<int>(i));
  }
  // Widths come from the rows themselves, so the whole result is read first.
  std::vector<std::vector<std::string>> rows;
  while (!query.Eof()) {
    std::vector<std::string>& row = rows.emplace_back(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) row[i] = query.GetString(static_cast<int>(i));
    for (size_t i = 0; i < columns.size(); ++i)
      if (columns[i].number && !row[i].empty()) row[i] = FitNumber(row[i], static_cast<size_t>(settings.numWidth));
    query.Next();
  }
  if (query.FetchFailed() && query.Session() != nullptr) fetchError = query.Session()->LastError();
  query.Close();
  if (rows.empty()) return 0;

  const bool headings = settings.heading && settings.pageSize > 0;
  // A number column is NUMWIDTH wide (wider only for a longer value) and cuts
  // its heading to fit; a text column is as wide as its heading or values.
  for (Column& column : columns)
    column.width = column.number ? static_cast<size_t>(settings.numWidth) : headings ? DisplayWidth(column.heading) : 0;
  for (const auto& row : rows)
    for (size_t i = 0; i < columns.size(); ++i) columns[i].width = std::max(columns[i].width, DisplayWidth(row[i]));
  for (Column& column : columns)
    if (column.number) CutToWidth(column.heading, column.width);

  out << '\n';
  if (headings) {
    std::vector<std::string> titles;
    std::vector<std::string> rules;
    for (const Column& column : columns) {
      titles.push_back(column.heading);
      rules.emplace_back(column.width, '-');
    }
    PrintLine(columns, titles, out);
    PrintLine(columns, rules, out);
  }
  for (const auto& row : rows) PrintLine(columns, row, out);
  return static_cast<int64_t>(rows.size());
}

}  // namespace vsql
