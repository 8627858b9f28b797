#ifndef VELLORO_IOA_ABI_H
#define VELLORO_IOA_ABI_H
/*
 * libioa.so: the client library's binary interface. The program loads the
 * library at run time and looks these entry points up by name, so this header
 * is a contract between separately built pieces: it only ever grows by
 * appending. Never change or reorder what is here.
 *
 * Conventions that hold for every entry point:
 *
 * Handles. Sessions and queries are 32-bit handles (IoaHandle). 0 is never a
 * valid handle. Handles are not reused: once released, a handle stays unknown
 * for the life of the process.
 *
 * Input texts. `const char*` arguments are zero-terminated single-byte
 * strings. The library reads them during the call only and keeps a copy of
 * anything it needs later; the caller may free or reuse them as soon as the
 * call returns. A null pointer is treated as bad input (see Errors).
 *
 * Text results. A text result is written into a buffer that the caller owns:
 * `buffer` of `bufferSize` bytes. The library writes at most bufferSize - 1
 * bytes of the text followed by a zero byte, and returns the text's full
 * length in bytes, not counting the terminating zero. When the return value
 * is >= bufferSize the text was cut short; the caller calls again with a
 * buffer of at least return value + 1 bytes. A null buffer or a bufferSize of
 * 0 writes nothing and just returns the length, which is a way to ask for it.
 * The library never keeps a pointer to the caller's buffer.
 *
 * Booleans are int32_t: 1 true, 0 false.
 *
 * Errors. No C++ exception leaves the library. A failing call records an error
 * text (an Oracle-style "ORA-nnnnn: ..." text where the database produced it)
 * and returns a harmless result: 0 or false, an empty text, end of data. The
 * error text is kept per calling thread: _GetError returns the most recent
 * failure of the thread that calls it, so two threads never see each other's
 * errors. A successful call does not clear it.
 *
 * Threads. Any entry point may be called from any thread. Different sessions
 * may execute at the same time on different threads. A session runs one
 * statement at a time: a second thread that executes on a busy session waits
 * for the first. _DisconnectSess and _ReleaseSess do not wait: they interrupt
 * a statement that is running in the session on another thread, which then
 * returns with an error.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t IoaHandle;

/* Bind variable type codes, as passed to _DeclareVariable. */
enum { IOA_BIND_INTEGER = 3, IOA_BIND_TEXT = 5 };

/* Variant type codes. */
enum { IOA_VT_EMPTY = 0, IOA_VT_INTEGER = 3, IOA_VT_TEXT = 0x100 };

/*
 * A bind value: 16 bytes.
 * type IOA_VT_INTEGER: `integer` holds the value.
 * type IOA_VT_TEXT: `text` points to a zero-terminated single-byte string.
 *   Passed in (_SetVariable): the string belongs to the caller and is only
 *   read during the call; a null pointer is refused with an error (an empty
 *   text sets NULL). Handed back (_GetVariable): it points into the
 *   buffer that the caller passed with the same call.
 * type IOA_VT_EMPTY: no value (only ever handed back after a failure).
 */
typedef struct IoaVariant {
  uint16_t type;
  uint16_t reserved[3];
  union {
    int32_t integer;
    const char* text;
    int64_t padding; /* fixes the size on every platform */
  } value;
} IoaVariant;

/* ---- The 22 entry points the program relies on. ---- */

/* The calling thread's last error text (empty when there was none). */
int32_t _GetError(char* buffer, int32_t bufferSize);

/* A new, unconnected session; 0 only if memory ran out. */
IoaHandle _GetSess(void);
/* Disconnects and frees the session. Queries bound to it fail afterwards. */
void _ReleaseSess(IoaHandle session);
/* Connects "user/password@database". Returns 1 when connected. A session that
 * was connected is disconnected first. */
int32_t _ConnectSess(IoaHandle session, const char* connectString);
/* Harmless when not connected. */
void _DisconnectSess(IoaHandle session);

/* A new query bound to no session. */
IoaHandle _GetQuery(void);
/* Frees the query; a statement it is running on another thread is
 * interrupted (ORA-01013). Session and query handles come from disjoint
 * ranges: a handle of the wrong kind is refused as invalid. */
