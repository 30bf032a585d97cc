#pragma once
// The SQLite API for the code that registers the collation and the
// tokenizer.  In the program it is the library's; compiled into the
// loadable extension (QINVERA_SQLITE_EXTENSION) every call goes through the
// loading program's routines, so the same code serves both.
#ifdef QINVERA_SQLITE_EXTENSION
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif
