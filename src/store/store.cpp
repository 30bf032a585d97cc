#include "store/store.h"

#include "store/charindex.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>
#include <unistd.h>

namespace qinvera::store {

QString defaultHomeDir()
{
    const QByteArray env = qgetenv("QINVERA_HOME");
    if (!env.isEmpty())
        return QDir(QString::fromLocal8Bit(env)).absolutePath();
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/qinvera");
}

Store::Store() = default;

Store::~Store() { close(); }

QString Store::dataDir() const { return m_home + QStringLiteral("/data"); }
QString Store::databasePath() const { return dataDir() + QStringLiteral("/诗词.db"); }
QString Store::backupDir() const { return m_home + QStringLiteral("/databack"); }
QString Store::exchangePath(const QString &table) const
{
    return m_home + QLatin1Char('/') + table + QStringLiteral(".db");
}

bool Store::ensureTable(const TableDef &t, QString *error)
{
    QString err;
    if (!m_db.exec(schema::createTableSql(t, t.schemaName()), &err)) {
        if (error)
            *error = QStringLiteral("无法建立表“%1”：%2").arg(t.name, err);
        return false;
    }
    for (const QString &sql : schema::createIndexSql(t, t.schemaName())) {
        // poemcdx tags are built by the index check, not here.
        if (t.name == QLatin1String("poem"))
            break;
        if (!m_db.exec(sql, &err)) {
            if (error)
                *error = QStringLiteral("无法建立索引：%1").arg(err);
            return false;
        }
    }
    for (const QString &sql : schema::writeGuardSql(t)) {
        if (!m_db.exec(sql, &err)) {
            if (error)
                *error = QStringLiteral("无法建立表“%1”的写入保护：%2").arg(t.name, err);
            return false;
        }
    }
    return true;
}

namespace {

// The reason a catalogue file that SQLite cannot open or read is refused.
QString unreadableCatalogue(const QString &path, const DbError &e)
{
    if (e.primaryCode() == SQLITE_NOTADB || e.primaryCode() == SQLITE_CORRUPT)
        return QStringLiteral("数据库文件“%1”已损坏或不是诗词库的数据库，无法打开。\n"
                              "请从备份恢复，或把这个文件移走后再启动。\n技术细节：%2")
            .arg(path, e.message);
    return QStringLiteral("无法打开数据库“%1”：%2").arg(path, e.userMessage());
}

// The part of the look at a catalogue file that reads it, on a connection
// open on it: a file that is not SQLite, a damaged one, or an SQLite
// database of another program is refused with its reason.
bool checkCatalogue(sqlite3 *db, const QString &path, QString *error)
{
    const auto refuse = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    DbError e;
    qint64 tables = 0, poem = 0;
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(
        db, "SELECT count(*), coalesce(sum(name = 'poem'), 0) FROM sqlite_master WHERE type = 'table'", -1, &st,
        nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            tables = sqlite3_column_int64(st, 0);
            poem = sqlite3_column_int64(st, 1);
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK)
        e = {.code = sqlite3_extended_errcode(db), .message = QString::fromUtf8(sqlite3_errmsg(db))};
    sqlite3_finalize(st);
    if (e.isError())
        return refuse(unreadableCatalogue(path, e));
    if (tables > 0 && poem == 0)
        return refuse(QStringLiteral("数据库文件“%1”是另一个程序的数据库（其中没有诗词表 poem），程序不会写入它。\n"
                                     "请把这个文件移走后再启动（将建立新的诗词库）。")
                          .arg(path));
    return true;
}

// Looks at an existing catalogue file before anything is written into it:
// an empty file, a file that is not SQLite, a damaged one, or an SQLite
// database of another program is refused with its reason, and stays as it
// is.  A missing file is fine (it is created).
bool checkCatalogueFile(const QString &path, QString *error)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        return true;
    const auto refuse = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (fi.size() == 0)
        return refuse(QStringLiteral("数据库文件“%1”是空的（0 字节），不是诗词库，程序不会写入它。\n"
                                     "请从备份恢复，或把这个文件移走后再启动（将建立新的诗词库）。")
                          .arg(path));
    sqlite3 *db = nullptr;
    const QByteArray p = path.toUtf8();
    const int rc = sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const bool ok =
        rc == SQLITE_OK
            ? checkCatalogue(db, path, error)
            : refuse(unreadableCatalogue(
                  path, {.code = rc, .message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))}));
    sqlite3_close(db);
    return ok;
}

