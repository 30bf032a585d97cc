// The corpus reader and the corpus import over many small files with few
// threads: the reader keeps at most two files a thread ahead of the one
// taken, every poem arrives once and in corpus order, a damaged file is
// reported and passed over, and a database failure keeps the files
// committed before it (one transaction per file).
#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>
#include <chrono>
#include <limits>
#include <poll.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

#include "admin/importer.h"
#include "bulkimport.h"
#include "fixtures.h"
#include "store/maintenance.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::admin;
using namespace qinvera::testing;

namespace {

// A corpus file of made-up poems from..to-1, each by its author with its
// two sentences.
QByteArray madeCorpusFile(int from, int to)
{
    QJsonArray a;
    for (int i = from; i < to; ++i) {
        const MadePoem p = madePoem(i);
        a.append(shi(p.author, p.title, {p.firstSentence, QStringLiteral("明月照高楼，清风入竹林。")}));
    }
    return QJsonDocument(a).toJson();
}

const QByteArray kDamaged = "[{\"author\": \"某\", \"title\": ";

// The names of the files of a folder opened so far, as inotify reports them.
class OpenedFiles {
public:
    explicit OpenedFiles(const QString &dir) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd < 0 || inotify_add_watch(m_fd, QFile::encodeName(dir).constData(), IN_OPEN) < 0)
            qFatal("cannot watch %s", qPrintable(dir));
    }
    ~OpenedFiles() { close(m_fd); }
    OpenedFiles(const OpenedFiles &) = delete;
    OpenedFiles &operator=(const OpenedFiles &) = delete;

    // Every opening so far (a file opened twice counts twice), after
    // waiting up to `ms` for the count to reach `atLeast`.
    QStringList names(qsizetype atLeast = 0, int ms = 0)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            read();
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (m_names.size() >= atLeast || left.count() <= 0)
                return m_names;
            pollfd p{m_fd, POLLIN, 0};
            (void)poll(&p, 1, int(left.count()));
        }
    }

private:
    void read()
    {
        alignas(inotify_event) char buf[4096];
        for (;;) {
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n <= 0)
                return;
            for (ssize_t at = 0; at < n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(buf + at);
                if (e->len > 0 && !(e->mask & IN_ISDIR))
                    m_names << QFile::decodeName(e->name);
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
    }
    int m_fd;
    QStringList m_names;
};

// Names sorted and joined, as a failure shows them.
std::string sorted(QStringList l)
{
    l.sort();
    return l.join(QLatin1Char(' ')).toStdString();
}

}  // namespace

TEST(CorpusReader, ReadsAtMostTwoFilesAThreadAheadAndHandsEachOverOnceInOrder)
{
    // Twelve files of three poems; the sixth is damaged, the ninth is gone.
    constexpr int kFiles = 12, kDamagedFile = 5, kMissingFile = 8;
    for (const int threads : {1, 2}) {
        SCOPED_TRACE(threads);
        QTemporaryDir corpus, dir;
        QList<CorpusFile> files;
        QStringList names;
        for (int f = 0; f < kFiles; ++f) {
            names << QStringLiteral("f%1.json").arg(f, 2, 10, QLatin1Char('0'));
            files << CorpusFile{dir.filePath(names.last()), CorpusFile::Shi, QStringLiteral("唐"),
                                QStringLiteral("全唐诗")};
            if (f != kMissingFile)
                writeFile(files.last().path, f == kDamagedFile ? kDamaged : madeCorpusFile(f * 3, f * 3 + 3));
        }
        // The files below `limit` that can be opened.
        const auto openable = [&](int limit) {
            QStringList out;
            for (int f = 0; f < std::min(limit, kFiles); ++f)
                if (f != kMissingFile)
                    out << names[f];
            return out;
        };
        OpenedFiles opened(dir.path());
        CorpusReader reader(files, corpus.path(), ToneMap{}, threads);
        ASSERT_TRUE(reader.ok()) << reader.error().toStdString();
        ASSERT_EQ(reader.count(), kFiles);
        const int window = 2 * threads;

        // Nothing taken yet: the first files of the window are read, and no more.
        EXPECT_EQ(sorted(opened.names(window, 10000)), sorted(openable(window)));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(sorted(opened.names()), sorted(openable(window)));

        for (int f = 0; f < kFiles; ++f) {
            SCOPED_TRACE(f);
            const PreparedFile got = reader.take(f);
            if (f == kDamagedFile) {
                EXPECT_TRUE(got.file.error.startsWith(QStringLiteral("JSON 格式错误：")))
                    << got.file.error.toStdString();
                EXPECT_TRUE(got.poems.isEmpty());
            } else if (f == kMissingFile) {
                EXPECT_EQ(got.file.error, QStringLiteral("无法打开文件"));
                EXPECT_TRUE(got.poems.isEmpty());
            } else {
                EXPECT_TRUE(got.file.error.isEmpty());
                ASSERT_EQ(got.poems.size(), 3);
                for (int k = 0; k < 3; ++k) {
                    const MadePoem p = madePoem(f * 3 + k);
                    EXPECT_EQ(got.poems[k].title, p.title.toUtf8());
                    EXPECT_EQ(got.poems[k].author, p.author);
                    EXPECT_EQ(got.poems[k].first, p.firstSentence.toUtf8());
                }
            }
            // Each file taken lets one more file be read.
            const QStringList now = openable(f + 1 + window);
            EXPECT_EQ(sorted(opened.names(now.size(), 10000)), sorted(now));
            if (f < 2) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                EXPECT_EQ(sorted(opened.names()), sorted(now));
            }
        }
        // Every file read once.
        EXPECT_EQ(sorted(opened.names()), sorted(openable(kFiles)));
    }
}

