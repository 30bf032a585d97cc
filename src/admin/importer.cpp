#include "admin/importer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "admin/seed.h"
#include "store/charindex.h"
#include "store/fields.h"
#include "store/maintenance.h"
#include "store/namepinyin.h"
#include "store/pinyin.h"
#include "store/schema.h"
#include "store/store.h"
#include "store/verseindex.h"

namespace qinvera::admin {

// ------------------------------------------------------------ CorpusReader

struct CorpusReader::Work {
    QList<CorpusFile> files;
    ToneMap tones;
    QHash<char32_t, QChar> initials;
    bool haveInitials = false;
    std::vector<std::optional<PreparedFile>> results;
    std::mutex mx;
    std::condition_variable ready, room;
    std::atomic<int> nextFile{0};
    int taken = 0;  // files handed out
    int ahead = 0;
    bool stop = false;
    std::vector<std::thread> workers;
    std::thread profileThread;
    QHash<QString, QString> profiles;
    bool profilesJoined = false;

    void read()
    {
        T2S conv;
        const int total = int(files.size());
        for (;;) {
            const int i = nextFile.fetch_add(1);
            if (i >= total)
                return;
            {
                std::unique_lock lk(mx);
                room.wait(lk, [&] { return stop || i < taken + ahead; });
                if (stop)
                    return;
            }
            PreparedFile r;
            // at(): the list is shared with the caller's, and a non-const
            // [] on several threads at once would each copy it.
            r.file = readCorpusFile(files.at(i), conv, tones);
            r.poems.reserve(r.file.poems.size());
            for (const Poem &p : std::as_const(r.file.poems))
                r.poems << preparePoem(p, haveInitials ? &initials : nullptr);
            r.file.poems.clear();
            std::lock_guard lk(mx);
            results[i] = std::move(r);
            ready.notify_all();
        }
    }
};

CorpusReader::CorpusReader(const QList<CorpusFile> &files, const QString &corpusDir, const ToneMap &tones, int threads,
                           const QHash<char32_t, QChar> *initialsOutsideGb2312)
    : m_work(std::make_unique<Work>())
{
    {
        T2S conv;
        if (!conv.ok()) {
            m_error = conv.error();
            return;
        }
    }
    Work &w = *m_work;
    w.files = files;
    w.tones = tones;
    if (initialsOutsideGb2312) {
        w.initials = *initialsOutsideGb2312;
        w.haveInitials = true;
    }
    w.results.resize(files.size());
    int n = threads > 0 ? threads : int(std::thread::hardware_concurrency()) - 1;
    n = std::clamp(n, 1, 8);
    w.ahead = n * 2;
    w.profileThread = std::thread([&w, corpusDir] {
        T2S conv;
        w.profiles = readProfiles(corpusDir, conv);
    });
    for (int t = 0; t < n; ++t)
        w.workers.emplace_back([&w] { w.read(); });
}

CorpusReader::~CorpusReader()
{
    {
        std::lock_guard lk(m_work->mx);
        m_work->stop = true;
    }
    m_work->room.notify_all();
    for (auto &t : m_work->workers)
        t.join();
    if (m_work->profileThread.joinable())
        m_work->profileThread.join();
}

int CorpusReader::count() const { return int(m_work->files.size()); }

PreparedFile CorpusReader::take(int i)
{
    Work &w = *m_work;
    PreparedFile r;
    {
        std::unique_lock lk(w.mx);
        w.ready.wait(lk, [&] { return w.results[i].has_value(); });
        r = std::move(*w.results[i]);
        w.results[i].reset();
        w.taken = i + 1;
    }
    w.room.notify_all();
    return r;
}

const QHash<QString, QString> &CorpusReader::profiles()
{
    if (!m_work->profilesJoined && m_work->profileThread.joinable())
        m_work->profileThread.join();
    m_work->profilesJoined = true;
    return m_work->profiles;
}

// ------------------------------------------------------------------ import

namespace {

QString shortName(const QString &path, const QString &root)
{
    const QString rel = QDir(QFileInfo(root).absoluteFilePath()).relativeFilePath(QFileInfo(path).absoluteFilePath());
    return rel.startsWith(QLatin1String("..")) ? QFileInfo(path).fileName() : rel;
}

const store::TableDef &poemTable() { return *store::schema::find(QStringLiteral("poem")); }

bool isNumberTag(const store::TagDef &t) { return t.name == store::fields::number; }

// The tag on 编号 stays (or is made first) through a bulk write: every file's
// transaction reads the next number from it, which without it would read the
// whole table once a file.  Numbers only grow, so keeping it costs little.
bool ensureNumberTag(store::Store &store, QString *error)
{
    const store::TableDef &poem = poemTable();
    for (const store::TagDef &t : poem.tags)
        if (isNumberTag(t))
            for (const QString &sql :
                 store::schema::createIndexSql(poem, QStringLiteral("main"), QStringLiteral("poemcdx")))
                if (sql.contains(store::quoteIdent(store::schema::indexName(poem, t))) && !store.db().exec(sql, error))
                    return false;
    return true;
}

// The other tags of poemcdx go for a bulk write and are built once at the
// end (a sort each instead of a b-tree insert each for every poem); a kill
// in between leaves them missing, which the start-up check and reindex
// build.
bool dropPoemcdx(store::Store &store, QString *error)
{
    const store::TableDef &poem = poemTable();
    store.db().clearCache();
    for (const store::TagDef &t : poem.tags)
        if (!isNumberTag(t) && !store.db().exec(QStringLiteral("DROP INDEX IF EXISTS main.%1")
                                                    .arg(store::quoteIdent(store::schema::indexName(poem, t))),
                                                error))
            return false;
    return true;
}

// Readies a bulk write: the tags of poemcdx but the number's dropped, the
// character index marked out of date and, when it starts, the builder of
// its new version.
bool startBulkWrite(store::Store &store, std::optional<store::charindex::Builder> &builder, QString *error)
{
    store::Database &db = store.db();
    if (!dropPoemcdx(store, error) || !store::charindex::suspend(db, error)) {
        if (error && error->isEmpty())
            *error = db.lastError().message;
        return false;
    }
    builder.emplace(db);
    if (!builder->start())
        builder.reset();  // the index is rebuilt at the end instead
    return true;
}

// After a bulk write: the tags built again, and the character index's new
// version installed (after a write that went through) or else rebuilt from
// the poems.  False with the error when an index could not be built.
bool finishBulkWrite(store::Store &store, bool written, std::optional<store::charindex::Builder> &builder,
                     QString *error)
{
    // The tags are sorted while the index's thread finishes.
    bool indexed = store::buildPoemIndexes(store, error);
    QString buildError;
    const bool installed = written && builder && builder->install(&buildError);
    builder.reset();
    if (!installed)
        indexed = store::charindex::resume(store.db(), error) && indexed;
    return indexed;
}

// Counts the poems of a file that the reader refused, with the first few
// as examples.
void countRejected(const FileResult &r, const QString &name, ImportSummary &sum)
{
    for (const auto &rej : r.rejected) {
        ++sum.rejected;
        ++sum.rejectedBy[rej.second];
        if (sum.rejectedExamples.size() < 10)
            sum.rejectedExamples << QStringLiteral("%1：%2 — %3").arg(name, rej.first, rej.second);
    }
}

// Adds the poems of one file in one transaction; false with the error when
// it fails (the file is rolled back).  The transaction holds the main file
// only: the exchange files stay out of its commit.  The texts of the poems
// added go with their file to the index's thread, which also frees them;
// their names go to the pinyin index's.
bool writeFile(store::Database &db, LibraryWriter &writer, std::shared_ptr<PreparedFile> file,
               store::charindex::Builder *builder, QString *error, store::verseindex::Builder *lineBuilder,
               store::namepinyin::Builder &names)
{
    std::vector<store::namepinyin::Builder::Name> added;
    QStringList renamed;
    std::vector<store::verseindex::Builder::Row> lineRows;
    std::vector<store::charindex::Builder::Row> rows;
    if (builder)
        rows.reserve(file->poems.size());
    store::Transaction tx(db, QStringLiteral("poem"));
    bool ok = writer.startBatch(error);
    for (const PreparedPoem &p : std::as_const(file->poems)) {
        if (!ok)
            break;
        const qint64 completed = writer.authorsCompleted();
        const LibraryWriter::Result res = writer.add(p, error);
        if (res == LibraryWriter::Result::Failed)
            ok = false;
        else if (res == LibraryWriter::Result::Added && builder)
            rows.push_back({writer.lastRowId(), p.title, p.authorUtf8, p.era, p.content});
        if (res == LibraryWriter::Result::Duplicate && writer.authorsCompleted() > completed) {
            renamed << p.authorCutBefore;
            added.push_back({p.authorUtf8, p.title});
        }
        if (res != LibraryWriter::Result::Added)
            continue;
        if (lineBuilder)
            lineRows.push_back({writer.lastRowId(), p.content});
        added.push_back({p.authorUtf8, p.title});
    }
    if (ok && !tx.commit()) {
        ok = false;
        if (error)
            *error = db.lastError().message;
    }
    if (ok) {
        names.add(std::move(added));
        for (const QString &before : std::as_const(renamed))
            names.authorRenamed(before);
    }
    if (ok && lineBuilder)
        lineBuilder->add(std::move(lineRows), file);
    if (ok && builder)
        builder->add(std::move(rows), std::move(file));
    return ok;
}

}  // namespace

bool importCorpus(store::Store &store, const ImportOptions &o, ImportSummary *summary, QString *error)
{
    QElapsedTimer clock;
    clock.start();
    ImportSummary sum;
    const QList<CorpusFile> files = corpusFiles(o.corpusDir);
    if (files.isEmpty()) {
        if (error)
            *error = QStringLiteral("“%1”不是 chinese-poetry 诗词包的目录（找不到 dist/quantangshi）").arg(o.corpusDir);
        return false;
    }
    const QString dist = distDir(o.corpusDir);
    // A big batch builds the tags and the character index once instead of
    // keeping them current poem by poem; the choice follows the size of the
    // batch, not of the library.  The character index is marked out of date
    // until its new version commits, so a kill in between leaves a mark the
    // start-up check and reindex act on.
    qint64 batchBytes = 0;
    for (const CorpusFile &f : files)
        batchBytes += QFileInfo(f.path).size();
    const bool bulk = batchBytes >= o.bulkBytes;

    ToneMap tones;
    if (!loadTones(store, &tones, error))
        return false;
    // The poets' initials of characters outside GB2312 from the library's
    // own readings when it has them: the Han database would be
    // decompressed first (a fifth of a second) while the readers wait.
    QHash<char32_t, QChar> initials;
    if (!store::pinyin::initialsOutsideGb2312(store.db(), &initials, error))
        return false;
    CorpusReader reader(files, o.corpusDir, std::move(tones), o.threads, initials.isEmpty() ? nullptr : &initials);
    if (!reader.ok()) {
        if (error)
            *error = reader.error();
        return false;
    }
    store::Database &db = store.db();
    // The bulk import writes through the write-ahead log (readers go on
    // while it writes; its checkpoints are spaced below): a library the
    // system refused to switch to it is told, not written another way.
    if (const QString mode = db.scalar(QStringLiteral("PRAGMA main.journal_mode")).toString().toLower();
        mode != QLatin1String("wal")) {
        if (error)
            *error = QStringLiteral("诗词库未能使用 WAL 日志方式（现为“%1”），无法批量引入。"
                                    "主目录所在的磁盘可能不支持它（如网络盘），请把主目录放到本机磁盘上。")
                         .arg(mode.isEmpty() ? db.lastError().userMessage() : mode);
        return false;
    }
    if (!ensureNumberTag(store, error))
        return false;
    LibraryWriter writer(store);
    if (!writer.begin(error))
        return false;
    // Into a library with no poems the names added are all its names.
    const bool emptyBefore =
        db.scalar(QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM main.poem WHERE _del = 0)")).toBool();
    std::optional<store::charindex::Builder> builder;
    if (bulk && !startBulkWrite(store, builder, error))
        return false;
    // A small batch keeps the tags current as it goes, but its poems join
    // the character index in one pass at the end: kept current poem by
    // poem, the index writes a segment at every file's commit and merges
    // them as it goes.  An index that was not current is left to reindex.
    // (Another program's write meanwhile, which the index would miss, has
    // it rebuilt whole.)
    std::optional<qint64> appendAfter;
    qint64 dataVersion = 0;
    if (!bulk && store::charindex::present(db)) {
        const QVariant last = db.scalar(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM main.poem"));
        if (last.isValid() && store::charindex::suspend(db)) {
            appendAfter = last.toLongLong();
            dataVersion = db.scalar(QStringLiteral("PRAGMA main.data_version")).toLongLong();
        }
    }
    // The line index of a bulk write grows on a thread of its own too.
    std::optional<store::verseindex::Builder> lineBuilder;
    if (bulk && store::verseindex::suspend(db, error)) {
        lineBuilder.emplace();
        lineBuilder->start();
    }
    // The write-ahead log is copied into the file every 1,000 pages by
    // default, with two fsyncs each time: a bulk write copies every 64 MiB.
    const QVariant checkpointPages = db.scalar(QStringLiteral("PRAGMA wal_autocheckpoint"));
    if (bulk)
        (void)db.exec(QStringLiteral("PRAGMA wal_autocheckpoint=16384"));
    writer.setProfiles(&reader.profiles());

    store::namepinyin::Builder names(db);
    bool ok = true;
    qint64 committedAdded = 0, committedAuthors = 0, committedPrinted = 0;
    const int total = reader.count();
    for (int i = 0; i < total && ok; ++i) {
        auto pr = std::make_shared<PreparedFile>(reader.take(i));
        const FileResult &r = pr->file;
        const QString name = shortName(files[i].path, dist);
        if (!r.error.isEmpty()) {
            ++sum.files;
            ++sum.badFiles;
            sum.fileErrors << QStringLiteral("%1：%2").arg(name, r.error);
        } else {
            countRejected(r, name, sum);
            ok = writeFile(db, writer, std::move(pr), builder ? &*builder : nullptr, error,
                           lineBuilder ? &*lineBuilder : nullptr, names);
            if (ok) {
                ++sum.files;  // a file rolled back is not counted as read
                committedAdded = writer.added();
                committedAuthors = writer.authorsAdded();
                committedPrinted = writer.printedAdded();
            }
        }
        if (o.progress)
            o.progress(i + 1, total, committedAdded);
    }

    if (builder)
        builder->finish();
    const qint64 tWrite = clock.elapsed();
    QString idxError;
    bool indexed = true;
    if (bulk)
        indexed = finishBulkWrite(store, ok, builder, &idxError);
    else if (appendAfter) {
        const bool alone = db.scalar(QStringLiteral("PRAGMA main.data_version")).toLongLong() == dataVersion;
        indexed = (alone && store::charindex::resumeAppended(db, *appendAfter, &idxError)) ||
                  store::charindex::resume(db, &idxError);
    }
    // The line index and the pinyin of the names, still under the bulk
    // write's checkpoint interval (every 1,000 pages would copy the log
    // into the file some twenty times, with two fsyncs each).
    if (lineBuilder && ok && indexed)
        indexed = lineBuilder->install(db, &idxError);
    else if (ok && indexed && !store::verseindex::present(db))
        indexed = store::verseindex::rebuild(db, &idxError);
    // The names of the poems added join their pinyin index.
    lineBuilder.reset();
    if (ok && indexed)
        indexed = names.install(db, emptyBefore, &idxError);
    if (bulk && checkpointPages.isValid())
        (void)db.exec(QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(checkpointPages.toLongLong()));
    if (ok && !indexed) {
        ok = false;
        if (error)
            *error = idxError;
    }
    sum.indexSeconds = (clock.elapsed() - tWrite) / 1000.0;
    db.clearCache();
    sum.added = committedAdded;
    sum.duplicates = writer.duplicates();
    sum.authorsCompleted = writer.authorsCompleted();
    sum.authors = committedAuthors;
    sum.printed = committedPrinted;
    sum.cuts = writer.cuts().summary();
    sum.seconds = clock.elapsed() / 1000.0;
    if (summary)
        *summary = sum;
    return ok;
}

}  // namespace qinvera::admin
