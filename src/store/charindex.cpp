#include "store/charindex.h"
#include "store/fields.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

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

// The in-memory part of an FTS5 index is written out as a segment whenever
// it holds this many bytes (1 MiB by default).  A build writes 32 MiB
// segments: the full corpus makes a few, merged once at the end, in about
// the time one segment of the whole took, with some 90 MiB less held at the
// import's peak.
const char *kBuildHashSize = "33554432";
const char *kDefaultHashSize = "1048576";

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
    // (A setting this SQLite does not know only costs the merge.)
    if (!db.exec(QStringLiteral("INSERT INTO poem_ci(poem_ci, rank) VALUES ('automerge', 0)"), error))
        return false;
    (void)db.exec(QStringLiteral("INSERT INTO poem_ci(poem_ci, rank) VALUES ('hashsize', %1)")
                      .arg(QLatin1String(kBuildHashSize)));
    if (!db.exec(QStringLiteral("INSERT INTO poem_ci(poem_ci) VALUES ('rebuild')"), error) ||
        !db.exec(QStringLiteral("INSERT INTO poem_ci(poem_ci) VALUES ('optimize')"), error))
        return false;
    (void)db.exec(QStringLiteral("INSERT INTO poem_ci(poem_ci, rank) VALUES ('hashsize', %1)")
                      .arg(QLatin1String(kDefaultHashSize)));
    if (!db.exec(QStringLiteral("INSERT INTO poem_ci(poem_ci, rank) VALUES ('automerge', 4)"), error) ||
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

bool resumeAppended(Database &db, qint64 lastRowid, QString *error)
{
    db.clearCache();
    Transaction tx(db);
    if (!db.run(
            QStringLiteral("INSERT INTO main.poem_ci(rowid, 题目, 作者, 年代, 内容) SELECT rowid, 题目, 作者, 年代, "
                           "内容 FROM main.poem WHERE rowid > ? ORDER BY rowid"),
            {lastRowid}, error) ||
        !db.exec(QString::fromUtf8(kTriggers), error) ||
        !db.exec(QStringLiteral("DROP TABLE IF EXISTS main.%1").arg(QString::fromLatin1(kStaleTable)), error))
        return false;
    if (!tx.commit()) {
        if (error)
            *error = db.lastError().message;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- Builder

struct Builder::Work {
    // In the system's temporary folder; after a kill the folder stays there
    // under this name until a later bulk load clears it away.
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/qinvera-charindex-XXXXXX")};
    QString libraryPath;    // the file whose poems are read first (the library's own, or a backup)
    qint64 storedUpTo = 0;  // the highest rowid read from it
    qint64 dataVersion = 0;
    std::thread thread;
    std::mutex mx;
    std::condition_variable ready, room;
    struct Batch {
        std::vector<Row> rows;
        std::shared_ptr<const void> owner;
    };
    std::deque<Batch> queue;
    bool done = false;
    QString error;  // set by the thread

    QString scratchPath() const { return dir.filePath(QStringLiteral("poem_ci.db")); }
    void run();
};

namespace {

// The same table as the library's, without the poems behind it: the
// builder hands every text to it.
const char *kScratchTable = "CREATE VIRTUAL TABLE main.poem_ci USING fts5(题目, 作者, 年代, 内容, content='', "
                            "tokenize='qvchar')";
// The tables of the index, which install() copies.
const char *kShadowTables[] = {"poem_ci_data", "poem_ci_idx", "poem_ci_docsize"};

void bindView(sqlite3_stmt *st, int pos, QByteArrayView v)
{
    sqlite3_bind_text(st, pos, v.data() ? v.data() : "", int(v.size()), SQLITE_STATIC);
}

}  // namespace

void Builder::Work::run()
{
    Database scratch;
    sqlite3_stmt *insert = nullptr;
    auto fail = [&](const QString &what) {
        if (error.isEmpty())
            error = what.isEmpty() ? scratch.lastError().message : what;
    };
    // The scratch file is thrown away after a kill: no journal, no sync.
    if (!scratch.open(scratchPath()) || !scratch.exec(QStringLiteral("PRAGMA journal_mode=OFF")) ||
        !scratch.exec(QStringLiteral("PRAGMA synchronous=OFF")) ||
        !scratch.exec(QStringLiteral("PRAGMA cache_size=-8192")) || !scratch.exec(QString::fromUtf8(kScratchTable)) ||
        !scratch.exec(QStringLiteral("INSERT INTO poem_ci(poem_ci, rank) VALUES ('automerge', 0)")))
        fail(QString());
    if (error.isEmpty()) {
        (void)scratch.exec(QStringLiteral("INSERT INTO poem_ci(poem_ci, rank) VALUES ('hashsize', %1)")
                               .arg(QLatin1String(kBuildHashSize)));
        if (!scratch.exec(QStringLiteral("BEGIN")) ||
            sqlite3_prepare_v2(scratch.handle(),
                               "INSERT INTO poem_ci(rowid, 题目, 作者, 年代, 内容) VALUES (?, ?, ?, ?, ?)", -1, &insert,
                               nullptr) != SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errmsg(scratch.handle())));
    }
    auto index = [&](const Row &r) {
        sqlite3_bind_int64(insert, 1, r.rowid);
        bindView(insert, 2, r.title);
        bindView(insert, 3, r.author);
        bindView(insert, 4, r.era);
        bindView(insert, 5, r.content);
        const int rc = sqlite3_step(insert);
        sqlite3_reset(insert);
        if (rc != SQLITE_DONE)
            fail(QString::fromUtf8(sqlite3_errmsg(scratch.handle())));
    };
    // The poems stored before the build, read in the state the load leaves
    // them in (it only appends).
    if (error.isEmpty() && storedUpTo > 0) {
        Database library;
        if (!library.openReadOnly(libraryPath))
            fail(library.lastError().message);
        Statement read =
            library.prepare(QStringLiteral("SELECT rowid, 题目, 作者, 年代, 内容 FROM main.poem WHERE rowid <= ? "
                                           "ORDER BY rowid"),
                            nullptr, false);
        read.bindAll({storedUpTo});
        const auto rows = read.forEachRow([&] {
            if (!error.isEmpty())
                return false;
            Row r;
            int n = 0;
            r.rowid = read.int64(0);
            const char *t = read.rawText(1, &n);
            r.title = QByteArrayView(t, n);
            t = read.rawText(2, &n);
            r.author = QByteArrayView(t, n);
            t = read.rawText(3, &n);
            r.era = QByteArrayView(t, n);
            t = read.rawText(4, &n);
            r.content = QByteArrayView(t, n);
            index(r);
            return true;
        });
        if (rows.failed())
            fail(rows.message());
    }
    for (;;) {
        Batch b;
        {
            std::unique_lock lk(mx);
            ready.wait(lk, [&] { return done || !queue.empty(); });
            if (queue.empty())
                break;
            b = std::move(queue.front());
            queue.pop_front();
        }
        room.notify_one();
        if (error.isEmpty())
            for (const Row &r : b.rows)
                index(r);
    }
    sqlite3_finalize(insert);
    // The in-memory part goes out as a segment at the commit; a library of
    // more than one segment has them merged into one.
    if (error.isEmpty() && !scratch.exec(QStringLiteral("COMMIT")))
        fail(QString());
    if (error.isEmpty() &&
        scratch.scalar(QStringLiteral("SELECT count(DISTINCT segid) FROM poem_ci_idx")).toLongLong() > 1 &&
        !scratch.exec(QStringLiteral("INSERT INTO poem_ci(poem_ci) VALUES ('optimize')")))
        fail(QString());
    scratch.close();
}

Builder::Builder(Database &db) : m_db(db) {}

Builder::~Builder()
{
    if (m_work && m_work->thread.joinable()) {
        finish();
        m_work->thread.join();
    }
}

// Scratch folders a killed import left behind.  A build lasts minutes, so
// one untouched for six hours belongs to no running import.
static void removeLeftScratch()
{
    const QDir temp(QDir::tempPath());
    const QDateTime before = QDateTime::currentDateTime().addSecs(-6 * 3600);
    for (const QFileInfo &f :
         temp.entryInfoList({QStringLiteral("qinvera-charindex-*")}, QDir::Dirs | QDir::NoDotAndDotDot))
        if (f.lastModified() < before)
            QDir(f.absoluteFilePath()).removeRecursively();
}

bool Builder::start(QString *error)
{
    QString e;
    const QVariant upTo = m_db.scalar(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM main.poem"), {}, &e);
    if (!e.isEmpty() || !upTo.isValid()) {
        if (error)
            *error = e.isEmpty() ? m_db.lastError().message : e;
        return false;
    }
    return startReading(m_db.path(), upTo.toLongLong(), error);
}

bool Builder::startFrom(const QString &poemFile, QString *error)
{
    return startReading(poemFile, std::numeric_limits<qint64>::max(), error);
}

bool Builder::startReading(const QString &path, qint64 upTo, QString *error)
{
    removeLeftScratch();
    m_work = std::make_unique<Work>();
    QString e;
    if (!m_work->dir.isValid())
        e = QStringLiteral("无法建立临时目录：%1").arg(m_work->dir.errorString());
    const QVariant version = m_db.scalar(QStringLiteral("PRAGMA main.data_version"), {}, &e);
    if (!e.isEmpty() || !version.isValid()) {
        if (error)
            *error = e.isEmpty() ? m_db.lastError().message : e;
        m_work.reset();
        return false;
    }
    m_work->libraryPath = path;
    m_work->storedUpTo = upTo;
    m_work->dataVersion = version.toLongLong();
    m_work->thread = std::thread([w = m_work.get()] { w->run(); });
    return true;
}

void Builder::add(std::vector<Row> rows, std::shared_ptr<const void> owner)
{
    if (!m_work)
        return;
    {
        // The writer waits while the builder is this many files behind: the
        // texts waiting for it stay a few megabytes, not the library.
        constexpr size_t kMaxWaiting = 8;
        std::unique_lock lk(m_work->mx);
        m_work->room.wait(lk, [&] { return m_work->queue.size() < kMaxWaiting; });
        m_work->queue.push_back({std::move(rows), std::move(owner)});
    }
    m_work->ready.notify_one();
}

void Builder::finish()
{
    if (!m_work)
        return;
    {
        std::lock_guard lk(m_work->mx);
        m_work->done = true;
    }
    m_work->ready.notify_all();
}

bool Builder::install(QString *error)
{
    if (!m_work)
        return false;
    finish();
    m_work->thread.join();
    auto failed = [&](const QString &e) {
        if (error)
            *error = e;
        m_work.reset();
        return false;
    };
    if (!m_work->error.isEmpty())
        return failed(m_work->error);
    // Another program's write since the start (a poem changed while the
    // triggers were off) is not in the scratch index.
    if (m_db.scalar(QStringLiteral("PRAGMA main.data_version")).toLongLong() != m_work->dataVersion)
        return failed(QStringLiteral("导入期间诗库被另一程序改动"));
    QString e;
    m_db.clearCache();
    if (!m_db.run(QStringLiteral("ATTACH DATABASE ? AS qv_ci_build"), {m_work->scratchPath()}, &e))
        return failed(e);
    bool ok = true;
    {
        Transaction tx(m_db, QStringLiteral("poem"));
        // The table is made anew: FTS5 keeps what it read of an index for
        // as long as no other connection writes, so this connection's table
        // would go on answering from the index it held before the copy.
        ok = (!m_db.tableExists(QStringLiteral("poem_ci")) ||
              m_db.exec(QStringLiteral("DROP TABLE main.poem_ci"), &e)) &&
             m_db.exec(QStringLiteral("CREATE VIRTUAL TABLE main.poem_ci USING fts5(题目, 作者, 年代, 内容, "
                                      "content='poem', content_rowid='rowid', tokenize='qvchar')"),
                       &e);
        for (const char *t : kShadowTables) {
            const QString name = QString::fromLatin1(t);
            ok = ok && m_db.exec(QStringLiteral("DELETE FROM main.%1").arg(name), &e) &&
                 m_db.exec(QStringLiteral("INSERT INTO main.%1 SELECT * FROM qv_ci_build.%1").arg(name), &e);
        }
        ok = ok && m_db.exec(QString::fromUtf8(kTriggers), &e) &&
             m_db.exec(QStringLiteral("DROP TABLE IF EXISTS main.%1").arg(QString::fromLatin1(kStaleTable)), &e);
        if (ok && !tx.commit()) {
            ok = false;
            e = m_db.lastError().message;
        }
    }
    m_db.clearCache();
    (void)m_db.exec(QStringLiteral("DETACH DATABASE qv_ci_build"));
    if (!ok)
        return failed(e);
    m_work.reset();
    return true;
}

QString phrase(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

}  // namespace qinvera::store::charindex
