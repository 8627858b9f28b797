#include "engine/plsql/debugger/layout.h"

#include "engine/plsql/debugger/codes.h"

namespace engine::plsql::debugger {

namespace {

std::string unitText(int nameSpace, const std::string& owner, const std::string& name) {
  if (name.empty()) return "anonymous block";
  std::string text = owner.empty() ? name : owner + "." + name;
  switch (nameSpace) {
    case ns::kPackageBody: return text + " (body)";
    case ns::kTrigger: return text + " (trigger)";
    default: return text;
  }
}

}  // namespace

std::string breakpointsText(const std::vector<Breakpoint>& breakpoints) {
  std::string text;
  for (const Breakpoint& b : breakpoints) {
    if (!text.empty()) text += "\n";
    text += std::to_string(b.number) + ": " + unitText(b.nameSpace, b.owner, b.name) + ", line " +
            std::to_string(b.line);
    if (!b.enabled) text += " (disabled)";
  }
  return text;
}

std::string backtraceText(const std::vector<ProgramPoint>& frames) {
  std::string text;
  for (size_t i = frames.size(); i-- > 0;) {
    const ProgramPoint& p = frames[i];
    if (!text.empty()) text += "\n";
    text += std::to_string(i + 1) + ": " + unitText(p.nameSpace, p.owner, p.name);
    if (!p.entrypoint.empty()) text += "." + p.entrypoint;
    text += ", line " + std::to_string(p.line);
  }
  return text;
}

}  // namespace engine::plsql::debugger