namespace {

// A corpus folder of 60 files of four poems each, poet.tang.0.json to
// poet.tang.59000.json (in numeric order, not the order of their names);
// file `damaged` (or none) holds broken JSON.
constexpr int kCorpusFiles = 60, kPerFile = 4;

void writeMadeCorpus(const QTemporaryDir &dir, int damaged = -1)
{
    for (int f = 0; f < kCorpusFiles; ++f)
        writeFile(dir.filePath(QStringLiteral("dist/quantangshi/poet.tang.%1.json").arg(f * 1000)),
                  f == damaged ? kDamaged : madeCorpusFile(f * kPerFile, (f + 1) * kPerFile));
}

// The poems of files from..to-1 as the library stores them, in corpus order.
std::vector<std::string> madeRows(int from, int to, int skip = -1)
{
    std::vector<std::string> out;
    for (int f = from; f < to; ++f)
        for (int i = f * kPerFile; f != skip && i < (f + 1) * kPerFile; ++i) {
            const MadePoem p = madePoem(i);
            out.push_back(QStringList{p.title, p.author, p.firstSentence + QStringLiteral("\n明月照高楼，清风入竹林。"),
                                      p.firstSentence, QStringLiteral("唐"), QStringLiteral("全唐诗")}
                              .join(QLatin1Char('|'))
                              .toStdString());
        }
    return out;
}

const QString kStoredRows = QStringLiteral("SELECT 题目, 作者, 内容, 第一句, 年代, 出处 FROM poem ORDER BY rowid");

}  // namespace