// Why an existing exchange file cannot serve as `table`'s exchange file
// (empty when it can): a file SQLite cannot read or finds damaged, or an
// SQLite database of another program (tables, but not this one, or this one
// without its fields).  A missing or empty file serves (it is filled).
QString exchangeFileProblem(const QString &path, const TableDef &table)
{
    const QFileInfo fi(path);
    if (!fi.exists() || fi.size() == 0)
        return QString();
    // Through the program's own connection: the file's tags use its
    // collation.
    Database db;
    QString problem;
    QStringList check, tables, fields;
    const auto column = [&](const QString &sql, int col, QStringList &into) {
        Statement st = db.prepare(sql, nullptr, false);
        return st.forEachRow([&] { into << st.text(col); });
    };
    ReadResult read;
    if (!db.openReadOnly(path))
        read = ReadResult(db.lastError());
    if (read.ok())
        read = column(QStringLiteral("PRAGMA quick_check"), 0, check);
    if (read.ok())
        read = column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), 0, tables);
    if (read.failed() || check != QStringList{QStringLiteral("ok")}) {
        problem = QStringLiteral("已损坏，或不是数据库文件（%1）").arg(read.failed() ? read.message() : check.value(0));
    } else if (!tables.isEmpty()) {
        if (!tables.contains(table.name)) {
            problem = QStringLiteral("是另一个程序的数据库（其中没有表 %1）").arg(table.name);
        } else if (column(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdent(table.name)), 1, fields).ok()) {
            for (const FieldDef &f : table.fields)
                if (!fields.contains(f.name)) {
                    problem = QStringLiteral("不是本程序的交换数据库（表 %1 缺少字段“%2”）").arg(table.name, f.name);
                    break;
                }
        }
    }
    db.close();
    return problem;
}

}  // namespace

void Store::attachExchangeFiles()
{
    for (const QString &ex : {QStringLiteral("poemexch"), QStringLiteral("userexch")}) {
        const TableDef *def = schema::find(ex);
        const QString path = exchangePath(ex);
        const QString problem = def ? exchangeFileProblem(path, *def) : QString();
        if (!problem.isEmpty()) {
            // Set aside, never deleted: the user may still want what it holds.
            const QString stamp = path + QStringLiteral(".damaged-") +
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
            QString aside = stamp;
            for (int n = 2; QFileInfo::exists(aside); ++n)
                aside = stamp + QStringLiteral("-%1").arg(n);
            if (!QFile::rename(path, aside)) {
                m_openNotices << QStringLiteral("交换库“%1”%2，也无法改名移开；交换功能暂不可用。").arg(path, problem);
                continue;
            }
            for (const char *side : {"-journal", "-wal", "-shm"})
                if (QFile::exists(path + QLatin1String(side)))
                    (void)QFile::rename(path + QLatin1String(side), aside + QLatin1String(side));
            m_openNotices << QStringLiteral("交换库“%1”%2，已改名为“%3”放在一旁，另建了新的交换库。")
                                 .arg(path, problem, QFileInfo(aside).fileName());
        }
        QString err;
        // The exchange tables are made outside the catalogue's first change:
        // a change that writes several files leaves a super-journal behind
        // when it is killed part way.
        if (!m_db.run(QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoteIdent(ex)), {path}, &err) ||
            (def && !ensureTable(*def, &err))) {
            // The exchange files are optional: the library works without.
            m_openNotices << QStringLiteral("无法打开交换库“%1”：%2；交换功能暂不可用。").arg(path, err);
            (void)m_db.exec(QStringLiteral("DETACH DATABASE %1").arg(quoteIdent(ex)));
        }
    }
}

