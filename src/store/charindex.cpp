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

}  // namespace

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
