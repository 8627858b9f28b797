// The library's exported entry points. Each one looks its handles up, does
// its work through ClientSession or ClientQuery, and turns every failure,
// including an exception, into the calling thread's error text and a
// harmless result.

#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "ioa/client_query.h"
#include "ioa/client_session.h"
#include "ioa/handle_table.h"
#include "ioa/integer_text.h"
#include "ioa/ioa_abi.h"
#include "ioa/last_error.h"
#include "ioa/text_result.h"

#define IOA_EXPORT extern "C" __attribute__((visibility("default")))

namespace ioa {
namespace {

// Sessions and queries number from disjoint ranges: a query handle given
// where a session is expected (or the other way round) is refused instead of
// acting on whichever object happens to have that number.
constexpr int32_t kFirstSession = 1;
constexpr int32_t kFirstQuery = 0x40000000;

HandleTable<ClientSession>& Sessions() {
  static HandleTable<ClientSession> table(kFirstSession, kFirstQuery - 1);
  return table;
}

HandleTable<ClientQuery>& Queries() {
  static HandleTable<ClientQuery> table(kFirstQuery, INT32_MAX);
  return table;
}

void Fail(std::string text) {
  try {
    SetLastError(std::move(text));
  } catch (...) {
    // Out of memory while recording an error: the old text stays.
  }
}

// Runs an entry point's body; whatever it throws becomes an error text.
template <typename R, typename Body>
R Guard(const char* entryPoint, R fallback, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    Fail(std::string(entryPoint) + ": out of memory");
  } catch (const std::exception& e) {
    Fail(std::string(entryPoint) + ": internal error: " + e.what());
  } catch (...) {
    Fail(std::string(entryPoint) + ": internal error");
  }
  return fallback;
}

std::shared_ptr<ClientSession> FindSession(const char* entryPoint, IoaHandle handle) {
  auto session = Sessions().Find(handle);
  if (!session)
    Fail(std::string(entryPoint) + ": invalid session handle " + std::to_string(handle) +
         (Queries().InRange(handle) ? " (a query handle)" : " (never created or already released)"));
  return session;
}

std::shared_ptr<ClientQuery> FindQuery(const char* entryPoint, IoaHandle handle) {
  auto query = Queries().Find(handle);
  if (!query)
    Fail(std::string(entryPoint) + ": invalid query handle " + std::to_string(handle) +
         (Sessions().InRange(handle) ? " (a session handle)" : " (never created or already released)"));
  return query;
}

bool CheckText(const char* entryPoint, const char* text, const char* what) {
  if (text != nullptr) return true;
  Fail(std::string(entryPoint) + ": the " + what + " is a null pointer");
  return false;
}

// The text result of a call that failed: an empty text, so that a caller who
// ignores the failure still finds a terminated string in its buffer.
int32_t NoText(char* buffer, int32_t bufferSize) { return CopyOut({}, buffer, bufferSize); }

}  // namespace
}  // namespace ioa

using namespace ioa;

IOA_EXPORT int32_t _GetError(char* buffer, int32_t bufferSize) {
  return Guard("_GetError", 0, [&] { return CopyOut(LastError(), buffer, bufferSize); });
}

IOA_EXPORT IoaHandle _GetSess(void) {
  return Guard("_GetSess", 0, [] {
    const IoaHandle handle = Sessions().Add(std::make_shared<ClientSession>());
    if (handle == 0) Fail("_GetSess: no session handles left");
    return handle;
  });
}

IOA_EXPORT void _ReleaseSess(IoaHandle session) {
  Guard("_ReleaseSess", 0, [&] {
    auto released = Sessions().Remove(session);
    if (!released) {
      Fail("_ReleaseSess: invalid session handle " + std::to_string(session));
      return 0;
    }
    // Queries may still hold it for their open results; it is unreachable
    // by handle from now on, and disconnected.
    released->Disconnect();
    return 0;
  });
}

IOA_EXPORT int32_t _ConnectSess(IoaHandle session, const char* connectString) {
  return Guard("_ConnectSess", 0, [&] {
    auto found = FindSession("_ConnectSess", session);
    if (!found || !CheckText("_ConnectSess", connectString, "connect string")) return 0;
    std::string error;
    if (found->Connect(connectString, error)) return 1;
    Fail(error);
    return 0;
  });
}

IOA_EXPORT void _DisconnectSess(IoaHandle session) {
  Guard("_DisconnectSess", 0, [&] {
    if (auto found = FindSession("_DisconnectSess", session)) found->Disconnect();
    return 0;
  });
}

IOA_EXPORT IoaHandle _GetQuery(void) {
  return Guard("_GetQuery", 0, [] {
    const IoaHandle handle = Queries().Add(std::make_shared<ClientQuery>());
    if (handle == 0) Fail("_GetQuery: no query handles left");
    return handle;
  });
}

IOA_EXPORT void _ReleaseQuery(IoaHandle query) {
  Guard("_ReleaseQuery", 0, [&] {
    auto released = Queries().Remove(query);
    if (!released) {
      FindQuery("_ReleaseQuery", query);  // words the error as every entry point does
      return 0;
    }
    // A statement still running for this query on another thread is ended:
    // nobody is left to read its outcome.
    released->CancelRunning();
    return 0;
  });
}