TEST(ImportCorpus, ManyFilesFewThreadsEveryPoemOnceInCorpusOrderTheDamagedFileReported)
{
    QTemporaryDir dir;
    writeMadeCorpus(dir, 30);
    for (const int threads : {1, 2}) {
        for (const bool bulk : {true, false}) {
            SCOPED_TRACE(std::to_string(threads) + (bulk ? " threads, bulk" : " threads, poem by poem"));
            TempStore ts;
            store::Store &s = *ts;
            ASSERT_TRUE(store::buildPoemIndexes(s));
            ImportOptions o;
            o.corpusDir = dir.path();
            o.threads = threads;
            o.bulkBytes = bulk ? 0 : std::numeric_limits<qint64>::max();
            QList<QList<qint64>> progress;
            o.progress = [&](int done, int total, qint64 added) { progress << QList<qint64>{done, total, added}; };
            ImportSummary sum;
            QString err;
            ASSERT_TRUE(importCorpus(s, o, &sum, &err)) << err.toStdString();

            EXPECT_EQ(sum.files, 60);
            EXPECT_EQ(sum.badFiles, 1);
            ASSERT_EQ(sum.fileErrors.size(), 1);
            EXPECT_TRUE(
                sum.fileErrors[0].startsWith(QStringLiteral("quantangshi/poet.tang.30000.json：JSON 格式错误：")))
                << sum.fileErrors[0].toStdString();
            EXPECT_EQ(sum.added, 236);
            EXPECT_EQ(sum.duplicates, 0);
            EXPECT_EQ(sum.authors, 50);
            ASSERT_EQ(progress.size(), 60);
            EXPECT_EQ(progress[29], (QList<qint64>{30, 60, 120}));
            EXPECT_EQ(progress[30], (QList<qint64>{31, 60, 120}));  // the damaged file adds nothing
            EXPECT_EQ(progress[59], (QList<qint64>{60, 60, 236}));

            EXPECT_EQ(rowsOf(s, kStoredRows), madeRows(0, kCorpusFiles, 30));
            EXPECT_TRUE(store::poemIndexesPresent(s));
            EXPECT_TRUE(store::charindex::present(s.db()));
            EXPECT_FALSE(store::charindex::stale(s.db()));
            EXPECT_EQ(indexedPoems(s, QStringLiteral("明月照高楼")).size(), 236);
            // Poem 2 of file 10 is poem 42 of the library; poem 0 of file 31 is
            // poem 121, after the damaged file.
            EXPECT_EQ(indexedPoems(s, poemCode(42) + QStringLiteral("春")), QList<qint64>{43});
            EXPECT_EQ(indexedPoems(s, poemCode(124) + QStringLiteral("春")), QList<qint64>{121});
            EXPECT_TRUE(indexedPoems(s, poemCode(120) + QStringLiteral("春")).isEmpty());
        }
    }
}

TEST(ImportCorpus, ADatabaseFailureMidWayKeepsTheFilesCommittedBeforeIt)
{
    QTemporaryDir dir;
    writeMadeCorpus(dir);
    for (const bool bulk : {true, false}) {
        SCOPED_TRACE(bulk ? "bulk" : "poem by poem");
        TempStore ts;
        store::Store &s = *ts;
        ASSERT_TRUE(store::buildPoemIndexes(s));
        // The third poem of file 30 cannot be stored.
        ASSERT_TRUE(s.db().exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.poem WHEN NEW.题目 = "
                                               "'%1' BEGIN SELECT RAISE(ABORT, '写不进去'); END")
                                    .arg(madePoem(30 * kPerFile + 2).title)));
        ImportOptions o;
        o.corpusDir = dir.path();
        o.threads = 2;
        o.bulkBytes = bulk ? 0 : std::numeric_limits<qint64>::max();
        QList<QList<qint64>> progress;
        o.progress = [&](int done, int total, qint64 added) { progress << QList<qint64>{done, total, added}; };
        ImportSummary sum;
        QString err;
        EXPECT_FALSE(importCorpus(s, o, &sum, &err));
        EXPECT_EQ(err, QStringLiteral("写不进去"));
        EXPECT_EQ(sum.files, 30);
        EXPECT_EQ(sum.added, 120);
        EXPECT_EQ(sum.authors, 50);
        ASSERT_FALSE(progress.isEmpty());
        EXPECT_EQ(progress.last(), (QList<qint64>{31, 60, 120}));  // and nothing after the failed file

        // Files 0 to 29 whole, nothing of file 30 or after; the tags and the
        // index in place and current.
        EXPECT_EQ(rowsOf(s, kStoredRows), madeRows(0, 30));
        EXPECT_EQ(s.db().scalar(QStringLiteral("SELECT count(*) FROM poet")).toLongLong(), 50);
        EXPECT_TRUE(store::poemIndexesPresent(s));
        EXPECT_TRUE(store::charindex::present(s.db()));
        EXPECT_FALSE(store::charindex::stale(s.db()));
        EXPECT_EQ(indexedPoems(s, QStringLiteral("明月照高楼")).size(), 120);
        EXPECT_EQ(s.db().transactionDepth(), 0);
    }
}
