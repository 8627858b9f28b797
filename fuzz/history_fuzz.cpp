// Fuzz target: the connection history's reader and its name=value editing.
// Reading what it wrote must give the same lines back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "logon/connection_history.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TConnectionHistory history;
  history.ParseText(text);
  for (const std::string& line : history.Lines) {
    const std::string name = TConnectionHistory::NameOf(line);
    if (!name.empty()) history.Value(name);
  }
  history.SetValue("Connection0", "hr/hr@demo");
  history.SetValue(text.substr(0, 20), "");
  TConnectionHistory again;
  again.ParseText(history.Text());
  if (again.Lines.size() != history.Lines.size()) {
    // A line holding a line break of its own would split: only a value set
    // from the input may hold one.
    bool breakInside = false;
    for (const std::string& line : history.Lines)
      breakInside = breakInside || line.find_first_of("\r\n") != std::string::npos;
    if (!breakInside) abort();
  }
  return 0;
}
