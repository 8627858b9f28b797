#pragma once
// How a loop treats the flow its body ended with; shared by every kind of loop.

#include "engine/plsql/interp.h"

namespace engine::plsql {

// What a loop does with the flow its body ended with: true = leave the loop
// with `result`.
inline bool leavesLoop(Interp& in, Flow f, const void* label, Flow& result) {
  if (f == Flow::Exit) {
    if (in.flowTarget == nullptr || in.flowTarget == label) {
      in.flowTarget = nullptr;
      result = Flow::Normal;
    } else {
      result = f;
    }
    return true;
  }
  if (f == Flow::Continue) {
    if (in.flowTarget == nullptr || in.flowTarget == label) {
      in.flowTarget = nullptr;
      return false;
    }
    result = f;
    return true;
  }
  result = f;
  return f != Flow::Normal;
}

}  // namespace engine::plsql