bool Store::open(const QString &homeDir, QString *error)
{
    close();
    m_home = QDir(homeDir).absolutePath();
    QDir d;
    for (const QString &sub :
         {QStringLiteral("/data"), QStringLiteral("/databack"), QStringLiteral("/databack/auto")}) {
        if (!d.mkpath(m_home + sub)) {
            if (error)
                *error = QStringLiteral("无法建立文件夹“%1”").arg(m_home + sub) +
                         (::access(QFile::encodeName(m_home).constData(), W_OK) != 0
                              ? QStringLiteral("（主目录只读，或没有写入的权限）")
                              : QString());
            return false;
        }
    }
    if (!checkCatalogueFile(databasePath(), error))
        return false;
    if (!m_db.open(databasePath(), error))
        return false;
    QString err;
    if (!m_db.exec(QStringLiteral("ATTACH DATABASE ':memory:' AS mem"), &err)) {
        if (error)
            *error = err;
        return false;
    }
    m_openNotices.clear();
    Transaction tx(m_db);
    if (m_db.transactionDepth() == 0) {
        // The first write of the run: a read-only home, a full disk or a
        // damaged file show here, with the reason.
        if (error)
            *error = QStringLiteral("无法写入数据库“%1”：%2").arg(databasePath(), m_db.lastError().userMessage());
        return false;
    }
    const auto inExchangeFile = [](const TableDef &t) {
        return t.schemaName() == QLatin1String("poemexch") || t.schemaName() == QLatin1String("userexch");
    };
    for (const TableDef &t : schema::all()) {
        if (t.isView() || inExchangeFile(t))
            continue;
        if (!ensureTable(t, error))
            return false;
    }
    for (const TableDef &t : schema::all())
        if (t.isView() && !inExchangeFile(t) && !ensureTable(t, error))
            return false;
    if (!charindex::ensure(m_db, &err)) {
        if (error)
            *error = QStringLiteral("无法建立字索引：%1").arg(err);
        return false;
    }
    if (!tx.commit()) {
        if (error)
            *error = QStringLiteral("无法写入数据库“%1”：%2").arg(databasePath(), m_db.lastError().userMessage());
        return false;
    }
    attachExchangeFiles();
    return true;
}

bool Store::openReadOnly(const QString &homeDir, QString *error, Scratch scratch)
{
    close();
    m_home = QDir(homeDir).absolutePath();
    const QFileInfo fi(databasePath());
    if (!fi.exists()) {
        if (error)
            *error = QStringLiteral("主目录“%1”中还没有诗词库，请先运行 qinvera-admin seed。").arg(m_home);
        return false;
    }
    // Nothing is written here, so the file is looked at through the
    // connection that reads it.
    if (fi.size() == 0 && !checkCatalogueFile(databasePath(), error))
        return false;
    if (!m_db.openReadOnly(databasePath(), error))
        return false;
    // A read-only run answers one question and ends: a small page cache
    // whose buffers are used again costs less than the 64 MiB of a writing
    // connection, every page of which would be fresh memory to fault in.
    (void)m_db.exec(QStringLiteral("PRAGMA cache_size=-2048"));
    if (!checkCatalogue(m_db.handle(), databasePath(), error)) {
        m_db.close();
        if (const QString log = Database::unreadableLog(databasePath()); !log.isEmpty() && error)
            *error = log;
        return false;
    }
    m_readOnly = true;
    if (scratch == Scratch::None)
        return true;
    QString err;
    if (!m_db.exec(QStringLiteral("ATTACH DATABASE ':memory:' AS mem"), &err)) {
        if (error)
            *error = err;
        return false;
    }
    for (const TableDef &t : schema::all()) {
        if (t.isView() || t.schemaName() != QLatin1String("mem"))
            continue;
        if (!ensureTable(t, error))
            return false;
    }
    return true;
}

void Store::close()
{
    m_readOnly = false;
    m_areas.clear();
    m_systemSettings.reload();
    m_db.close();
}

WorkArea &Store::area(const QString &table)
{
    WorkArea *wa = findArea(table);
    if (!wa) {
        qCritical("no table named %s", qPrintable(table));
        throw UnknownTableError(table);
    }
    return *wa;
}

WorkArea *Store::findArea(const QString &table)
{
    const QString key = table.toLower();
    auto it = m_areas.find(key);
    if (it != m_areas.end())
        return it.value().get();
    const TableDef *def = schema::find(table);
    if (!def)
        return nullptr;
    auto wa = std::make_shared<WorkArea>(m_db, *def, m_settings);
    if (def->name == QLatin1String("poem"))
        wa->setCharIndex(charindex::present(m_db));
    m_areas.insert(key, wa);
    return wa.get();
}

bool Store::hasArea(const QString &table) const { return m_areas.contains(table.toLower()); }

}  // namespace qinvera::store
