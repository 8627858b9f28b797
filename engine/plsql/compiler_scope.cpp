// Scopes, symbols, slots and references to other stored units.

#include <algorithm>

#include "engine/plsql/compiler.h"

namespace engine::plsql {

Compiler::Scope* Compiler::pushScope(bool isLoop) {
  auto s = std::make_unique<Scope>();
  s->parent = scope_;
  s->routine = routine_;
  s->isLoop = isLoop;
  s->fromLine = peek().line;
  scope_ = s.get();
  scopeStore_.push_back(std::move(s));
  return scope_;
}

void Compiler::popScope() {
  // The scope ends with the last token it consumed (its END ...;).
  finishScopeInfo(scope_, pos_ > 0 ? tokens_[pos_ - 1].line : peek().line);
  scope_ = scope_->parent;
}

void Compiler::finishScopeInfo(Scope* s, uint32_t toLine) {
  if (s->routine == nullptr) return;
  for (size_t i : s->locals) s->routine->routine->locals[i].toLine = toLine;
}

Symbol* Compiler::lookupLocalScope(const std::string& name) const {
  auto it = scope_->names.find(name);
  return it == scope_->names.end() ? nullptr : it->second;
}

Symbol* Compiler::lookup(const std::string& name) const {
  for (const Scope* s = scope_; s != nullptr; s = s->parent) {
    auto it = s->names.find(name);
    if (it != s->names.end()) return it->second;
  }
  return nullptr;
}

Symbol* Compiler::lookupQualified(const std::string& qualifier, const std::string& member) const {
  for (const Scope* s = scope_; s != nullptr; s = s->parent) {
    if (s->qualifier != qualifier) continue;
    auto it = s->names.find(member);
    return it == s->names.end() ? nullptr : it->second;
  }
  return nullptr;
}

Symbol* Compiler::declare(const Token& at, const std::string& name, SymbolKind kind) {
  if (Symbol* existing = lookupLocalScope(name)) {
    if (existing->kind == SymbolKind::Routines && kind == SymbolKind::Routines) return existing;
    error(at, "PLS-00371: at most one declaration for '" + name + "' is permitted");
  }
  unit_->symbols.emplace_back();
  Symbol* s = &unit_->symbols.back();
  s->kind = kind;
  s->name = name;
  s->line = at.line;
  s->column = at.column;
  s->level = routine_ != nullptr ? routine_->level : 0;
  s->inPackage = scope_->packageLevel;
  s->package = scope_->packageLevel ? package_ : nullptr;
  scope_->names[name] = s;
  return s;
}

int Compiler::allocateSlot(bool packageLevel) {
  if (packageLevel) return packageSlots_++;
  int slot = routine_->nextSlot++;
  if (routine_->nextSlot > routine_->routine->slotCount) routine_->routine->slotCount = routine_->nextSlot;
  return slot;
}

void Compiler::recordLocal(const Symbol& s) {
  if (scope_->routine == nullptr || s.inPackage) return;
  Routine* r = scope_->routine->routine;
  scope_->locals.push_back(r->locals.size());
  r->locals.push_back({s.name, s.slot, s.type, scope_->fromLine, 0});
}

void Compiler::noteCodeLine(uint32_t line) {
  if (routine_ == nullptr || routine_->routine == nullptr) return;
  const UnitIdentity* unit = routine_->routine->unit;
  for (UnitIdentity* id : {&unit_->identity, package_ ? &package_->spec : nullptr, package_ ? &package_->body : nullptr}) {
    if (id != unit) continue;
    std::vector<uint32_t>& lines = id->codeLines;
    // Statements come mostly in source order: keep the list sorted as it grows.
    auto at = std::lower_bound(lines.begin(), lines.end(), line);
    if (at == lines.end() || *at != line) lines.insert(at, line);
    return;
  }
}

VarRef Compiler::refFor(const Symbol& s) const {
  VarRef ref;
  ref.slot = s.slot;
  if (s.isBind) {
    ref.kind = VarRef::Kind::Bind;
  } else if (s.inPackage) {
    ref.kind = VarRef::Kind::Package;
    ref.package = s.package;
    ref.ownPackage = s.package == package_;
  } else if (routine_ != nullptr && s.level < routine_->level) {
    ref.kind = VarRef::Kind::Outer;
    ref.hops = routine_->level - s.level;
  }
  return ref;
}

Symbol* Compiler::bindSymbol(const std::string& name) {
  std::string key = ":" + name;
  for (Scope* s = scope_; s != nullptr; s = s->parent) {
    if (s->parent == nullptr) {
      auto it = s->names.find(key);
      if (it != s->names.end()) return it->second;
      unit_->symbols.emplace_back();
      Symbol* sym = &unit_->symbols.back();
      sym->kind = SymbolKind::Variable;
      sym->name = name;
      sym->isBind = true;
      sym->type = anyType();
      for (const auto& [bindName, type] : options_.bindTypes)
        if (bindName == name && type) sym->type = type;
      sym->slot = static_cast<int>(unit_->bindNames.size());
      unit_->bindNames.push_back(name);
      s->names[key] = sym;
      return sym;
    }
  }
  return nullptr;
}

std::shared_ptr<const CompiledUnit> Compiler::findUnit(const std::string& owner, const std::string& name,
                                                       const Token& at) {
  if (options_.resolver == nullptr) return nullptr;
  bool invalid = false;
  auto found = options_.resolver->resolveUnit(owner, name, invalid);
  if (invalid) {
    error(at, "PLS-00905: object " + owner + "." + name + " is invalid");
    return nullptr;
  }
  if (found) unit_->dependsOn.push_back(found);
  return found;
}

int Compiler::hopsTo(const Routine& callee) const {
  if (callee.level == 0 || routine_ == nullptr) return -1;
  // The callee's static link is the frame of the routine that declares it,
  // one level up from the callee.
  return routine_->level - (callee.level - 1);
}

}  // namespace engine::plsql
