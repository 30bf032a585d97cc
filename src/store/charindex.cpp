#include "store/charindex.h"
#include "store/fields.h"

#include <sqlite3.h>

#include "store/database.h"

namespace qinvera::store::charindex {

namespace {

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

// While this table exists the index is out of date (its triggers were
// dropped for a bulk write); it is set before the suspension and dropped in
// the transaction of the rebuild.
const char *kStaleTable = "poem_ci_stale";

}  // namespace

bool covers(const QString &field)
{
    return field == fields::title || field == fields::author || field == fields::era || field == fields::content;
}

bool markedStale(Database &db) { return db.tableExists(QString::fromLatin1(kStaleTable)); }

bool present(Database &db)
{
    return db.tableExists(QStringLiteral("poem_ci")) &&
           db.scalar(
                 QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type='trigger' AND name='poem_ci_ins'"))
                   .toLongLong() > 0 &&
           !markedStale(db);
}

bool stale(Database &db)
{
    if (!db.tableExists(QStringLiteral("poem_ci")))
        return false;
    if (!present(db))
        return true;
    // An index left behind by an older program, cut short while it was
    // filled, holds fewer poems than the table: its size table says so.
    QString err;
    const QVariant indexed = db.scalar(QStringLiteral("SELECT count(*) FROM main.poem_ci_docsize"), {}, &err);
    const QVariant poems = db.scalar(QStringLiteral("SELECT count(*) FROM main.poem"), {}, &err);
    return err.isEmpty() && indexed.isValid() && poems.isValid() && indexed.toLongLong() != poems.toLongLong();
}

bool rebuild(Database &db, QString *error)
{
    // One transaction: a kill at any moment leaves either the old state
    // (with its out-of-date mark) or the whole new index.
    db.clearCache();
    Transaction tx(db);
    const bool existed = db.tableExists(QStringLiteral("poem_ci"));
    if (!existed && !db.exec(QStringLiteral("CREATE VIRTUAL TABLE main.poem_ci USING fts5(题目, 作者, 年代, 内容, "
                                            "content='poem', content_rowid='rowid', tokenize='qvchar')"),
                             error))
        return false;
    if (!db.exec(QString::fromUtf8(kTriggers), error))
        return false;
    // A whole rebuild writes many segments; merging them while it runs costs
    // a third of the time and buys little, so the segments are merged once
    // at the end (a search then reads one segment instead of twenty).
    if (!db.exec(QStringLiteral("INSERT INTO poem_ci(poem_ci, rank) VALUES ('automerge', 0)"), error) ||
        !db.exec(QStringLiteral("INSERT INTO poem_ci(poem_ci) VALUES ('rebuild')"), error) ||
        !db.exec(QStringLiteral("INSERT INTO poem_ci(poem_ci) VALUES ('optimize')"), error) ||
        !db.exec(QStringLiteral("INSERT INTO poem_ci(poem_ci, rank) VALUES ('automerge', 4)"), error) ||
        !db.exec(QStringLiteral("DROP TABLE IF EXISTS main.%1").arg(QString::fromLatin1(kStaleTable)), error))
        return false;
    if (!tx.commit()) {
        if (error)
            *error = db.lastError().message;
        return false;
    }
    return true;
}

bool ensure(Database &db, QString *error)
{
    // Marked poems are few; this index finds them without a scan.
    if (!db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS main.poem_marked ON poem(_del) WHERE _del <> 0"), error))
        return false;
    // A missing index is built here; one marked out of date is left to the
    // start-up check, which shows the notice while it rebuilds.
    if (db.tableExists(QStringLiteral("poem_ci")))
        return true;
    return rebuild(db, error);
}

bool suspend(Database &db, QString *error)
{
    // The mark is set in the same transaction that drops the triggers, and
    // only the rebuild's transaction clears it.
    db.clearCache();
    Transaction tx(db);
    if (!db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1(since TEXT)").arg(QString::fromLatin1(kStaleTable)),
                 error) ||
        !db.exec(QStringLiteral("DROP TRIGGER IF EXISTS main.poem_ci_ins; DROP TRIGGER IF EXISTS main.poem_ci_del; "
                                "DROP TRIGGER IF EXISTS main.poem_ci_upd"),
                 error))
        return false;
    if (!tx.commit()) {
        if (error)
            *error = db.lastError().message;
        return false;
    }
    return true;
}

bool resume(Database &db, QString *error) { return rebuild(db, error); }

QString phrase(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

}  // namespace qinvera::store::charindex
