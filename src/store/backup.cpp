#include "store/backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "store/charindex.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/store.h"
#include "store/systemsettings.h"

namespace qinvera::store {

namespace {

const QString kCopyAlias = QStringLiteral("qv_copy");
const QString kBackAlias = QStringLiteral("qv_back");

QString joinPath(const QString &home, const QString &folder)
{
    return QDir::cleanPath(QDir(home).absoluteFilePath(folder));
}

// The columns of a table as SQL text: the fields and the deletion mark.
QStringList columnsOf(const TableDef &t)
{
    QStringList cols;
    for (const FieldDef &f : t.fields)
        cols << f.name;
    cols << kDeletedColumn;
    return cols;
}

QString columnList(const QStringList &cols)
{
    QStringList q;
    for (const QString &c : cols)
        q << quoteIdent(c);
    return q.join(QStringLiteral(", "));
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// An attached database file that is detached again when it goes.
class Attachment {
public:
    Attachment(Database &db, const QString &path, const QString &alias) : m_db(db), m_alias(alias)
    {
        m_ok = m_db.run(QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoteIdent(alias)), {path}, &m_error);
    }
    ~Attachment()
    {
        if (m_ok)
            (void)m_db.exec(QStringLiteral("DETACH DATABASE %1").arg(quoteIdent(m_alias)));
    }
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }

private:
    Database &m_db;
    QString m_alias;
    bool m_ok = false;
    QString m_error;
};

bool replaceFile(const QString &from, const QString &to, QString *error)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdString()), std::filesystem::path(to.toStdString()), ec);
    if (ec)
        return fail(error,
                    QStringLiteral("无法写入文件“%1”：%2").arg(to, QString::fromLocal8Bit(ec.message().c_str())));
    return true;
}

const TableDef *backupTable(const QString &name)
{
    const TableDef *def = schema::find(name);
    if (!def || def->isView() || def->location != Location::Catalogue)
        return nullptr;
    return def;
}

TableResult failed(const BackupItem &it, const QString &text)
{
    TableResult r{it.table, it.item, TableResult::Failed, text};
    return r;
}

// Replaces the records of `t` in `db` (schema main) with those of the
// attached backup, in one transaction.
bool replaceRecords(Database &db, const TableDef &t, QString *error)
{
    // The backup's columns that the table still has (a backup made before a
    // field was added fills it with its empty value).
    QStringList have;
    {
        Statement st = db.prepare(
            QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoteIdent(kBackAlias), quoteIdent(t.name)), error, false);
        if (!st.isValid())
            return false;
        if (!readOk(st.forEachRow([&] { have << st.text(1); }), error))
            return false;
    }
    if (have.isEmpty())
        return fail(error, QStringLiteral("备份文件中没有表“%1”").arg(t.name));
    QStringList cols;
    for (const QString &c : columnsOf(t))
        if (have.contains(c))
            cols << c;

    Transaction tx(db);
    QString err;
    // The poem table's character index is rebuilt once instead of row by row.
    const bool charIndex = t.name == QLatin1String("poem") && charindex::present(db);
    if (charIndex && !charindex::suspend(db))
        return fail(error, db.lastError().userMessage());
    const QString list = columnList(cols);
    if (!db.exec(QStringLiteral("DELETE FROM main.%1").arg(quoteIdent(t.name)), &err) ||
        !db.exec(QStringLiteral("INSERT INTO main.%1 (rowid, %2) SELECT rowid, %2 FROM %3.%1")
                     .arg(quoteIdent(t.name), list, quoteIdent(kBackAlias)),
                 &err))
        return fail(error, err);
    if (charIndex && !charindex::resume(db, &err))
        return fail(error, err);
    if (!tx.commit())
        return fail(error, db.lastError().userMessage());
    return true;
}

}  // namespace

QString missingBackupNotice(const QString &table)
{
    return QStringLiteral("  备份文件:%1_BACK 还未建立,或文件丢失!   ").arg(table);
}

BackupFolders BackupFolders::standard(const QString &homeDir) { return forRestore(homeDir, false, QString()); }

BackupFolders BackupFolders::forRestore(const QString &homeDir, bool alternative, const QString &prefix)
{
    const QString data = alternative ? QStringLiteral("data1") : QStringLiteral("data");
    const QString back = alternative ? QStringLiteral("data1back") : QStringLiteral("databack");
    BackupFolders f;
    f.data = joinPath(homeDir, prefix + data);
    f.backup = joinPath(homeDir, prefix + back);
    f.safety = joinPath(homeDir, prefix + back + QStringLiteral("/auto"));
    return f;
}