IOA_EXPORT void _SetQuerySession(IoaHandle query, IoaHandle session) {
  Guard("_SetQuerySession", 0, [&] {
    auto found = FindQuery("_SetQuerySession", query);
    if (!found) return 0;
    if (session != 0 && !FindSession("_SetQuerySession", session)) return 0;
    found->SetSessionHandle(session);
    return 0;
  });
}

IOA_EXPORT int32_t _GetUser(IoaHandle session, char* buffer, int32_t bufferSize) {
  return Guard("_GetUser", NoText(buffer, bufferSize), [&] {
    auto found = FindSession("_GetUser", session);
    return CopyOut(found ? found->User() : std::string(), buffer, bufferSize);
  });
}

IOA_EXPORT int32_t _GetTNS(IoaHandle session, char* buffer, int32_t bufferSize) {
  return Guard("_GetTNS", NoText(buffer, bufferSize), [&] {
    auto found = FindSession("_GetTNS", session);
    return CopyOut(found ? found->Database() : std::string(), buffer, bufferSize);
  });
}

IOA_EXPORT void _SetSQL(IoaHandle query, const char* sql) {
  Guard("_SetSQL", 0, [&] {
    auto found = FindQuery("_SetSQL", query);
    if (found && CheckText("_SetSQL", sql, "statement text")) found->SetSql(sql);
    return 0;
  });
}

IOA_EXPORT int32_t _GetSQL(IoaHandle query, char* buffer, int32_t bufferSize) {
  return Guard("_GetSQL", NoText(buffer, bufferSize), [&] {
    auto found = FindQuery("_GetSQL", query);
    return CopyOut(found ? found->Sql() : std::string(), buffer, bufferSize);
  });
}

IOA_EXPORT int32_t _Execute(IoaHandle query) {
  return Guard("_Execute", 0, [&] {
    auto found = FindQuery("_Execute", query);
    if (!found) return 0;
    const IoaHandle sessionHandle = found->SessionHandle();
    // A released session counts as none: the query cannot reach it any more.
    auto session = sessionHandle == 0 ? nullptr : Sessions().Find(sessionHandle);
    std::string error;
    if (found->Execute(session, error)) return 1;
    Fail(std::move(error));
    return 0;
  });
}

IOA_EXPORT int32_t _Eof(IoaHandle query) {
  return Guard("_Eof", 1, [&] {
    auto found = FindQuery("_Eof", query);
    return (!found || found->Eof()) ? 1 : 0;
  });
}

IOA_EXPORT void _DeleteVariables(IoaHandle query) {
  Guard("_DeleteVariables", 0, [&] {
    if (auto found = FindQuery("_DeleteVariables", query)) found->DeleteVariables();
    return 0;
  });
}

IOA_EXPORT void _DeclareVariable(IoaHandle query, const char* name, int32_t typeCode) {
  Guard("_DeclareVariable", 0, [&] {
    auto found = FindQuery("_DeclareVariable", query);
    if (!found || !CheckText("_DeclareVariable", name, "variable name")) return 0;
    std::string error;
    found->DeclareVariable(name, typeCode, error);
    if (!error.empty()) Fail("_DeclareVariable: " + error);
    return 0;
  });
}

IOA_EXPORT void _SetVariable(IoaHandle query, const char* name, IoaVariant value) {
  Guard("_SetVariable", 0, [&] {
    auto found = FindQuery("_SetVariable", query);
    if (!found || !CheckText("_SetVariable", name, "variable name")) return 0;
    std::string error;
    bool ok = false;
    if (value.type == IOA_VT_INTEGER) {
      ok = found->SetInteger(name, value.value.integer, error);
    } else if (value.type == IOA_VT_TEXT) {
      if (!CheckText("_SetVariable", value.value.text, "text value")) return 0;
      ok = found->SetText(name, value.value.text, error);
    } else {
      error = "variant type " + std::to_string(value.type) + " is not supported (3 integer, 0x100 text)";
    }
    if (!ok) Fail("_SetVariable: " + error);
    return 0;
  });
}

IOA_EXPORT int32_t _GetVariable(IoaHandle query, const char* name, IoaVariant* value, char* buffer,
                                int32_t bufferSize) {
  auto empty = [&] {
    if (value != nullptr) *value = IoaVariant{};
    return NoText(buffer, bufferSize);
  };
  return Guard("_GetVariable", empty(), [&] {
    auto found = FindQuery("_GetVariable", query);
    if (!found || !CheckText("_GetVariable", name, "variable name")) return empty();
    if (value == nullptr) {
      Fail("_GetVariable: the variant to fill is a null pointer");
      return empty();
    }
    VariableValue read;
    std::string error;
    const bool ok = found->GetVariable(name, read, error);
    if (!ok) Fail("_GetVariable: " + error);
    if (!ok && !read.isInteger) return empty();
    *value = IoaVariant{};
    if (read.isInteger) {
      value->type = IOA_VT_INTEGER;
      value->value.integer = read.integer;
      NoText(buffer, bufferSize);
      return 0;
    }
    value->type = IOA_VT_TEXT;
    const int32_t length = CopyOut(read.text, buffer, bufferSize);
    value->value.text = (buffer != nullptr && bufferSize > 0) ? buffer : "";
    return length;
  });
}

