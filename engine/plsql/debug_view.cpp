#include "engine/plsql/debug_view.h"

namespace engine::plsql {

std::vector<FrameView> frames(const Interp& in) {
  std::vector<FrameView> result;
  for (const Frame* f = in.frame; f != nullptr; f = f->caller) {
    if (f->routine == nullptr) continue;  // the carrier of a block's binds
    FrameView v;
    v.frame = f;
    v.unit = f->routine->unit;
    v.entrypoint = f->routine->name;
    v.line = f->current != nullptr ? f->current->line : f->routine->line;
    result.push_back(std::move(v));
  }
  return result;
}

namespace {

VariableView findLocal(const Frame& f, std::string_view name, uint32_t line) {
  const std::vector<LocalInfo>& locals = f.routine->locals;
  // Later declarations are nested deeper (or shadow earlier ones): search backwards.
  for (auto it = locals.rbegin(); it != locals.rend(); ++it) {
    if (it->name == name && line >= it->fromLine && (it->toLine == 0 || line <= it->toLine))
      return {&f.slots[it->slot], it->type};
  }
  return {};
}

}  // namespace

VariableView lookupPackageVariable(const Package& package, PackageState& state, std::string_view name) {
  for (const Package::Variable& v : package.variables)
    if (v.name == name && static_cast<size_t>(v.slot) < state.slots.size())
      return {&state.slots[static_cast<size_t>(v.slot)], v.type};
  return {};
}

VariableView lookupVariable(const Frame& frame, std::string_view name) {
  const Frame* f = &frame;
  uint32_t line = frame.current != nullptr ? frame.current->line : frame.routine->line;
  while (f != nullptr && f->routine != nullptr) {
    if (VariableView v = findLocal(*f, name, line); v.value != nullptr) return v;
    // The enclosing subprogram is stopped at the call that leads here.
    const Frame* outer = f->outer;
    if (outer == nullptr) break;
    line = outer->current != nullptr ? outer->current->line : outer->routine->line;
    f = outer;
  }
  const Package* pkg = frame.routine != nullptr ? frame.routine->package : nullptr;
  auto* state = static_cast<PackageState*>(frame.package);
  if (pkg != nullptr && state != nullptr) return lookupPackageVariable(*pkg, *state, name);
  return {};
}

}  // namespace engine::plsql