QString backupFileName(const QString &table) { return table + QStringLiteral("_back.db"); }
QString safetyFileName(const QString &table) { return table + QStringLiteral("_DELback.db"); }

QString findFileNoCase(const QString &dir, const QString &name)
{
    const QDir d(dir);
    if (QFileInfo(d.filePath(name)).isFile())
        return d.filePath(name);
    for (const QString &entry : d.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return d.filePath(entry);
    return QString();
}

QString TableResult::message() const { return outcome == MissingBackup ? missingBackupNotice(table) : error; }

// ------------------------------------------------------------------ sysback

QList<BackupItem> backupItems(Store &store)
{
    QList<BackupItem> items;
    Statement st = store.db().prepare(
        QStringLiteral("SELECT rowid, filename, item, back, date_time FROM main.sysback WHERE _del = 0 ORDER BY rowid"),
        nullptr, false);
    const auto read = st.forEachRow([&] {
        BackupItem it;
        it.recno = st.int64(0);
        it.table = st.text(1).trimmed();
        it.item = st.text(2);
        it.ticked = st.int64(3) != 0;
        if (!st.isNull(4))
            it.lastBackup = QDateTime::fromString(st.text(4), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        items << it;
    });
    // A list that cannot be read offers nothing to back up rather than part.
    if (read.failed())
        return {};
    return items;
}

bool setBackupTicked(Store &store, qint64 recno, bool ticked, QString *error)
{
    return store.db().run(QStringLiteral("UPDATE main.sysback SET back = ? WHERE rowid = ?"), {ticked ? 1 : 0, recno},
                          error);
}

bool untickAllBackups(Store &store, QString *error)
{
    return store.db().run(QStringLiteral("UPDATE main.sysback SET back = 0 WHERE back <> 0"), {}, error);
}

QStringList tickBackupsByName(Store &store, const QStringList &tables, QString *error)
{
    QStringList unknown = tables;
    Transaction tx(store.db());
    for (const BackupItem &it : backupItems(store)) {
        const bool wanted = tables.contains(it.table, Qt::CaseInsensitive);
        unknown.removeIf([&](const QString &t) { return t.compare(it.table, Qt::CaseInsensitive) == 0; });
        if (!setBackupTicked(store, it.recno, wanted, error))
            return unknown;
    }
    if (!tx.commit() && error)
        *error = store.db().lastError().userMessage();
    return unknown;
}

// ------------------------------------------------------------------ copies

bool copyTableToFile(Database &db, const TableDef &table, const QString &path, QString *error)
{
    if (db.transactionDepth() > 0)
        return fail(error, QStringLiteral("复制表“%1”须在事务之外进行").arg(table.name));
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    QFile::remove(part + QStringLiteral("-journal"));
    {
        Attachment copy(db, part, kCopyAlias);
        if (!copy.ok())
            return fail(error, QStringLiteral("无法建立文件“%1”：%2").arg(part, copy.error()));
        Transaction tx(db);
        QString err;
        const QString cols = columnList(columnsOf(table));
        bool ok = db.exec(schema::createTableSql(table, kCopyAlias), &err) &&
                  db.exec(QStringLiteral("INSERT INTO %1.%2 (rowid, %3) SELECT rowid, %3 FROM main.%2")
                              .arg(quoteIdent(kCopyAlias), quoteIdent(table.name), cols),
                          &err);
        for (const QString &sql : schema::createIndexSql(table, kCopyAlias))
            ok = ok && db.exec(sql, &err);
        if (!ok || !tx.commit()) {
            tx.rollback();
            const QString why = err.isEmpty() ? db.lastError().userMessage() : err;
            QFile::remove(part);
            return fail(error, QStringLiteral("无法复制表“%1”：%2").arg(table.name, why));
        }
    }
    return replaceFile(part, path, error);
}

QList<TableResult> backupTicked(Store &store, const QDateTime &now)
{
    const BackupFolders folders = BackupFolders::standard(store.homeDir());
    QList<TableResult> results;
    QDir().mkpath(folders.backup);
    QDir().mkpath(folders.safety);
    for (const BackupItem &it : backupItems(store)) {
        if (!it.ticked)
            continue;
        const TableDef *def = backupTable(it.table);
        if (!def) {
            results << failed(it, QStringLiteral("“%1”不是可以备份的表").arg(it.table));
            continue;
        }
        const QString target = QDir(folders.backup).filePath(backupFileName(def->name));
        QString err;
        if (!copyTableToFile(store.db(), *def, target, &err)) {
            results << failed(it,
                              QStringLiteral("%1（%2）备份失败：%3。原有的备份保持不变。").arg(it.item, it.table, err));
            continue;
        }
        // One backup generation: a copy of another spelling goes.
        for (const QString &entry : QDir(folders.backup).entryList(QDir::Files))
            if (entry != backupFileName(def->name) &&
                entry.compare(backupFileName(def->name), Qt::CaseInsensitive) == 0)
                QFile::remove(QDir(folders.backup).filePath(entry));
        if (!store.db().run(QStringLiteral("UPDATE main.sysback SET back = 0, date_time = ? WHERE rowid = ?"),
                            {now, it.recno}, &err)) {
            results << failed(it, QStringLiteral("%1（%2）已备份，但备份时间未能记下：%3").arg(it.item, it.table, err));
            continue;
        }
        results << TableResult{it.table, it.item, TableResult::Done, QString()};
    }
    return results;
}

QList<TableResult> restoreTicked(Store &store, const BackupFolders &folders)
{
    QList<TableResult> results;
    // The live tables: the open catalogue, or the database of another folder.
    Database other;
    Database *live = &store.db();
    const QString liveData = QFileInfo(store.dataDir()).canonicalFilePath();
    const QList<BackupItem> items = backupItems(store);
    bool otherTried = false;
    QString otherError;
    for (const BackupItem &it : items) {
        if (!it.ticked)
            continue;
        const TableDef *def = backupTable(it.table);
        if (!def) {
            results << failed(it, QStringLiteral("“%1”不是可以恢复的表").arg(it.table));
            continue;
        }
        const QString backup = findFileNoCase(folders.backup, backupFileName(def->name));
        if (backup.isEmpty()) {
            results << TableResult{it.table, it.item, TableResult::MissingBackup, QString()};
            continue;
        }
        if (QFileInfo(folders.data).canonicalFilePath() != liveData || liveData.isEmpty()) {
            if (!otherTried) {
                otherTried = true;
                QDir().mkpath(folders.data);
                if (other.open(QDir(folders.data).filePath(QStringLiteral("诗词.db")), &otherError))
                    live = &other;
            }
            if (live != &other) {
                results << failed(it, QStringLiteral("%1（%2）恢复失败：%3。").arg(it.item, it.table, otherError));
                continue;
            }
            QString err;
            bool ok = other.exec(schema::createTableSql(*def, QStringLiteral("main")), &err);
            for (const QString &sql : schema::createIndexSql(*def, QStringLiteral("main")))
                ok = ok && other.exec(sql, &err);
            if (!ok) {
                results << failed(it, QStringLiteral("%1（%2）恢复失败：%3。").arg(it.item, it.table, err));
                continue;
            }
        }
        QString err;
        {
            // The backup must be readable before anything is touched.
            Attachment back(*live, backup, kBackAlias);
            const bool readable =
                back.ok() &&
                live->scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND name = ?")
                                 .arg(quoteIdent(kBackAlias)),
                             {def->name}, &err)
                        .toLongLong() > 0;
            if (!readable) {
                if (err.isEmpty())
                    err = back.ok() ? QStringLiteral("备份文件中没有表“%1”").arg(def->name) : back.error();
                results << failed(it, QStringLiteral("%1（%2）恢复失败：备份文件“%3”无法读取（%4）。该表保持原样。")
                                          .arg(it.item, it.table, backup, err));
                continue;
            }
            QDir().mkpath(folders.safety);
            const QString safety = QDir(folders.safety).filePath(safetyFileName(def->name));
            for (const QString &entry : QDir(folders.safety).entryList(QDir::Files))
                if (entry.compare(safetyFileName(def->name), Qt::CaseInsensitive) == 0)
                    QFile::remove(QDir(folders.safety).filePath(entry));
            if (!copyTableToFile(*live, *def, safety, &err)) {
                results << failed(it, QStringLiteral("%1（%2）恢复失败：无法留下安全副本（%3）。该表保持原样。")
                                          .arg(it.item, it.table, err));
                continue;
            }
            if (!replaceRecords(*live, *def, &err)) {
                results << failed(it,
                                  QStringLiteral("%1（%2）恢复失败：%3。该表已恢复原样。").arg(it.item, it.table, err));
                continue;
            }
        }
        if (live == &store.db() && store.hasArea(def->name))
            store.area(def->name).refresh();
        if (live == &store.db() && def->name == QLatin1String("poemxt"))
            store.systemSettings().reload();
        results << TableResult{it.table, it.item, TableResult::Done, QString()};
    }
    untickAllBackups(store);
    return results;
}

}  // namespace qinvera::store
