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

#include "admin/corpus.h"
#include "admin/library.h"
#include "admin/seed.h"
#include "store/charindex.h"
#include "store/maintenance.h"
#include "store/schema.h"
#include "store/store.h"

namespace qinvera::admin {

namespace {

constexpr qint64 kBulkLimit = 50000;

QString shortName(const QString &path, const QString &root)
{
    const QString rel = QDir(QFileInfo(root).absoluteFilePath()).relativeFilePath(QFileInfo(path).absoluteFilePath());
    return rel.startsWith(QLatin1String("..")) ? QFileInfo(path).fileName() : rel;
}

bool dropPoemcdx(store::Store &store, QString *error)
{
    const store::TableDef *poem = store::schema::find(QStringLiteral("poem"));
    store.db().clearCache();
    for (const store::TagDef &t : poem->tags)
        if (!store.db().exec(QStringLiteral("DROP INDEX IF EXISTS main.%1")
                                 .arg(store::quoteIdent(store::schema::indexName(*poem, t))),
                             error))
            return false;
    return true;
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
    const ToneMap tones = loadTones(store);
    QHash<QString, QString> profiles;
    {
        T2S conv;
        if (!conv.ok()) {
            if (error)
                *error = conv.error();
            return false;
        }
        profiles = readProfiles(o.corpusDir, conv);
    }
    LibraryWriter writer(store);
    writer.setProfiles(&profiles);
    if (!writer.begin(error))
        return false;
    // Into a small library the tags and the character index are built once
    // after the bulk write instead of being kept current poem by poem; a
    // large library keeps them (a run again adds little or nothing).
    const bool bulk = store.db().scalar(QStringLiteral("SELECT count(*) FROM poem")).toLongLong() < kBulkLimit;
    if (bulk && (!dropPoemcdx(store, error) || !store::charindex::suspend(store.db()))) {
        if (error && error->isEmpty())
            *error = store.db().lastError().message;
        return false;
    }

    // Readers fill the results in any order, at most `ahead` files beyond the
    // one being written; the writer takes them in corpus order.
    int threads = o.threads > 0 ? o.threads : int(std::thread::hardware_concurrency()) - 1;
    threads = std::clamp(threads, 1, 8);
    const int total = int(files.size());
    const int ahead = threads * 2;
    struct Prepared {
        FileResult file;
        QList<PreparedPoem> poems;
    };
    std::vector<std::optional<Prepared>> results(files.size());
    std::mutex mx;
    std::condition_variable ready, room;
    std::atomic<int> nextFile{0};
    int written = 0;
    bool stop = false;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            T2S conv;
            for (;;) {
                const int i = nextFile.fetch_add(1);
                if (i >= total)
                    return;
                {
                    std::unique_lock lk(mx);
                    room.wait(lk, [&] { return stop || i < written + ahead; });
                    if (stop)
                        return;
                }
                Prepared r;
                r.file = readCorpusFile(files[i], conv, tones);
                r.poems.reserve(r.file.poems.size());
                for (const Poem &p : r.file.poems)
                    r.poems << preparePoem(p);
                r.file.poems.clear();
                std::lock_guard lk(mx);
                results[i] = std::move(r);
                ready.notify_all();
            }
        });
    }

    bool ok = true;
    for (int i = 0; i < total && ok; ++i) {
        Prepared pr;
        {
            std::unique_lock lk(mx);
            ready.wait(lk, [&] { return results[i].has_value(); });
            pr = std::move(*results[i]);
            results[i].reset();
        }
        const FileResult &r = pr.file;
        const QString name = shortName(files[i].path, dist);
        ++sum.files;
        if (!r.error.isEmpty()) {
            ++sum.badFiles;
            sum.fileErrors << QStringLiteral("%1：%2").arg(name, r.error);
        } else {
            for (const auto &rej : r.rejected) {
                ++sum.rejected;
                ++sum.rejectedBy[rej.second];
                if (sum.rejectedExamples.size() < 10)
                    sum.rejectedExamples << QStringLiteral("%1：%2 — %3").arg(name, rej.first, rej.second);
            }
            store::Transaction tx(store.db());
            for (const PreparedPoem &p : pr.poems) {
                if (writer.add(p, error) == LibraryWriter::Result::Failed) {
                    ok = false;
                    break;
                }
            }
            if (ok && !tx.commit()) {
                ok = false;
                if (error)
                    *error = store.db().lastError().message;
            }
        }
        {
            std::lock_guard lk(mx);
            written = i + 1;
            if (!ok)
                stop = true;
            room.notify_all();
        }
        if (o.progress)
            o.progress(i + 1, total, writer.added());
    }
    {
        std::lock_guard lk(mx);
        stop = true;
        room.notify_all();
    }
    for (auto &w : workers)
        w.join();

    const qint64 tWrite = clock.elapsed();
    QString idxError;
    const bool indexed =
        !bulk || (store::buildPoemIndexes(store, &idxError) && store::charindex::resume(store.db(), &idxError));
    if (ok && !indexed) {
        ok = false;
        if (error)
            *error = idxError;
    }
    sum.indexSeconds = (clock.elapsed() - tWrite) / 1000.0;
    store.db().clearCache();
    sum.added = writer.added();
    sum.duplicates = writer.duplicates();
    sum.authors = writer.authorsAdded();
    sum.cuts = writer.cuts().summary();
    sum.seconds = clock.elapsed() / 1000.0;
    if (summary)
        *summary = sum;
    return ok;
}

}  // namespace qinvera::admin
