#include "store/backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "store/charindex.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/sourcetext.h"
#include "store/store.h"
#include "store/systemsettings.h"
#include "store/verseindex.h"

namespace qinvera::store {

namespace {

const QString kCopyAlias = QStringLiteral("qv_copy");
const QString kBackAlias = QStringLiteral("qv_back");
const QString kGatheredAlias = QStringLiteral("qv_gathered");

QString joinPath(const QString &home, const QString &folder)
{
    return QDir::cleanPath(QDir(home).absoluteFilePath(folder));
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

// The columns of a table as `PRAGMA table_info` gives them: name and
// declared type, in order.
QStringList columnTypes(Database &db, const QString &schemaName, const QString &table, QString *error)
{
    QStringList cols;
    Statement st = db.prepare(QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoteIdent(schemaName), quoteIdent(table)),
                              error, false);
    if (!st.isValid() ||
        !readOk(st.forEachRow([&] { cols << st.text(1) + QLatin1Char(' ') + st.text(2).toUpper(); }), error))
        return {};
    return cols;
}

// Leftovers of a copy that was cut short (a kill, a full disk): the part
// files and their journals, which no complete copy ever leaves.
void removeParts(const QString &dir)
{
    const QDir d(dir);
    for (const QString &entry : d.entryList({QStringLiteral("*.part"), QStringLiteral("*.part-journal"),
                                             QStringLiteral("*.part-wal"), QStringLiteral("*.part-shm")},
                                            QDir::Files))
        QFile::remove(d.filePath(entry));
}

// Why the backup file of `t` cannot be restored over `live`'s table (empty
// when it can): it must be a sound database file whose table has the
// fields and types of the live one, and a backup of the poems holds poems.
QString backupProblem(Database &live, const TableDef &t, const QString &path)
{
    Database back;
    QString err;
    if (!back.openReadOnly(path, &err))
        return err;
    if (!back.tableExists(t.name)) {
        if (!back.lastError().isError())
            return QStringLiteral("备份文件中没有表“%1”").arg(t.name);
        return QStringLiteral("文件无法读取（%1）").arg(back.lastError().userMessage());
    }
    const QStringList have = columnTypes(back, QStringLiteral("main"), t.name, &err);
    const QStringList want = columnTypes(live, QStringLiteral("main"), t.name, &err);
    if (!err.isEmpty())
        return err;
    if (QSet<QString>(have.begin(), have.end()) != QSet<QString>(want.begin(), want.end())) {
        QStringList missing, extra;
        for (const QString &c : want)
            if (!have.contains(c))
                missing << c;
        for (const QString &c : have)
            if (!want.contains(c))
                extra << c;
        QString why = QStringLiteral("备份中的表“%1”与本程序的表结构不同").arg(t.name);
        if (!missing.isEmpty())
            why += QStringLiteral("，缺少字段：%1").arg(missing.join(QStringLiteral("、")));
        if (!extra.isEmpty())
            why += QStringLiteral("，多出字段：%1").arg(extra.join(QStringLiteral("、")));
        return why;
    }
    if (t.name == QLatin1String("poem") &&
        back.scalar(QStringLiteral("SELECT count(*) FROM main.poem"), {}, &err).toLongLong() == 0)
        return err.isEmpty() ? QStringLiteral("备份中没有一首诗词，恢复它会清空诗库") : err;
    return QString();
}

// Copies every record of `table` from schema `from` into the empty table of
// the same name in schema `to`.  With the columns in the same order this is
// "INSERT … SELECT *", which SQLite carries out page by page (the records and,
// where both sides have the same tags, their tag entries as they lie,
// without re-sorting); otherwise the columns are named.
bool copyRecords(Database &db, const QString &table, const QString &from, const QString &to, QString *error)
{
    const QStringList fromCols = columnTypes(db, from, table, error);
    const QStringList toCols = columnTypes(db, to, table, error);
    QString sql;
    if (fromCols == toCols) {
        sql = QStringLiteral("INSERT INTO %1.%2 SELECT * FROM %3.%2");
    } else {
        QStringList names;
        for (const QString &c : toCols)
            names << quoteIdent(c.section(QLatin1Char(' '), 0, 0));
        sql = QStringLiteral("INSERT INTO %1.%2 (rowid, %4) SELECT rowid, %4 FROM %3.%2")
                  .replace(QStringLiteral("%4"), names.join(QStringLiteral(", ")));
    }
    return db.exec(sql.arg(quoteIdent(to), quoteIdent(table), quoteIdent(from)), error);
}

// Why the database file at `path` is not sound (empty when it is): its
// integrity check, every page and every tag entry.  On a connection of its
// own, so that it may run on a thread beside other work.
QString integrityProblem(const QString &path)
{
    Database back;
    QString err;
    if (!back.openReadOnly(path, &err))
        return err;
    const QVariant check = back.scalar(QStringLiteral("PRAGMA integrity_check(1)"), {}, &err);
    if (!err.isEmpty())
        return QStringLiteral("文件无法读取（%1）").arg(err);
    if (check.toString() != QLatin1String("ok"))
        return QStringLiteral("文件已损坏（%1）").arg(check.toString());
    return QString();
}

// Threads that are waited for when they go.
struct Joined {
    std::vector<std::thread> threads;
    ~Joined() { join(); }
    void join()
    {
        for (std::thread &t : threads)
            if (t.joinable())
                t.join();
    }
};

// True when the attached backup `alias` carries every tag of `t`, so that
// its records come over with their tag entries, page by page, instead of
// being sorted into the tags again.
bool backupHasTags(Database &db, const TableDef &t, const QString &alias)
{
    for (const TagDef &tag : t.tags)
        if (!db.indexExists(schema::indexName(t, tag), alias))
            return false;
    return true;
}

// The indexes of `table` in the main schema that the table definition does
// not list (such as the poems' index of marked records), with their SQL.
QList<QPair<QString, QString>> extraIndexes(Database &db, const TableDef &t)
{
    QStringList own;
    for (const TagDef &tag : t.tags)
        own << schema::indexName(t, tag);
    QList<QPair<QString, QString>> out;
    Statement st = db.prepare(QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type = 'index' AND "
                                             "tbl_name = ? AND sql IS NOT NULL"),
                              nullptr, false);
    st.bindAll({t.name});
    if (st.forEachRow([&] {
              if (!own.contains(st.text(0)))
                  out << qMakePair(st.text(0), st.text(1));
          }).failed())
        return {};
    return out;
}

// Replaces the records of `t` in `db` (schema main) with those of the table
// of the same name in the attached database `from`, inside the caller's
// transaction.  The fields are the same (backupProblem() saw to it); when
// the backup lacks a tag, the tags are dropped for the copy and sorted once
// after it.  The poems' character index is suspended here; the caller builds it.
// Their line index is written from `lines` (built from the backup beside
// the checks) when given, else built again from the poems restored.
bool replaceRecords(Database &db, const TableDef &t, const QString &from, bool suspendCharIndex, QString *error,
                    verseindex::Builder *lines = nullptr)
{
    QString err;
    if (suspendCharIndex && !charindex::suspend(db, &err))
        return fail(error, err);
    // The poems' companions kept by triggers are done once for the whole
    // table instead of a trigger's write for every record deleted and
    // added: the source texts all go (every poem record is replaced), the
    // line index is built again from the restored poems.
    const bool poems = t.name == QLatin1String("poem");
    const bool sourceTexts = poems && db.tableExists(QStringLiteral("poem_original"));
    const bool lineIndex = poems && verseindex::present(db);
    if (sourceTexts && (!db.exec(QStringLiteral("DROP TRIGGER IF EXISTS main.poem_original_del"), &err) ||
                        !db.exec(QStringLiteral("DELETE FROM main.poem_original"), &err)))
        return fail(error, err);
    if (lineIndex && !verseindex::suspend(db, &err))
        return fail(error, err);
    // The table's other triggers (the guards against writers without the
    // extension) go for the copy and come back as they were, in the same
    // transaction: SQLite empties a table without triggers at once and
    // copies into it page by page, where a trigger makes both a statement a
    // record.
    QList<QPair<QString, QString>> triggers;
    {
        Statement st = db.prepare(QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type = 'trigger' "
                                                 "AND tbl_name = ? AND sql IS NOT NULL"),
                                  nullptr, false);
        st.bindAll({t.name});
        if (!readOk(st.forEachRow([&] { triggers << qMakePair(st.text(0), st.text(1)); }), &err))
            return fail(error, err);
    }
    for (const auto &tr : std::as_const(triggers))
        if (!db.exec(QStringLiteral("DROP TRIGGER main.%1").arg(quoteIdent(tr.first)), &err))
            return fail(error, err);
    // Indexes of the live table alone would stop the page-wise copy.
    const QList<QPair<QString, QString>> extra = extraIndexes(db, t);
    const bool sameTags = backupHasTags(db, t, from);
    for (const auto &ix : extra)
        if (!db.exec(QStringLiteral("DROP INDEX main.%1").arg(quoteIdent(ix.first)), &err))
            return fail(error, err);
    if (!sameTags)
        for (const TagDef &tag : t.tags)
            if (!db.exec(QStringLiteral("DROP INDEX IF EXISTS main.%1").arg(quoteIdent(schema::indexName(t, tag))),
                         &err))
                return fail(error, err);
    if (!db.exec(QStringLiteral("DELETE FROM main.%1").arg(quoteIdent(t.name)), &err) ||
        !copyRecords(db, t.name, from, QStringLiteral("main"), &err))
        return fail(error, err);
    if (!sameTags)
        for (const QString &sql : schema::createIndexSql(t, QStringLiteral("main")))
            if (!db.exec(sql, &err))
                return fail(error, err);
    for (const auto &ix : extra)
        if (!db.exec(ix.second, &err))
            return fail(error, err);
    for (const auto &tr : std::as_const(triggers))
        if (!db.exec(tr.second, &err))
            return fail(error, err);
    if (sourceTexts && !sourcetext::ensure(db, &err))
        return fail(error, err);
    if (lineIndex && !(lines ? lines->install(db, &err) : verseindex::rebuild(db, &err)))
        return fail(error, err);
    return true;
}

