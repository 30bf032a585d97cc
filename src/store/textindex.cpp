/*
 * Gives SQLite full-text search one token per letter or digit, so that a phrase query finds a run
 * of characters without word segmentation. A connection needs registerTokenizer before ensure,
 * because the table that ensure creates names that tokenizer. Triggers then carry later changes of
 * poem into the index. A caller asks covers and usable first, and builds a query with matchQuery
 * or matchExpression only when both hold.
 */
#include "store/textindex.h"

#include <QChar>
#include <QStringList>
#include <sqlite3.h>

#include "store/database.h"

namespace qinvera::store::textindex {

namespace {

// This order is the column order of the table and of the new. and old. lists in the triggers, so
// the three always line up.
const QStringList kFields{QStringLiteral("内容"), QStringLiteral("题目"), QStringLiteral("作者"), QStringLiteral("年代")};

bool isTokenChar(char32_t c) { return QChar::isLetterOrNumber(c); }

// Decodes one UTF-8 character at p (n bytes left); answers its length.
int decode(const unsigned char *p, int n, char32_t *out)
{
    const unsigned char b = p[0];
    // The lead byte gives the length: for 内 (E5 86 85), E5 >> 4 is 14, so three bytes, and 5, 6
    // and 5 combine to U+5185.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the text is taken as one byte, so nothing past n is read.
    if (len > n)
        len = 1;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int i = 1; i < len; ++i)
        c = (c << 6) | (p[i] & 0x3F);
    *out = c;
    return len;
}

// ---- the FTS5 tokenizer: one token per letter or number character
struct Tokenizer {};

int xCreate(void *, const char **, int, Fts5Tokenizer **out)
{
    *out = reinterpret_cast<Fts5Tokenizer *>(new Tokenizer);
    return SQLITE_OK;
}

void xDelete(Fts5Tokenizer *t) { delete reinterpret_cast<Tokenizer *>(t); }

// Offsets are in bytes, while skipped characters take no token position: "a，b" gives tokens at 0-1
// and 4-5 that count as neighbours.
int xTokenize(Fts5Tokenizer *, void *ctx, int, const char *text, int n,
              int (*token)(void *, int, const char *, int, int, int))
{
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    int i = 0;
    while (i < n) {
        char32_t c = 0;
        const int len = decode(p + i, n - i, &c);
        if (isTokenChar(c)) {
            const int rc = token(ctx, 0, text + i, len, i, i + len);
            if (rc != SQLITE_OK)
                return rc;
        }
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
    // FTS5 hands out its API by writing it through this bound pointer during the step; api stays
    // null if that fails.
    sqlite3_bind_pointer(st, 1, reinterpret_cast<void *>(&api), "fts5_api_ptr", nullptr);
    sqlite3_step(st);
    sqlite3_finalize(st);
    return api;
}

QString quotedFields(const QString &prefix)
{
    QStringList out;
    for (const QString &f : kFields)
        out << prefix + quoteIdent(f);
    return out.join(QStringLiteral(", "));
}

} // namespace

bool registerTokenizer(sqlite3 *db)
{
    fts5_api *api = ftsApi(db);
    if (!api)
        return false;
    static fts5_tokenizer tok{xCreate, xDelete, xTokenize};
    return api->xCreateTokenizer(api, "qvchar", nullptr, &tok, nullptr) == SQLITE_OK;
}

bool ensure(Database &db, QString *error)
{
    if (db.tableExists(QString::fromLatin1(kTable)))
        return true;
    const QString cols = quotedFields(QString());
    const QString newCols = quotedFields(QStringLiteral("new."));
    const QString oldCols = quotedFields(QStringLiteral("old."));
    const QString t = QString::fromLatin1(kTable);
    // The index keeps no copy of the text, so 'delete' must be given the old values to find the
    // entries to remove. The closing 'rebuild' indexes the poems that were there before the
    // triggers.
    const QStringList sql{
        QStringLiteral("CREATE VIRTUAL TABLE main.%1 USING fts5(%2, content='poem', content_rowid='rowid', "
                       "tokenize='qvchar')")
            .arg(t, cols),
        QStringLiteral("CREATE TRIGGER main.%1_ai AFTER INSERT ON poem BEGIN "
                       "INSERT INTO %1(rowid, %2) VALUES (new.rowid, %3); END")
            .arg(t, cols, newCols),
        QStringLiteral("CREATE TRIGGER main.%1_ad AFTER DELETE ON poem BEGIN "
                       "INSERT INTO %1(%1, rowid, %2) VALUES ('delete', old.rowid, %3); END")
            .arg(t, cols, oldCols),
        QStringLiteral("CREATE TRIGGER main.%1_au AFTER UPDATE OF %2 ON poem BEGIN "
                       "INSERT INTO %1(%1, rowid, %2) VALUES ('delete', old.rowid, %3); "
                       "INSERT INTO %1(rowid, %2) VALUES (new.rowid, %4); END")
            .arg(t, cols, oldCols, newCols),
        QStringLiteral("INSERT INTO %1(%1) VALUES ('rebuild')").arg(t),
    };
    for (const QString &s : sql)
        if (!db.exec(s, error))
            return false;
    return true;
}

bool covers(const QString &table, const QString &field)
{
    return table.compare(QLatin1String("poem"), Qt::CaseInsensitive) == 0 && kFields.contains(field);
}

// Refusing everything but letters and digits also keeps double quotes out, which lets the query
// builders quote the needle without escaping.
bool usable(const QString &needle)
{
    if (needle.isEmpty())
        return false;
    for (char32_t c : needle.toUcs4())
        if (!isTokenChar(c))
            return false;
    return true;
}

QString matchQuery(const QString &field, const QString &needle)
{
    return QStringLiteral("{%1} : \"%2\"").arg(field, needle);
}

// The quotes are joined on in SQL, around the bound value: 明月 bound for 题目 gives {题目} : "明月".
QString matchExpression(const QString &field)
{
    return QStringLiteral("('{%1} : \"' || ? || '\"')").arg(field);
}

} // namespace qinvera::store::textindex
