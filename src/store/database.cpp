/*
 * Runs SQL on one SQLite connection and turns SQLite's result codes into DbError values that
 * callers can test or show. The connection must be opened first; prepare() then hands out a
 * Statement that owns its sqlite3_stmt until the destructor gives it back through release(), to
 * the cache or to be finalized. A Statement must therefore not outlive its Database. A failed step
 * is recorded both in the Statement and in the connection's m_error. begin(), commit() and
 * rollback() share m_depth, which decides between a real transaction and a numbered savepoint, so
 * the calls must be paired.
 */
#include "store/database.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <QDateTime>
#include <sqlite3.h>
#include <unistd.h>

#include "store/charindex.h"
#include "store/gbk.h"

namespace qinvera::store {

namespace {
// SQLite keeps no memory statistics (the program never asks for them):
// with them every allocation takes one global lock, which readers on
// several threads would queue for.  Set before the first connection opens.
const bool kNoMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
}  // namespace

QString quoteIdent(const QString &name)
{
    QString q = name;
    // Doubling an inner quote keeps it part of the name: a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString DbError::userMessage() const
{
    if (!isError())
        return QString();
    QString what;
    // Extended codes are masked to their low byte first, so 517 (SQLITE_BUSY_SNAPSHOT) lands on 5,
    // SQLITE_BUSY.
    switch (primaryCode()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        what = QStringLiteral("数据库正被另一个程序占用，请稍后再试");
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        what = QStringLiteral("数据库文件已损坏，请从备份恢复");
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        what = QStringLiteral("无法读写数据库文件，请检查文件的权限");
        break;
    case SQLITE_FULL:
        what = QStringLiteral("磁盘已满，数据库无法写入");
        break;
    case SQLITE_IOERR:
        what = QStringLiteral("读写数据库文件时出错");
        break;
    default:
        what = QStringLiteral("数据库出错");
        break;
    }
    return message.isEmpty() ? what + QStringLiteral("。") : QStringLiteral("%1（%2）。").arg(what, message);
}

QString DbError::reason() const
{
    // These cases repeat the ones userMessage() has a specific sentence for; a code added there
    // needs adding here too, or callers get SQLite's bare text. Without an error the default
    // branch answers the empty message.
    switch (primaryCode()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_FULL:
    case SQLITE_IOERR:
        return userMessage();
    default:
        return message;
    }
}

// ---------------------------------------------------------------- Statement

Statement::Statement(Statement &&o) noexcept
    : m_stmt(o.m_stmt), m_db(o.m_db), m_cached(o.m_cached), m_key(std::move(o.m_key)), m_error(std::move(o.m_error))
{
    // Ownership has moved: with a null m_stmt the destructor of the source releases nothing, so
    // the handle is not given back twice.
    o.m_stmt = nullptr;
}

Statement &Statement::operator=(Statement &&o) noexcept
{
    if (this != &o) {
        // The statement held so far goes back to its own Database before its handle is
        // overwritten; otherwise its cache slot would stay checked out and the handle would leak.
        if (m_stmt && m_db)
            m_db->release(m_stmt, m_cached, m_key);
        m_stmt = o.m_stmt;
        m_db = o.m_db;
        m_cached = o.m_cached;
        m_key = std::move(o.m_key);
        m_error = std::move(o.m_error);
        o.m_stmt = nullptr;
    }
    return *this;
}

Statement::~Statement()
{
    if (m_stmt && m_db)
        m_db->release(m_stmt, m_cached, m_key);
}

void Statement::bindAll(const QVariantList &params)
{
    // List index 0 goes to SQL position 1. Positions beyond the end of a shorter list keep what
    // they held, which is NULL on a fresh or reset statement.
    for (int i = 0; i < params.size(); ++i)
        bind(i + 1, params[i]);
}

void Statement::bind(int pos, const QVariant &v)
{
    if (!m_stmt)
        return;
    // Under Qt 6 a QVariant holding a null QString does not count as null, so it goes on to the
    // default branch and binds an empty text, not NULL.
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(m_stmt, pos);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(m_stmt, pos, v.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        sqlite3_bind_int64(m_stmt, pos, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(m_stmt, pos, v.toDouble());
        break;
    case QMetaType::QDateTime: {
        // The largest unit comes first and each is zero-padded, so comparing the stored texts also
        // compares the times. Milliseconds and the time zone are not kept.
        const QByteArray b = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once; b is gone at the end of this case,
        // long before the statement is stepped.
        sqlite3_bind_text(m_stmt, pos, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(m_stmt, pos, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray b = v.toString().toUtf8();
        sqlite3_bind_text(m_stmt, pos, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// A false answer means either the end or an error, and only m_error tells them apart. SQLite
// restarts a finished statement on the next step, so stepping on after the end would run the query
// again.
bool Statement::step()
{
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        // The text belongs to the connection's latest call, so it is fetched before anything else
        // runs on it.
        m_error = {.code = rc, .message = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt)))};
        if (m_db)
            m_db->m_error = m_error;
    }
    return false;
}

ReadResult Statement::notPrepared() const
{
    // A failed prepare() left its own error here. A Statement that never came from prepare() has
    // none and gets SQLITE_MISUSE, so that using it cannot look like an empty answer.
    if (m_error.isError())
        return ReadResult(m_error);
    return ReadResult(DbError{.code = SQLITE_MISUSE, .message = QStringLiteral("statement not prepared")});
}

ReadResult Statement::readRow(bool &found)
{
    found = false;
    if (!m_stmt)
        return notPrepared();
    found = step();
    // m_error stays empty after a row and after a clean end, so a missing row is a success with
    // found false.
    return ReadResult(m_error);
}

ReadResult Statement::execute()
{
    if (!m_stmt)
        return notPrepared();
    while (step()) {
    }
    return ReadResult(m_error);
}

void Statement::reset()
{
    if (m_stmt) {
        // The return value only repeats the error of the last step. Bindings are cleared as well,
        // so every parameter has to be bound again before the next run.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    m_error = DbError();
}

int Statement::columnCount() const { return m_stmt ? sqlite3_column_count(m_stmt) : 0; }
QString Statement::columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(m_stmt, i)); }
// Ask for the type before text() or another converting read of the same column: SQLite leaves the
// type undefined after a conversion.
bool Statement::isNull(int i) const { return sqlite3_column_type(m_stmt, i) == SQLITE_NULL; }
// SQL NULL reads as 0 here and in real(); use isNull() where the difference matters.
qint64 Statement::int64(int i) const { return sqlite3_column_int64(m_stmt, i); }
double Statement::real(int i) const { return sqlite3_column_double(m_stmt, i); }

QString Statement::text(int i) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
    // SQL NULL becomes a null QString, while a stored empty text comes back as an empty one that
    // is not null.
    if (!p)
        return QString();
    // The byte count is asked after the text, so it is the UTF-8 length; passing it keeps text
    // that follows an embedded zero byte.
    return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, i));
}

int Statement::columnType(int i) const { return sqlite3_column_type(m_stmt, i); }

// The pointer belongs to SQLite and lasts only until the next step, reset or type conversion of
// the column. For SQL NULL it is null with 0 bytes.
const char *Statement::rawText(int i, int *bytes) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
    *bytes = sqlite3_column_bytes(m_stmt, i);
    return p;
}