// The small tables of a restore gathered in one scratch file, so that the
// whole restore needs two attached files whatever the number of tables:
// the poems' backup (the big one, read where it lies) and this file.
class GatheredBackups {
public:
    GatheredBackups() : m_dir(QDir::tempPath() + QStringLiteral("/qinvera-restore-XXXXXX")) {}
    QString path() const { return m_dir.filePath(QStringLiteral("gathered.db")); }
    bool add(const TableDef &t, const QString &backup, QString *error)
    {
        if (!m_dir.isValid())
            return fail(error, QStringLiteral("无法建立临时目录：%1").arg(m_dir.errorString()));
        if (!m_db.isOpen() &&
            (!m_db.open(path(), error) || !m_db.exec(QStringLiteral("PRAGMA journal_mode=OFF"), error) ||
             !m_db.exec(QStringLiteral("PRAGMA synchronous=OFF"), error)))
            return false;
        m_used = true;
        Attachment back(m_db, backup, kBackAlias);
        if (!back.ok())
            return fail(error, back.error());
        return m_db.exec(schema::createTableSql(t, QStringLiteral("main")), error) &&
               copyRecords(m_db, t.name, kBackAlias, QStringLiteral("main"), error);
    }
    bool used() const { return m_used; }
    void close() { m_db.close(); }

private:
    QTemporaryDir m_dir;
    Database m_db;
    bool m_used = false;
};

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
        if (!copy.ok()) {
            QFile::remove(part);
            return fail(error, QStringLiteral("无法建立文件“%1”：%2").arg(part, copy.error()));
        }
        // The part file is new and only becomes the copy once it is whole:
        // it needs no journal of its own.
        (void)db.exec(QStringLiteral("PRAGMA %1.journal_mode=OFF").arg(quoteIdent(kCopyAlias)));
        Transaction tx(db);
        QString err;
        // The table and its tags first, then the records: with the same
        // tags on both sides the records come over with their tag entries.
        bool ok = db.exec(schema::createTableSql(table, kCopyAlias), &err);
        for (const QString &sql : schema::createIndexSql(table, kCopyAlias))
            ok = ok && db.exec(sql, &err);
        ok = ok && copyRecords(db, table.name, QStringLiteral("main"), kCopyAlias, &err);
        if (!ok || !tx.commit()) {
            tx.rollback();
            const QString why = err.isEmpty() ? db.lastError().userMessage() : err;
            db.clearCache();
            (void)db.exec(QStringLiteral("DETACH DATABASE %1").arg(quoteIdent(kCopyAlias)));
            QFile::remove(part);
            return fail(error, QStringLiteral("无法复制表“%1”：%2").arg(table.name, why));
        }
    }
    // The file's contents reach the disk before its name does.
    {
        QFile f(part);
        if (!f.open(QIODevice::ReadWrite) || ::fsync(f.handle()) != 0) {
            QFile::remove(part);
            return fail(error, QStringLiteral("无法写入文件“%1”：%2").arg(part, f.errorString()));
        }
    }
    if (!replaceFile(part, path, error)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

QList<TableResult> backupTicked(Store &store, const QDateTime &now)
{
    const BackupFolders folders = BackupFolders::standard(store.homeDir());
    QList<TableResult> results;
    QDir().mkpath(folders.backup);
    QDir().mkpath(folders.safety);
    removeParts(folders.backup);
    removeParts(folders.safety);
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
    removeParts(folders.safety);
    // The tables to restore, with their backups; the others' results are
    // known at once.
    struct Planned {
        int result;  // its place in `results`
        const TableDef *def;
        QString backup;
    };
    QList<Planned> plan;
    bool refused = false;
    for (const BackupItem &it : backupItems(store)) {
        if (!it.ticked)
            continue;
        const TableDef *def = backupTable(it.table);
        if (!def) {
            results << failed(it, QStringLiteral("“%1”不是可以恢复的表").arg(it.table));
            refused = true;
            continue;
        }
        const QString backup = findFileNoCase(folders.backup, backupFileName(def->name));
        if (backup.isEmpty()) {
            results << TableResult{it.table, it.item, TableResult::MissingBackup, QString()};
            continue;
        }
        plan << Planned{int(results.size()), def, backup};
        results << TableResult{it.table, it.item, TableResult::Done, QString()};
    }
    auto refuse = [&](int at, const QString &why) {
        results[at].outcome = TableResult::Failed;
        results[at].error = QStringLiteral("%1（%2）恢复失败：%3。").arg(results[at].item, results[at].table, why);
        refused = true;
    };
    // Every table is restored, or none: a table that cannot be leaves the
    // others as they are too.
    auto refuseTheRest = [&](const QString &why) {
        for (const Planned &p : plan)
            if (results[p.result].outcome == TableResult::Done)
                refuse(p.result, why);
    };
    if (!plan.isEmpty() && (QFileInfo(folders.data).canonicalFilePath() != liveData || liveData.isEmpty())) {
        QDir().mkpath(folders.data);
        QString err;
        if (!other.open(QDir(folders.data).filePath(QStringLiteral("诗词.db")), &err)) {
            refuseTheRest(err);
        } else {
            live = &other;
            for (const Planned &p : plan) {
                bool ok = other.exec(schema::createTableSql(*p.def, QStringLiteral("main")), &err);
                for (const QString &sql : schema::createIndexSql(*p.def, QStringLiteral("main")))
                    ok = ok && other.exec(sql, &err);
                if (!ok)
                    refuse(p.result, err);
            }
        }
    }
    // Each backup must be of the same table before anything is touched.
    if (!refused)
        for (const Planned &p : plan) {
            const QString why = backupProblem(*live, *p.def, p.backup);
            if (!why.isEmpty())
                refuse(p.result, QStringLiteral("备份文件“%1”不能用来恢复：%2").arg(p.backup, why));
        }
    auto refusedWhole = [&] {
        for (TableResult &r : results)
            if (r.outcome == TableResult::Failed)
                r.error += QStringLiteral("该表保持原样，诗库未做任何改动。");
        untickAllBackups(store);
        return results;
    };
    if (refused) {
        refuseTheRest(QStringLiteral("另有备份表不能恢复，为免诸表新旧相混，本表也未恢复"));
        return refusedWhole();
    }
    if (plan.isEmpty()) {  // no backup to restore
        untickAllBackups(store);
        return results;
    }
    const Planned *poems = nullptr;
    for (const Planned &p : plan)
        if (p.def->name == QLatin1String("poem"))
            poems = &p;
    // Four things at once, none of which changes the library: the backups'
    // integrity checks, the poems' character index and line index built
    // from their backup, and the safety copies of the live tables.
    const bool charIndex = poems && charindex::present(*live);
    std::optional<charindex::Builder> builder;
    if (charIndex) {
        builder.emplace(*live);
        if (!builder->startFrom(poems->backup))
            builder.reset();
    }
    std::optional<verseindex::Builder> lineBuilder;
    if (poems && verseindex::present(*live)) {
        lineBuilder.emplace();
        lineBuilder->startFrom(poems->backup);
    }
    QStringList damage(plan.size());
    Joined checks;
    for (qsizetype i = 0; i < plan.size(); ++i)
        checks.threads.emplace_back([&damage, &plan, i] { damage[i] = integrityProblem(plan[i].backup); });
    QDir().mkpath(folders.safety);
    for (const Planned &p : plan) {
        QString err;
        const QString safety = QDir(folders.safety).filePath(safetyFileName(p.def->name));
        for (const QString &entry : QDir(folders.safety).entryList(QDir::Files))
            if (entry.compare(safetyFileName(p.def->name), Qt::CaseInsensitive) == 0)
                QFile::remove(QDir(folders.safety).filePath(entry));
        if (!copyTableToFile(*live, *p.def, safety, &err)) {
            refuse(p.result, QStringLiteral("无法留下安全副本（%1）").arg(err));
            break;
        }
    }
    checks.join();
    for (qsizetype i = 0; i < plan.size(); ++i)
        if (!damage[i].isEmpty())
            refuse(plan[i].result, QStringLiteral("备份文件“%1”不能用来恢复：%2").arg(plan[i].backup, damage[i]));
    if (refused) {
        refuseTheRest(QStringLiteral("另有备份表不能恢复，为免诸表新旧相混，本表也未恢复"));
        return refusedWhole();
    }
    // One transaction for all the tables: the poems read from their backup
    // where it lies, the other tables gathered in one scratch file.
    QString err;
    GatheredBackups gathered;
    for (const Planned &p : plan)
        if (&p != poems && !gathered.add(*p.def, p.backup, &err))
            break;
    gathered.close();
    bool ok = err.isEmpty();
    if (ok) {
        std::optional<Attachment> poemBack, rest;
        if (poems) {
            poemBack.emplace(*live, poems->backup, kBackAlias);
            if (!poemBack->ok())
                err = poemBack->error();
        }
        if (err.isEmpty() && gathered.used()) {
            rest.emplace(*live, gathered.path(), kGatheredAlias);
            if (!rest->ok())
                err = rest->error();
        }
        if (err.isEmpty()) {
            live->clearCache();
            // A write transaction on the main file alone: the backups stay
            // read, with no lock that waits for their other readers.
            Transaction tx(*live, plan.first().def->name);
            for (const Planned &p : plan) {
                const bool isPoem = &p == poems;
                if (!replaceRecords(*live, *p.def, isPoem ? kBackAlias : kGatheredAlias, isPoem && charIndex, &err,
                                    isPoem && lineBuilder ? &*lineBuilder : nullptr))
                    break;
            }
            if (err.isEmpty() && !tx.commit())
                err = live->lastError().userMessage();
            if (!err.isEmpty())
                tx.rollback();
            live->clearCache();
        }
        ok = err.isEmpty();
    }
    if (builder) {
        QString buildError;
        builder->finish();
        if (!ok || !builder->install(&buildError)) {
            builder.reset();
            // The records are those of the backup (or, after a failure, the
            // old ones); the index is built again from them.
            if (ok && !charindex::resume(*live, &buildError))
                err = buildError;
        }
    }
    if (!ok) {
        for (const Planned &p : plan)
            refuse(p.result, QStringLiteral("%1。该表已恢复原样，诗库未做任何改动")
                                 .arg(err.endsWith(QChar(0x3002)) ? err.chopped(1) : err));
        untickAllBackups(store);
        return results;
    }
    for (const Planned &p : plan) {
        if (live == &store.db() && store.hasArea(p.def->name))
            store.area(p.def->name).refresh();
        if (live == &store.db() && p.def->name == QLatin1String("poemxt"))
            store.systemSettings().reload();
    }
    if (!err.isEmpty())  // restored, but the character index is left for reindex
        for (const Planned &p : plan)
            if (p.def->name == QLatin1String("poem"))
                results[p.result].error = err;
    untickAllBackups(store);
    return results;
}

}  // namespace qinvera::store
