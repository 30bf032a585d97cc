#pragma once
// A thin owner of one SQLite connection: statements with QVariant binding,
// a cache of prepared statements, transactions that nest (savepoints), and
// the GBK collation registered on open.  The connection keeps the last error
// SQLite reported (its result code and text), so that a caller can tell a
// refused read (a locked or damaged file) from an empty answer.
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <type_traits>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace qinvera::store {

class Database;

// An error SQLite reported: its result code (SQLITE_BUSY, SQLITE_CORRUPT, …;
// SQLITE_OK when there was none) and its own text.
struct DbError {
    int code = 0;
    QString message;

    bool isError() const { return code != 0; }
    // The primary result code (SQLITE_BUSY for SQLITE_BUSY_SNAPSHOT …).
    int primaryCode() const { return code & 0xff; }
    // A sentence for the user: what went wrong in words a reader of the
    // library understands, with SQLite's text at the end.
    QString userMessage() const;
    // The reason to pass on: userMessage() for the errors a user can act on
    // (busy, damaged, read-only, full disk, I/O), SQLite's own text for the
    // rest (a refused statement says what it refused).
    QString reason() const;
};

// How a read ended: cleanly (every row seen, or the reader stopped on its
// own) or with the error SQLite reported part way.  The type is
// [[nodiscard]]: a row loop cannot forget to ask, and a read that failed
// reaches the user as its reason, never as an empty or partial answer.
class [[nodiscard]] ReadResult {
public:
    ReadResult() = default;
    explicit ReadResult(DbError error) : m_error(std::move(error)) {}
    bool ok() const { return !m_error.isError(); }
    bool failed() const { return m_error.isError(); }
    const DbError &error() const { return m_error; }
    // SQLite's own text (empty when the read ended cleanly).
    QString message() const { return m_error.message; }
    // The reason in words for the user (see DbError::userMessage).
    QString userMessage() const { return m_error.userMessage(); }

private:
    DbError m_error;
};

// True when the read ended cleanly; otherwise puts its reason, in words for
// the user, into *error (when given) and answers false.
inline bool readOk(const ReadResult &result, QString *error = nullptr)
{
    if (result.ok())
        return true;
    if (error)
        *error = result.userMessage();
    return false;
}

// A prepared statement.  Rows are read only through forEachRow() (every row)
// and readRow() (one row), which answer how the read ended; a statement that
// writes runs with execute().  The raw step is private, so no loop in the
// program can read rows without being told of a failed read
// (scripts/check-row-reads keeps the raw SQLite step out of src/ too).
class Statement {
public:
    Statement() = default;
    Statement(Statement &&o) noexcept;
    Statement &operator=(Statement &&o) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement();

    bool isValid() const { return m_stmt != nullptr; }
    // Binds the parameters in order (1-based positions).  A null QVariant
    // binds NULL; bool binds 0/1; QDateTime binds "yyyy-MM-dd HH:mm:ss".
    void bindAll(const QVariantList &params);
    void bind(int pos, const QVariant &v);
    // Calls fn for every row; fn takes no arguments (it reads the columns of
    // this statement) and returns void, or bool where false stops the walk
    // (a clean end).  A statement that did not prepare fails at once.
    template <class Fn>
    [[nodiscard]] ReadResult forEachRow(Fn &&fn)
    {
        if (!m_stmt)
            return notPrepared();
        while (step()) {
            if constexpr (std::is_same_v<decltype(fn()), bool>) {
                if (!fn())
                    return ReadResult();
            } else {
                fn();
            }
        }
        return ReadResult(m_error);
    }
    // Reads the next row: `found` says whether there was one (the columns
    // then hold it).
    [[nodiscard]] ReadResult readRow(bool &found);
    // Runs a statement that writes (or whose rows are not wanted) to its end.
    [[nodiscard]] ReadResult execute();
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    bool isNull(int i) const;
    qint64 int64(int i) const;
    double real(int i) const;
    QString text(int i) const;
    QVariant value(int i) const;  // integer, real, text or null
    // Raw access without conversion: the SQLite type code (SQLITE_INTEGER,
    // SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL) and the UTF-8
    // bytes of a text column.
    int columnType(int i) const;
    const char *rawText(int i, int *bytes) const;
    // Binds UTF-8 bytes (copied).
    void bindText(int pos, const char *utf8, int bytes);

    QString error() const { return m_error.message; }
    const DbError &lastError() const { return m_error; }
    bool failed() const { return m_error.isError(); }

private:
    friend class Database;
    // Steps once: true while a row is available, false at the end and on an
    // error (m_error then holds it).  Private: see forEachRow().
    bool step();
    ReadResult notPrepared() const;
    Statement(sqlite3_stmt *s, Database *db, bool cached, const QString &key = QString())
        : m_stmt(s), m_db(db), m_cached(cached), m_key(key)
    {}
    sqlite3_stmt *m_stmt = nullptr;
    Database *m_db = nullptr;
    bool m_cached = false;
    QString m_key;  // the SQL text a cached statement is filed under
    DbError m_error;
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens (creating when missing) a database file, or ":memory:".  Sets the
    // WAL journal for files and registers the GBK collation.
    [[nodiscard]] bool open(const QString &path, QString *error = nullptr);
    // Opens an existing file for reading only: nothing is written to it or
    // to its journal, and the journal mode is left as it is.
    // In a folder that cannot be written (a read-only home) a WAL file
    // cannot make its -shm index; when no -wal with pages waits beside it,
    // every page is in the file itself and it is read as unchanging.
    [[nodiscard]] bool openReadOnly(const QString &path, QString *error = nullptr);
    // The URI that opens `path` for reading only, as openReadOnly() does.
    static QString readOnlyUri(const QString &path);
    // Why a reader cannot read `path` at all, in Chinese, when the reason
    // is a -wal with pages and no -shm in a folder that cannot be written;
    // empty otherwise.
    static QString unreadableLog(const QString &path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    sqlite3 *handle() const { return m_db; }
    // How long a statement waits for another connection's lock before it
    // is refused with SQLITE_BUSY: 5 seconds unless set; takes effect at once
    // and at every open.
    void setBusyTimeout(int milliseconds);

    // Runs one or more statements without parameters.
    [[nodiscard]] bool exec(const QString &sql, QString *error = nullptr);
    // Prepares a statement; cached statements are kept for the connection's
    // life and reset when the Statement object goes.  A statement that did
    // not prepare is not valid (isValid() false) and lastError() says why.
    [[nodiscard]] Statement prepare(const QString &sql, QString *error = nullptr, bool cached = true);
    // Runs a statement with parameters; answers false on error.
    [[nodiscard]] bool run(const QString &sql, const QVariantList &params = {}, QString *error = nullptr);
    // The first column of the first row (invalid QVariant when none, and on
    // an error: pass `error`, or compare lastError() before and after).
    QVariant scalar(const QString &sql, const QVariantList &params = {}, QString *error = nullptr);
    qint64 lastInsertRowId() const;
    int changes() const;
    // The last error any call on this connection ran into; kept until the
    // next error or clearError().
    const DbError &lastError() const { return m_error; }
    void clearError() { m_error = DbError(); }
    // Drops every cached statement (needed before a schema change of a table
    // whose statements are cached, and before closing).
    void clearCache();

    // Transactions nest: the outermost is BEGIN/COMMIT, inner ones are
    // savepoints.  Prefer the Transaction guard below.
    [[nodiscard]] bool begin();
    // The outermost transaction as a write transaction on the main file
    // alone (`table` is one of its tables).  BEGIN IMMEDIATE takes every
    // attached file (the exchange files) too, and a commit that holds more
    // than one file goes through a master journal: half a dozen fsyncs where
    // a write to the main file alone needs none.  For bulk writers that
    // write nothing else.
    [[nodiscard]] bool beginMain(const QString &table);
    [[nodiscard]] bool commit();
    bool rollback();
    int transactionDepth() const { return m_depth; }

    bool tableExists(const QString &name, const QString &schema = QStringLiteral("main"));
    bool indexExists(const QString &name, const QString &schema = QStringLiteral("main"));

private:
    friend class Statement;
    void release(sqlite3_stmt *s, bool cached, const QString &key);
    // Files the error SQLite just reported for a call that answered `rc`.
    void noteError(int rc);
    bool openWith(const QString &path, int flags, QString *error);
    sqlite3 *m_db = nullptr;
    DbError m_error;
    int m_busyTimeout = 5000;
    QString m_path;
    QHash<QString, sqlite3_stmt *> m_cache;
    int m_depth = 0;
    // A table of the main file whose write begins a transaction (see begin()).
    QString m_lockTable;
};

// Scoped transaction: rolls back unless commit() was called.
class Transaction {
public:
    explicit Transaction(Database &db) : m_db(db) { m_active = m_db.begin(); }
    // A write transaction on the main file alone (see Database::beginMain).
    Transaction(Database &db, const QString &mainTable) : m_db(db) { m_active = m_db.beginMain(mainTable); }
    ~Transaction()
    {
        if (m_active)
            m_db.rollback();
    }
    [[nodiscard]] bool commit()
    {
        if (!m_active)
            return false;
        m_active = false;
        return m_db.commit();
    }
    void rollback()
    {
        if (m_active)
            m_db.rollback();
        m_active = false;
    }

private:
    Database &m_db;
    bool m_active = false;
};

// Scoped read: the statements run inside it read one snapshot of the file
// and take its locks once, where each statement alone takes them anew.
// Writes nothing; within an open transaction it does nothing.
class ReadTransaction {
public:
    explicit ReadTransaction(Database &db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    Database &m_db;
    bool m_active = false;
};

// Double quotes an identifier for SQL text (identifiers only come from the
// schema, never from user input).
QString quoteIdent(const QString &name);

}  // namespace qinvera::store
