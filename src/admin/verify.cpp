#include "admin/verify.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <sqlite3.h>

#include "store/charindex.h"
#include "store/database.h"
#include "store/gbk.h"
#include "store/schema.h"

namespace qinvera::admin {

namespace {

const QString kCatalogue = QStringLiteral("data/诗词.db");

// The rows of a query, each row's columns joined with "|"; `error` set when
// it fails.
QStringList rows(sqlite3 *db, const char *sql, QString *error)
{
    QStringList out;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return out;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList cols;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            cols << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
        out << cols.join(QLatin1Char('|'));
    }
    if (rc != SQLITE_DONE)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    return out;
}

// The character index's own check; its detail "ok" or SQLite's reason.
bool indexSelfCheck(sqlite3 *db, QString *detail)
{
    char *msg = nullptr;
    const int rc =
        sqlite3_exec(db, "INSERT INTO poem_ci(poem_ci, rank) VALUES ('integrity-check', 1)", nullptr, nullptr, &msg);
    *detail = rc == SQLITE_OK ? QStringLiteral("ok") : QString::fromUtf8(msg ? msg : sqlite3_errmsg(db));
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

// The same check for a library that cannot be written (a read-only home):
// the check is a write statement, so it runs on a copy of the file in the
// temporary folder.
bool indexSelfCheckOnACopy(sqlite3 *db, QString *detail)
{
    QTemporaryDir dir;
    sqlite3 *copy = nullptr;
    const QByteArray path = dir.filePath(QStringLiteral("copy.db")).toUtf8();
    bool ok = dir.isValid() && sqlite3_open_v2(path.constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                               nullptr) == SQLITE_OK;
    if (ok) {
        store::gbk::registerCollation(copy);
        store::charindex::registerTokenizer(copy);
        sqlite3_backup *b = sqlite3_backup_init(copy, "main", db, "main");
        ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
        ok = sqlite3_backup_finish(b) == SQLITE_OK && ok;
    }
    if (!ok) {
        *detail = QStringLiteral("主目录只读，在临时文件夹中建不成检查用的副本：%1")
                      .arg(copy ? QString::fromUtf8(sqlite3_errmsg(copy)) : dir.errorString());
        sqlite3_close(copy);
        return false;
    }
    ok = indexSelfCheck(copy, detail);
    if (ok)
        *detail = QStringLiteral("ok（主目录只读，在副本上检查）");
    sqlite3_close(copy);
    return ok;
}

void checkCatalogue(sqlite3 *db, const QString &file, QList<VerifyCheck> &out)
{
    QString e;
    // An index marked out of date (a build that did not finish) is not
    // asked to check itself: it is rebuilt at the next start or by reindex.
    const bool stale =
        rows(db, "SELECT count(*) FROM sqlite_master WHERE name = 'poem_ci_stale'", &e).value(0) != QLatin1String("0");
    if (stale) {
        out << VerifyCheck{file, QStringLiteral("字符索引"), false,
                           e.isEmpty() ? QStringLiteral("标记为过期（上次建立未完成）：请运行 qinvera-admin reindex，"
                                                        "程序下次启动时也会重建")
                                       : e};
    }
    // The character index checks itself against its content table.
    if (!stale) {
        QString detail;
        const bool ok =
            sqlite3_db_readonly(db, "main") == 1 ? indexSelfCheckOnACopy(db, &detail) : indexSelfCheck(db, &detail);
        out << VerifyCheck{file, QStringLiteral("字符索引 integrity-check"), ok, detail};
    }
    if (!stale) {
        e.clear();
        const QString indexed = rows(db, "SELECT count(*) FROM poem_ci_docsize", &e).value(0);
        const QString poems = rows(db, "SELECT count(*) FROM poem", &e).value(0);
        const bool ok = e.isEmpty() && indexed == poems;
        out << VerifyCheck{file, QStringLiteral("字符索引行数"), ok,
                           e.isEmpty() ? QStringLiteral("索引 %1 行，poem %2 首").arg(indexed, poems) : e};
    }
    {
        const store::TableDef *poem = store::schema::find(QStringLiteral("poem"));
        QStringList missing;
        for (const store::TagDef &t : poem->tags) {
            if (t.indexFile != QStringLiteral("poemcdx"))
                continue;
            const QByteArray name = store::schema::indexName(*poem, t).toUtf8();
            sqlite3_stmt *st = nullptr;
            bool there = false;
            if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?", -1, &st,
                                   nullptr) == SQLITE_OK) {
                sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
                const int rc = sqlite3_step(st);
                there = rc == SQLITE_ROW;
                if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                    missing << QStringLiteral("%1（读不出：%2）").arg(t.name, QString::fromUtf8(sqlite3_errmsg(db)));
            }
            sqlite3_finalize(st);
            if (!there && (missing.isEmpty() || !missing.last().startsWith(t.name)))
                missing << t.name;
        }
        out << VerifyCheck{file, QStringLiteral("poemcdx 索引"), missing.isEmpty(),
                           missing.isEmpty() ? QStringLiteral("九个索引齐全")
                                             : QStringLiteral("缺少 ") + missing.join(QChar(u'、'))};
    }
    {
        e.clear();
        const QStringList first = rows(db, "SELECT 使用者, 初始 FROM poemxt WHERE _del = 0 ORDER BY rowid LIMIT 1", &e);
        const bool ok = e.isEmpty() && !first.isEmpty();
        out << VerifyCheck{
            file, QStringLiteral("poemxt 第一条记录"), ok,
            !e.isEmpty() ? e
            : ok         ? QStringLiteral("使用者“%1”，初始“%2”")
                       .arg(first.value(0).section(QLatin1Char('|'), 0, 0), first.value(0).section(QLatin1Char('|'), 1))
                 : QStringLiteral("没有记录")};
    }
}

}  // namespace

