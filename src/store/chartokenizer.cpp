// The one-character tokenizer of the character index.  It needs nothing
// but SQLite, so that the SQLite extension can be built from it.
#include "store/charindex.h"
#include "store/sqliteapi.h"

namespace qinvera::store::charindex {

namespace {

int tokCreate(void *, const char **, int, Fts5Tokenizer **out)
{
    static int dummy;
    *out = reinterpret_cast<Fts5Tokenizer *>(&dummy);
    return SQLITE_OK;
}

void tokDelete(Fts5Tokenizer *) {}

// Every code point is a token of its own (blanks and line breaks too), so a
// phrase matches exactly the texts that contain it.
int tokTokenize(Fts5Tokenizer *, void *ctx, int, const char *text, int n,
                int (*xToken)(void *, int, const char *, int, int, int))
{
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    int i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        int len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (i + len > n)
            len = n - i;
        const int rc = xToken(ctx, 0, text + i, len, i, i + len);
        if (rc != SQLITE_OK)
            return rc;
        i += len;
    }
    return SQLITE_OK;
}

fts5_api *ftsApi(sqlite3 *db)
{
    fts5_api *api = nullptr;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &st, nullptr) != SQLITE_OK)
        return nullptr;
    sqlite3_bind_pointer(st, 1, reinterpret_cast<void *>(&api), "fts5_api_ptr", nullptr);
    if (sqlite3_step(st) != SQLITE_ROW)
        api = nullptr;
    sqlite3_finalize(st);
    return api;
}

}  // namespace

bool registerTokenizer(sqlite3 *db)
{
    fts5_api *api = ftsApi(db);
    if (!api)
        return false;
    static fts5_tokenizer tok = {tokCreate, tokDelete, tokTokenize};
    return api->xCreateTokenizer(api, "qvchar", nullptr, &tok, nullptr) == SQLITE_OK;
}

}  // namespace qinvera::store::charindex