IOA_EXPORT int32_t _GetString(IoaHandle query, int32_t column, char* buffer, int32_t bufferSize) {
  return Guard("_GetString", NoText(buffer, bufferSize), [&] {
    auto found = FindQuery("_GetString", query);
    if (!found) return NoText(buffer, bufferSize);
    std::optional<std::string> text;
    std::string error;
    if (!found->Text(column, text, error)) {
      Fail("_GetString: " + error);
      return NoText(buffer, bufferSize);
    }
    return CopyOut(text ? *text : std::string(), buffer, bufferSize);
  });
}

IOA_EXPORT int32_t _GetInteger(IoaHandle query, int32_t column) {
  return Guard("_GetInteger", 0, [&] {
    auto found = FindQuery("_GetInteger", query);
    if (!found) return 0;
    std::optional<std::string> text;
    std::string error;
    if (!found->Text(column, text, error)) {
      Fail("_GetInteger: " + error);
      return 0;
    }
    if (!text) return 0;
    int32_t number = 0;
    if (!TextToInteger(*text, number, error)) {
      Fail("_GetInteger: " + error);
      return 0;
    }
    return number;
  });
}

IOA_EXPORT void _Close(IoaHandle query) {
  Guard("_Close", 0, [&] {
    if (auto found = FindQuery("_Close", query)) found->Close();
    return 0;
  });
}

IOA_EXPORT void _Next(IoaHandle query) {
  Guard("_Next", 0, [&] {
    auto found = FindQuery("_Next", query);
    std::string error;
    if (found && !found->Next(error)) Fail(error);
    return 0;
  });
}

IOA_EXPORT int32_t _GetCommand(IoaHandle query, char* buffer, int32_t bufferSize) {
  return Guard("_GetCommand", NoText(buffer, bufferSize), [&] {
    auto found = FindQuery("_GetCommand", query);
    return CopyOut(found ? found->Command() : std::string(), buffer, bufferSize);
  });
}

IOA_EXPORT int64_t _GetRowsAffected(IoaHandle query) {
  return Guard("_GetRowsAffected", int64_t{0}, [&] {
    auto found = FindQuery("_GetRowsAffected", query);
    return found ? found->RowsAffected() : int64_t{0};
  });
}

IOA_EXPORT int32_t _GetWarning(IoaHandle query, char* buffer, int32_t bufferSize) {
  return Guard("_GetWarning", NoText(buffer, bufferSize), [&] {
    auto found = FindQuery("_GetWarning", query);
    return CopyOut(found ? found->Warning() : std::string(), buffer, bufferSize);
  });
}

IOA_EXPORT int32_t _GetColumnCount(IoaHandle query) {
  return Guard("_GetColumnCount", 0, [&] {
    auto found = FindQuery("_GetColumnCount", query);
    return found ? found->ColumnCount() : 0;
  });
}

IOA_EXPORT int32_t _GetColumnName(IoaHandle query, int32_t column, char* buffer, int32_t bufferSize) {
  return Guard("_GetColumnName", NoText(buffer, bufferSize), [&] {
    auto found = FindQuery("_GetColumnName", query);
    std::string name;
    std::string error;
    if (found && !found->ColumnName(column, name, error)) Fail("_GetColumnName: " + error);
    return CopyOut(name, buffer, bufferSize);
  });
}

IOA_EXPORT int32_t _GetColumnKind(IoaHandle query, int32_t column) {
  return Guard("_GetColumnKind", 3, [&] {
    auto found = FindQuery("_GetColumnKind", query);
    engine::ColumnKind kind = engine::ColumnKind::Other;
    std::string error;
    if (found && !found->ColumnKind(column, kind, error)) Fail("_GetColumnKind: " + error);
    switch (kind) {
      case engine::ColumnKind::Number: return 0;
      case engine::ColumnKind::Text: return 1;
      case engine::ColumnKind::Date: return 2;
      case engine::ColumnKind::Other: return 3;
    }
    return 3;
  });
}

IOA_EXPORT int32_t _IsNull(IoaHandle query, int32_t column) {
  return Guard("_IsNull", 0, [&] {
    auto found = FindQuery("_IsNull", query);
    if (!found) return 0;
    std::optional<std::string> text;
    std::string error;
    if (!found->Text(column, text, error)) {
      Fail("_IsNull: " + error);
      return 0;
    }
    return text ? 0 : 1;
  });
}

IOA_EXPORT int32_t _FetchFailed(IoaHandle query) {
  return Guard("_FetchFailed", 0, [&] {
    auto found = FindQuery("_FetchFailed", query);
    return (found && found->FetchFailed()) ? 1 : 0;
  });
}

IOA_EXPORT void _CancelSess(IoaHandle session) {
  Guard("_CancelSess", 0, [&] {
    if (auto found = FindSession("_CancelSess", session)) found->Cancel();
    return 0;
  });
}