QStringList databaseFiles(const QString &home)
{
    QStringList files;
    QDirIterator it(home, {QStringLiteral("*.db")}, QDir::Files, QDirIterator::Subdirectories);
    const QDir root(home);
    while (it.hasNext())
        files << root.relativeFilePath(it.next());
    files.sort();
    return files;
}

QList<VerifyCheck> verifyHome(const QString &home)
{
    QList<VerifyCheck> out;
    const QStringList files = databaseFiles(home);
    if (!files.contains(kCatalogue))
        out << VerifyCheck{kCatalogue, QStringLiteral("存在"), false, QStringLiteral("主目录中没有诗词库")};
    for (const QString &file : files) {
        sqlite3 *db = nullptr;
        // A file in a folder that cannot be written is read as a reader
        // would (its -shm cannot be made there); otherwise as it is used.
        const QString filePath = QDir(home).filePath(file);
        const QString readOnly = store::Database::readOnlyUri(filePath);
        const bool unchanging = readOnly.endsWith(QLatin1String("immutable=1"));
        const QByteArray path = (unchanging ? readOnly : filePath).toUtf8();
        const int flags = unchanging ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE;
        if (sqlite3_open_v2(path.constData(), &db, flags, nullptr) != SQLITE_OK) {
            out << VerifyCheck{file, QStringLiteral("打开"), false, QString::fromUtf8(sqlite3_errmsg(db))};
            sqlite3_close(db);
            continue;
        }
        store::gbk::registerCollation(db);
        store::charindex::registerTokenizer(db);
        QString e;
        QStringList result = rows(db, "PRAGMA integrity_check", &e);
        if (const QString log = store::Database::unreadableLog(filePath); !e.isEmpty() && !log.isEmpty())
            e = log;
        const bool ok = e.isEmpty() && result == QStringList{QStringLiteral("ok")};
        out << VerifyCheck{file, QStringLiteral("integrity_check"), ok,
                           !e.isEmpty() ? e : result.mid(0, 3).join(QStringLiteral("；"))};
        if (ok && file == kCatalogue)
            checkCatalogue(db, file, out);
        sqlite3_close(db);
    }
    return out;
}

bool allPassed(const QList<VerifyCheck> &checks)
{
    for (const VerifyCheck &c : checks)
        if (!c.ok)
            return false;
    return !checks.isEmpty();
}

}  // namespace qinvera::admin
