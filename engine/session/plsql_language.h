#pragma once
// The engine's PL/SQL: the procedural language every database gets unless a
// test registers another. It keeps one compiled-unit library per database
// over the catalog of the session that is calling, and one interpreter state
// (package instances, DBMS_OUTPUT) per session.

#include <memory>

#include "engine/session/procedural.h"

namespace engine::session {

std::unique_ptr<ProceduralLanguage> makePlsqlLanguage();

}  // namespace engine::session
