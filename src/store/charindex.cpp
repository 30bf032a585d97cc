#include "store/charindex.h"
#include "store/fields.h"

#include <sqlite3.h>

#include "store/database.h"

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
    sqlite3_step(st);
    sqlite3_finalize(st);
    return api;
}

const char *kTriggers =
    "CREATE TRIGGER IF NOT EXISTS main.poem_ci_ins AFTER INSERT ON poem BEGIN "
    "INSERT INTO poem_ci(rowid, 题目, 作者, 年代, 内容) VALUES (new.rowid, new.题目, new.作者, new.年代, new.内容); "
    "END;"
    "CREATE TRIGGER IF NOT EXISTS main.poem_ci_del AFTER DELETE ON poem BEGIN "
    "INSERT INTO poem_ci(poem_ci, rowid, 题目, 作者, 年代, 内容) VALUES ('delete', old.rowid, old.题目, old.作者, "
    "old.年代, old.内容); END;"
    "CREATE TRIGGER IF NOT EXISTS main.poem_ci_upd AFTER UPDATE OF 题目, 作者, 年代, 内容 ON poem BEGIN "
    "INSERT INTO poem_ci(poem_ci, rowid, 题目, 作者, 年代, 内容) VALUES ('delete', old.rowid, old.题目, old.作者, "
    "old.年代, old.内容); "
    "INSERT INTO poem_ci(rowid, 题目, 作者, 年代, 内容) VALUES (new.rowid, new.题目, new.作者, new.年代, new.内容); "
    "END;";

}  // namespace

bool registerTokenizer(sqlite3 *db)
{
    fts5_api *api = ftsApi(db);
    if (!api)
        return false;
    static fts5_tokenizer tok = {tokCreate, tokDelete, tokTokenize};
    return api->xCreateTokenizer(api, "qvchar", nullptr, &tok, nullptr) == SQLITE_OK;
}

bool covers(const QString &field)
{
    return field == fields::title || field == fields::author || field == fields::era || field == fields::content;
}

bool present(Database &db)
{
    return db.tableExists(QStringLiteral("poem_ci")) &&
           db.scalar(
                 QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type='trigger' AND name='poem_ci_ins'"))
                   .toLongLong() > 0;
}

bool ensure(Database &db, QString *error)
{
    // Marked poems are few; this index finds them without a scan.
    if (!db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS main.poem_marked ON poem(_del) WHERE _del <> 0"), error))
        return false;
    if (present(db))
        return true;
    const bool existed = db.tableExists(QStringLiteral("poem_ci"));
    if (!existed && !db.exec(QStringLiteral("CREATE VIRTUAL TABLE main.poem_ci USING fts5(题目, 作者, 年代, 内容, "
                                            "content='poem', content_rowid='rowid', tokenize='qvchar')"),
                             error))
        return false;
    if (!db.exec(QString::fromUtf8(kTriggers), error))
        return false;
    // A whole rebuild writes many segments; merging them while it runs costs
    // a third of the time and buys little, so merging waits for later writes.
    if (!db.exec(QStringLiteral("INSERT INTO poem_ci(poem_ci, rank) VALUES ('automerge', 0)"), error) ||
        !db.exec(QStringLiteral("INSERT INTO poem_ci(poem_ci) VALUES ('rebuild')"), error))
        return false;
    return db.exec(QStringLiteral("INSERT INTO poem_ci(poem_ci, rank) VALUES ('automerge', 4)"), error);
}

bool suspend(Database &db)
{
    return db.exec(QStringLiteral("DROP TRIGGER IF EXISTS main.poem_ci_ins; DROP TRIGGER IF EXISTS main.poem_ci_del; "
                                  "DROP TRIGGER IF EXISTS main.poem_ci_upd"));
}

bool resume(Database &db, QString *error) { return ensure(db, error); }

QString phrase(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

}  // namespace qinvera::store::charindex