void Statement::bindText(int pos, const char *utf8, int bytes)
{
    if (m_stmt)
        sqlite3_bind_text(m_stmt, pos, utf8, bytes, SQLITE_TRANSIENT);
}

QVariant Statement::value(int i) const
{
    // The type of the stored value decides, not the declared type of the column, so one column may
    // give different QVariant types from row to row.
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, i)), sqlite3_column_bytes(m_stmt, i)));
    default:
        return QVariant(text(i));
    }
}

// ----------------------------------------------------------------- Database

Database::Database() = default;

Database::~Database() { close(); }

bool Database::open(const QString &path, QString *error)
{
    return openWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
}

QString Database::readOnlyUri(const QString &path)
{
    // Encoding keeps characters such as ? and # in a file name from ending the path part of the
    // URI: a?b becomes a%3Fb. Slashes stay as they are.
    const QString uri = QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
    const QFileInfo wal(path + QStringLiteral("-wal"));
    // The folder is tested, not the file, because SQLite would have to create the -shm file in it.
    const bool folderWritable = ::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK) == 0;
    // A -shm left beside the file serves a reader even when it cannot be
    // written; without one, and without pages in a -wal, nothing but the
    // file holds the library.
    if (!folderWritable && !QFileInfo::exists(path + QStringLiteral("-shm")) && (!wal.exists() || wal.size() == 0))
        return uri + QStringLiteral("?immutable=1");
    return uri + QStringLiteral("?mode=ro");
}

