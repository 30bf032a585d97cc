// The loadable SQLite extension libqinvera_sqlite.so: the GBK collation
// every text column of the library declares, and the one-character
// tokenizer of the character index (so that a write from another program
// keeps the index right).  Built from the store's own collation and
// tokenizer code, compiled against the loading program's SQLite routines;
// not part of the store library.
//
//   sqlite3 -cmd '.load /usr/local/lib/qinvera/libqinvera_sqlite' data/诗词.db
#include "store/charindex.h"
#include "store/gbk.h"
#include "store/sqliteapi.h"

SQLITE_EXTENSION_INIT1

extern "C" __attribute__((visibility("default"))) int sqlite3_qinverasqlite_init(sqlite3 *db, char **error,
                                                                                 const sqlite3_api_routines *api)
{
    SQLITE_EXTENSION_INIT2(api);
    using namespace qinvera::store;
    if (!gbk::registerCollation(db)) {
        *error = sqlite3_mprintf("qinvera: cannot register the GBK collation");
        return SQLITE_ERROR;
    }
    if (!charindex::registerTokenizer(db)) {
        *error = sqlite3_mprintf("qinvera: cannot register the qvchar tokenizer (SQLite without FTS5?)");
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}