void _ReleaseQuery(IoaHandle query);
/* Later statements of the query run in this session; 0 unbinds it. */
void _SetQuerySession(IoaHandle query, IoaHandle session);

/* The connected user's name and the database name as given at connect;
 * empty when not connected. */
int32_t _GetUser(IoaHandle session, char* buffer, int32_t bufferSize);
int32_t _GetTNS(IoaHandle session, char* buffer, int32_t bufferSize);

/* Replaces the statement text, closing any open result set. Declared
 * variables stay. */
void _SetSQL(IoaHandle query, const char* sql);
/* The statement last set, byte for byte. */
int32_t _GetSQL(IoaHandle query, char* buffer, int32_t bufferSize);

/* Runs the statement in the bound session and returns when it has finished:
 * 1 on success. After a query the first row, if any, is current; after a
 * PL/SQL block the variables hold the values the block assigned. */
int32_t _Execute(IoaHandle query);
/* 1 when there is no current row (also after a failure or a non-query). */
int32_t _Eof(IoaHandle query);

/* Variables are named without the colon and matched without regard to case.
 * Declaring a name again replaces its type and clears its value. */
void _DeleteVariables(IoaHandle query);
void _DeclareVariable(IoaHandle query, const char* name, int32_t typeCode);
/* Sets the value sent at the next _Execute. An empty text is NULL. A text
 * given to an integer variable must be an integer. */
void _SetVariable(IoaHandle query, const char* name, IoaVariant value);
/* Fills *value with the variable's current value: an integer variable gives
 * IOA_VT_INTEGER (NULL gives 0), a text variable IOA_VT_TEXT (NULL gives the
 * empty text), written into buffer as a text result. Returns the text's full
 * length, or 0 for an integer. */
int32_t _GetVariable(IoaHandle query, const char* name, IoaVariant* value, char* buffer,
                     int32_t bufferSize);

/* A column of the current row, counted from 0, in the database's default
 * text form (NULL gives the empty text). */
int32_t _GetString(IoaHandle query, int32_t column, char* buffer, int32_t bufferSize);
/* The same as an integer: NULL gives 0, a fraction is rounded, a value that
 * is no number or does not fit 32 bits gives 0 and an error. */
int32_t _GetInteger(IoaHandle query, int32_t column);
/* Ends the result set. */
void _Close(IoaHandle query);
/* Makes the next row current. */
void _Next(IoaHandle query);

/* ---- Appended: what a command-line client needs to report a statement as
 * it ran ("3 rows updated.", headings over result columns, compilation
 * warnings). All describe the last _Execute of the query and read nothing
 * from the database. ---- */

/* The statement's verb in upper case: "CREATE TABLE", "INSERT", "SELECT",
 * "PL/SQL BLOCK", ...; empty before the first successful execute. */
int32_t _GetCommand(IoaHandle query, char* buffer, int32_t bufferSize);
/* Rows inserted, updated, deleted or merged; for a query, rows fetched so far. */
int64_t _GetRowsAffected(IoaHandle query);
/* The warning of a statement that succeeded with one, e.g. a unit created
 * with compilation errors; empty when there was none. */
int32_t _GetWarning(IoaHandle query, char* buffer, int32_t bufferSize);
/* The open result set's columns: their number (0 with none), names, and
 * kinds: 0 number, 1 text, 2 date, 3 other. */
int32_t _GetColumnCount(IoaHandle query);
int32_t _GetColumnName(IoaHandle query, int32_t column, char* buffer, int32_t bufferSize);
int32_t _GetColumnKind(IoaHandle query, int32_t column);
/* 1 when the column of the current row is NULL. */
int32_t _IsNull(IoaHandle query, int32_t column);

/* Appended: 1 when the last _Next failed (the rows ended early because of
 * an error, whose text _GetError gives), so that a client can tell that
 * from the normal end of the rows. */
int32_t _FetchFailed(IoaHandle query);

/* Appended: interrupts the statement running in the session on another
 * thread; it fails with ORA-01013. Harmless when nothing runs. */
void _CancelSess(IoaHandle session);

#ifdef __cplusplus
}
#endif

#endif