QString Database::unreadableLog(const QString &path)
{
    const QFileInfo wal(path + QStringLiteral("-wal"));
    const bool folderWritable = ::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK) == 0;
    // The text is given only when all four hold: folder not writable, no -shm, a -wal present and
    // not empty. In that case readOnlyUri() answers mode=ro, and the open cannot build the index
    // it needs.
    if (folderWritable || QFileInfo::exists(path + QStringLiteral("-shm")) || !wal.exists() || wal.size() == 0)
        return {};
    return QStringLiteral("数据库“%1”旁边有还没写回的日志“%2”，而它的索引文件（-shm）不在、所在的文件夹又不能写入，"
                          "所以读不出。请在能写入的主目录里启动一次程序或运行 qinvera-admin verify，把日志写回数据库。")
        .arg(path, wal.fileName());
}

bool Database::openReadOnly(const QString &path, QString *error)
{
    // Read-only through the file's URI, not the connection's flags: the
    // scratch tables attached in memory stay writable.
    const bool ok = openWith(readOnlyUri(path), SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, error);
    // openWith() stored the URI it was given; path() should answer the plain file path.
    if (ok)
        m_path = path;
    return ok;
}

bool Database::openWith(const QString &path, int flags, QString *error)
{
    close();
    sqlite3 *db = nullptr;
    const QByteArray p = path.toUtf8();
    const int rc = sqlite3_open_v2(p.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails. Its message must be read
        // before the close below, which also accepts null.
        m_error = {.code = rc, .message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))};
        if (error)
            *error = QStringLiteral("无法打开数据库“%1”：%2").arg(path, m_error.message);
        sqlite3_close(db);
        return false;
    }
    // Set before the tuning below, since exec() refuses to run while m_db is null.
    m_db = db;
    m_path = path;
    m_error = DbError();
    sqlite3_busy_timeout(m_db, m_busyTimeout);
    // Collations and tokenizers belong to a connection and are not stored in the file, so each
    // open registers them anew.
    gbk::registerCollation(m_db);
    charindex::registerTokenizer(m_db);
    // The tuning below is a wish, not a need: a file that another program
    // holds (or a damaged one) still opens, and its first read reports why
    // it cannot be read.
    if (path != QLatin1String(":memory:") && !(flags & SQLITE_OPEN_URI)) {
        (void)exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        (void)exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    }
    (void)exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
    (void)exec(QStringLiteral("PRAGMA cache_size=-65536"));
    return true;
}

void Database::setBusyTimeout(int milliseconds)
{
    m_busyTimeout = milliseconds;
    if (m_db)
        sqlite3_busy_timeout(m_db, m_busyTimeout);
}

void Database::close()
{
    if (!m_db)
        return;
    // Cached statements are finalized while the connection exists. Those still checked out keep it
    // alive inside SQLite, as sqlite3_close_v2 allows, until release() finalizes them.
    clearCache();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_depth = 0;
    // The next open may be of another file, where this table need not exist.
    m_lockTable.clear();
}

void Database::clearCache()
{
    // Slots of checked-out statements hold null, which sqlite3_finalize ignores. With their slot
    // gone, those statements are finalized on release.
    for (sqlite3_stmt *s : std::as_const(m_cache))
        sqlite3_finalize(s);
    m_cache.clear();
}

bool Database::exec(const QString &sql, QString *error)
{
    if (!m_db)
        return false;
    char *msg = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        m_error = {.code = rc, .message = QString::fromUtf8(msg ? msg : sqlite3_errstr(rc))};
        if (error)
            *error = m_error.message;
        // The message was allocated by SQLite and must be freed by it; null is accepted.
        sqlite3_free(msg);
        return false;
    }
    return true;
}

Statement Database::prepare(const QString &sql, QString *error, bool cached)
{
    if (!m_db) {
        Statement closed;
        closed.m_error = {.code = SQLITE_MISUSE, .message = QStringLiteral("database not open")};
        if (error)
            *error = closed.m_error.message;
        return closed;
    }
    if (cached) {
        auto it = m_cache.find(sql);
        if (it != m_cache.end() && it.value()) {
            sqlite3_stmt *s = it.value();
            // The null marks the slot as in use. A second prepare() of the same SQL meanwhile
            // compiles its own statement, so two users never share one cursor or its bindings.
            it.value() = nullptr;  // checked out
            return Statement(s, this, true, sql);
        }
    }
    sqlite3_stmt *s = nullptr;
    const QByteArray b = sql.toUtf8();
    const int rc =
        sqlite3_prepare_v3(m_db, b.constData(), int(b.size()), cached ? SQLITE_PREPARE_PERSISTENT : 0, &s, nullptr);
    if (rc != SQLITE_OK) {
        // Must run before any further SQLite call replaces the connection's message.
        noteError(rc);
        if (error)
            *error = m_error.message;
        sqlite3_finalize(s);
        Statement failed;
        failed.m_error = m_error;
        return failed;
    }
    if (cached && !m_cache.contains(sql))
        m_cache.insert(sql, nullptr);  // slot reserved, filled on release
    return Statement(s, this, cached, sql);
}

void Database::noteError(int rc)
{
    m_error = {.code = rc, .message = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc))};
}

void Database::release(sqlite3_stmt *s, bool cached, const QString &key)
{
    if (!s)
        return;
    if (cached && m_db) {
        auto it = m_cache.find(key);
        // Only an empty slot takes the statement back. When two statements of one SQL text were
        // out, the first returned is kept and the second is finalized below.
        if (it != m_cache.end() && it.value() == nullptr) {
            // A cached statement that was not reset could keep its read lock, and old bindings
            // would leak into the next use.
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            it.value() = s;
            return;
        }
    }
    sqlite3_finalize(s);
}

bool Database::run(const QString &sql, const QVariantList &params, QString *error)
{
    QString err;
    Statement st = prepare(sql, &err);
    if (!st.isValid()) {
        if (error)
            *error = err;
        return false;
    }
    st.bindAll(params);
    const ReadResult r = st.execute();
    if (r.failed()) {
        if (error)
            *error = r.message();
        return false;
    }
    return true;
}

QVariant Database::scalar(const QString &sql, const QVariantList &params, QString *error)
{
    QString err;
    Statement st = prepare(sql, &err);
    if (!st.isValid()) {
        if (error)
            *error = err;
        return QVariant();
    }
    st.bindAll(params);
    bool found = false;
    const ReadResult r = st.readRow(found);
    // A row whose first column is NULL also gives an invalid QVariant: max() over an empty table
    // looks the same as no row.
    if (found)
        return st.value(0);
    if (error && r.failed())
        *error = r.message();
    return QVariant();
}

qint64 Database::lastInsertRowId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }
int Database::changes() const { return m_db ? sqlite3_changes(m_db) : 0; }

bool Database::begin()
{
    if (m_depth == 0) {
        // The write lock of the main file, taken at once (waiting as BEGIN
        // IMMEDIATE would), and of the attached files only as they are
        // written: BEGIN IMMEDIATE takes every attached file (the exchange
        // files, a backup being read), and a commit that holds two or more
        // of them goes through a super-journal (诗词.db-mj…) that a kill
        // leaves behind for good.
        if (m_lockTable.isEmpty())
            m_lockTable = scalar(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND "
                                                "name NOT LIKE 'sqlite_%' AND sql NOT LIKE 'CREATE VIRTUAL%' "
                                                "ORDER BY rowid LIMIT 1"))
                              .toString();
        if (!m_lockTable.isEmpty()) {
            if (beginMain(m_lockTable))
                return true;
            // When the lock is held elsewhere, the fallback would wait the whole timeout again for
            // the same lock, so the refusal is passed on.
            const int code = m_error.primaryCode();
            if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
                return false;
            m_lockTable.clear();  // a table without rowid, or gone: BEGIN IMMEDIATE below
        }
    }
    bool ok;
    if (m_depth == 0)
        ok = exec(QStringLiteral("BEGIN IMMEDIATE"));
    else
        ok = exec(QStringLiteral("SAVEPOINT sp%1").arg(m_depth));
    // The savepoint takes its number from the depth before the increase: at depth 1 it is sp1 and
    // the depth becomes 2.
    if (ok)
        ++m_depth;
    return ok;
}

ReadTransaction::ReadTransaction(Database &db) : m_db(db)
{
    // The autocommit test also sees a BEGIN that m_depth does not count, such as that of an outer
    // ReadTransaction, so only the outermost one commits. m_depth is not raised here either: a
    // begin() inside would issue a second BEGIN, which SQLite refuses.
    m_active = db.handle() && db.transactionDepth() == 0 && sqlite3_get_autocommit(db.handle()) &&
               db.exec(QStringLiteral("BEGIN"));
}

ReadTransaction::~ReadTransaction()
{
    // Only read: the end of the snapshot cannot lose anything.
    if (m_active && !sqlite3_get_autocommit(m_db.handle()))
        (void)m_db.exec(QStringLiteral("COMMIT"));
}

bool Database::beginMain(const QString &table)
{
    // Already inside a transaction: this becomes a savepoint and `table` is not used.
    if (m_depth > 0)
        return begin();
    // A deferred transaction made a write transaction on main by a first
    // statement that writes and changes nothing: the lock is taken at once
    // (waiting as BEGIN IMMEDIATE would), but on this file only.
    if (!exec(QStringLiteral("BEGIN")))
        return false;
    if (!exec(QStringLiteral("UPDATE main.%1 SET rowid = rowid WHERE 0").arg(quoteIdent(table)))) {
        // ROLLBACK may overwrite m_error, but begin() reads the code to tell a held lock from an
        // unsuitable table.
        const DbError refused = m_error;
        (void)exec(QStringLiteral("ROLLBACK"));
        m_error = refused;
        return false;
    }
    ++m_depth;
    return true;
}

bool Database::commit()
{
    if (m_depth <= 0)
        return false;
    // Lowered first so the number matches the one begin() used: from depth 2 to 1 releases sp1,
    // from 1 to 0 ends the real transaction. Work released this way can still be undone by the
    // outer rollback.
    --m_depth;
    if (m_depth == 0)
        return exec(QStringLiteral("COMMIT"));
    return exec(QStringLiteral("RELEASE sp%1").arg(m_depth));
}

bool Database::rollback()
{
    if (m_depth <= 0)
        return false;
    --m_depth;
    if (m_depth == 0)
        return exec(QStringLiteral("ROLLBACK"));
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE has to remove it.
    // The one argument fills both places.
    return exec(QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(m_depth));
}

bool Database::tableExists(const QString &name, const QString &schema)
{
    // Views count too. The schema name cannot be a bound parameter and is quoted instead. A failed
    // query gives an invalid QVariant, thus 0 and false; lastError() tells that from a missing
    // table.
    return scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type IN ('table','view') AND name=?")
                      .arg(quoteIdent(schema)),
                  {name})
               .toLongLong() > 0;
}

bool Database::indexExists(const QString &name, const QString &schema)
{
    return scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type='index' AND name=?")
                      .arg(quoteIdent(schema)),
                  {name})
               .toLongLong() > 0;
}

}  // namespace qinvera::store
