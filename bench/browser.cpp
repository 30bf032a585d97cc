// The poem browser on the whole chinese-poetry corpus (some 344,500
// poems, imported by the program's own importer into a library kept under
// the build folder and made again only when this program or the corpus
// changes): opening the record set, quick searches, stepping through a
// search and with the tone-mark page shown, each beside the same SQL through
// raw SQLite and, on a second line, beside the plain scan.  Without the
// corpus a generated library of as many poems stands in (its figures are
// not those of real poems: nearly every generated poem holds 月).
//
// QINVERA_TRACE_SQL=1 prints every statement the program runs for one
// quick search of each term, with its time, before the measurements.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

#include "admin/corpus.h"
#include "admin/importer.h"
#include "admin/seed.h"
#include "browser/poemgridmodel.h"
#include "composition/metre.h"
#include "search/browsersession.h"
#include "shell/context.h"
#include "store/charindex.h"
#include "store/condition.h"
#include "store/gbk.h"
#include "store/scriptedprompt.h"
#include "support/benchsupport.h"

using namespace qinvera;

namespace {

constexpr int kGeneratedPoems = 344000;

// What the kept library was made from: this program's bytes, the corpus
// files (names, sizes, times) and the rhyme table.
QByteArray libraryStamp(const QList<admin::CorpusFile> &files, const QString &rhymes)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    QFile self(QCoreApplication::applicationFilePath());
    if (self.open(QIODevice::ReadOnly))
        h.addData(&self);
    QStringList paths{rhymes};
    for (const admin::CorpusFile &f : files)
        paths << f.path;
    for (const QString &p : paths) {
        const QFileInfo fi(p);
        h.addData(
            QStringLiteral("%1 %2 %3\n").arg(p).arg(fi.size()).arg(fi.lastModified().toMSecsSinceEpoch()).toUtf8());
    }
    return h.result().toHex();
}

struct Fixture {
    QTemporaryDir scratch;
    QString home;
    bool corpus = false;
    qint64 poems = 0;
    store::Store st;
    store::ScriptedPrompt prompt;
    std::unique_ptr<shell::Context> ctx;
    sqlite3 *raw = nullptr;
    Fixture()
    {
        const QString ref = bench::referenceDir();
        const QString rhymes = ref.isEmpty() ? QString() : ref + QStringLiteral("/poemyl.tsv");
        const QList<admin::CorpusFile> files = admin::corpusFiles(bench::corpusDir());
        corpus = !files.isEmpty();
        if (corpus) {
            home = QCoreApplication::applicationDirPath() + QStringLiteral("/browser-library");
            const QByteArray stamp = libraryStamp(files, rhymes);
            QFile stampFile(home + QStringLiteral("/stamp"));
            const bool kept = stampFile.open(QIODevice::ReadOnly) && stampFile.readAll() == stamp;
            stampFile.close();
            if (!kept) {
                std::fprintf(stderr, "importing the corpus into %s...\n", qPrintable(home));
                QDir(home).removeRecursively();
                QDir().mkpath(home);
                openStore();
                seedRhymes(rhymes);
                admin::ImportOptions o;
                o.corpusDir = bench::corpusDir();
                admin::ImportSummary sum;
                QString err;
                if (!admin::importCorpus(st, o, &sum, &err)) {
                    std::fprintf(stderr, "import failed: %s\n", qPrintable(err));
                    std::exit(1);
                }
                (void)st.db().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
                if (stampFile.open(QIODevice::WriteOnly))
                    stampFile.write(stamp);
            } else {
                std::fprintf(stderr, "the corpus library kept in %s\n", qPrintable(home));
                openStore();
            }
        } else {
            std::fprintf(stderr, "no corpus at %s: a generated library\n", qPrintable(bench::corpusDir()));
            home = scratch.path();
            openStore();
            bench::generateLibrary(st, kGeneratedPoems);
            seedRhymes(rhymes);
        }
        // The benchmarks mark poems themselves; a run cut short may have
        // left some marked.
        (void)st.db().exec(QStringLiteral("UPDATE poem SET _del = 0 WHERE _del <> 0"));
        poems = st.db().scalar(QStringLiteral("SELECT count(*) FROM poem")).toLongLong();
        std::fprintf(stderr, "%lld poems (%s)\n", poems, corpus ? "the corpus" : "generated");
        ctx = std::make_unique<shell::Context>(st, prompt);
        sqlite3_open_v2(st.databasePath().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        store::gbk::registerCollation(raw);
        store::charindex::registerTokenizer(raw);
        sqlite3_exec(raw, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    }
    void openStore()
    {
        QString err;
        if (!st.open(home, &err)) {
            std::fprintf(stderr, "cannot open the library in %s: %s\n", qPrintable(home), qPrintable(err));
            std::exit(1);
        }
    }
    // The rhyme table of the reference pack, so that the tone-mark page
    // looks every character up as on a real library.
    void seedRhymes(const QString &rhymes)
    {
        QStringList report;
        if (!rhymes.isEmpty())
            admin::seedRhymeTable(st, rhymes, &report, nullptr);
        std::fprintf(stderr, "rhyme table: %s\n",
                     rhymes.isEmpty() ? "none" : qPrintable(report.join(QLatin1Char(' '))));
    }
    // A few marked poems, as a library in use has (one in 5,000).
    void markSome(bool on)
    {
        (void)st.db().exec(on ? QStringLiteral("UPDATE poem SET _del = 1 WHERE rowid % 5000 = 7")
                              : QStringLiteral("UPDATE poem SET _del = 0 WHERE _del <> 0"));
    }
};

Fixture &fx()
{
    static Fixture f;
    return f;
}

sqlite3_stmt *prep(const char *sql)
{
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(fx().raw, sql, -1, &s, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(fx().raw));
    return s;
}

// Steps a statement to the end, reading every column as a grid block would.
sqlite3_int64 drain(sqlite3_stmt *s)
{
    sqlite3_int64 v = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        v = sqlite3_column_int64(s, 0);
        for (int c = 1; c < sqlite3_column_count(s); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(s, c));
    }
    sqlite3_reset(s);
    return v;
}

// Opening: the session (restore, captions), the grid's count and the first
// block of rows.
void BM_Open_Browser(benchmark::State &state)
{
    Fixture &f = fx();
    for (auto _ : state) {
        f.st.poem().clearFilter();
        search::BrowserSession s(*f.ctx);
        s.open(1);
        browser::PoemGridModel model(f.st.poem());
        benchmark::DoNotOptimize(model.index(0, 1).data());
        s.close();
    }
}

// Baseline: the same SQL the program runs, through raw SQLite: the table's
// count less the marked poems (both answered by indexes) and the first block.
void BM_Open_Direct(benchmark::State &state)
{
    sqlite3_stmt *all = prep("SELECT count(*) FROM main.poem");
    sqlite3_stmt *marked = prep("SELECT count(*) FROM main.poem WHERE _del <> 0");
    sqlite3_stmt *block = prep("SELECT t.rowid, t._del, t.题目, t.作者 FROM main.poem AS t WHERE t._del = 0 "
                               "ORDER BY t.rowid LIMIT 256 OFFSET 0");
    for (auto _ : state) {
        benchmark::DoNotOptimize(drain(all) - drain(marked));
        benchmark::DoNotOptimize(drain(block));
    }
    sqlite3_finalize(all);
    sqlite3_finalize(marked);
    sqlite3_finalize(block);
}

// The plain way: counting the visible poems by reading them.
void BM_Open_Scan(benchmark::State &state)
{
    sqlite3_stmt *cnt = prep("SELECT count(*) FROM main.poem AS t WHERE t._del = 0");
    sqlite3_stmt *block = prep("SELECT t.rowid, t._del, t.题目, t.作者 FROM main.poem AS t WHERE t._del = 0 "
                               "ORDER BY t.rowid LIMIT 256 OFFSET 0");
    for (auto _ : state) {
        benchmark::DoNotOptimize(drain(cnt));
        benchmark::DoNotOptimize(drain(block));
    }
    sqlite3_finalize(cnt);
    sqlite3_finalize(block);
}

// A quick search over the four fields (全部) as the user sees it answer:
// the condition applied, the caption, the first poem, the grid's count and
// its first block.
void quickSearch(benchmark::State &state, const QString &text, bool marked = false)
{
    Fixture &f = fx();
    f.markSome(marked);
    f.st.poem().clearFilter();
    search::BrowserSession s(*f.ctx);
    s.open(1);
    browser::PoemGridModel model(f.st.poem());
    for (auto _ : state) {
        s.quickSearch(text, QStringLiteral("全部"), false);
        model.reload();
        benchmark::DoNotOptimize(model.index(0, 1).data());
        // The search is taken off untimed without the session's count of
        // the whole table, which would stir the page cache between runs
        // (the baselines run back to back).
        state.PauseTiming();
        f.st.poem().clearFilter();
        state.ResumeTiming();
    }
    s.close();
    f.markSome(false);
}

const char *kScanWhere = "(instr(t.内容, ?1) > 0 OR instr(t.题目, ?1) > 0 OR instr(t.作者, ?1) > 0 OR "
                         "instr(t.年代, ?1) > 0)";

// The plain way: the same count and first block by reading every poem.
void quickScan(benchmark::State &state, const char *text)
{
    const std::string c = std::string("SELECT count(*) FROM main.poem AS t WHERE t._del = 0 AND ") + kScanWhere;
    const std::string b =
        std::string("SELECT t.rowid, t._del, t.题目, t.作者 FROM main.poem AS t WHERE t._del = 0 AND ") + kScanWhere +
        " ORDER BY t.rowid LIMIT 256";
    sqlite3_stmt *cnt = prep(c.c_str());
    sqlite3_stmt *block = prep(b.c_str());
    for (auto _ : state) {
        sqlite3_bind_text(cnt, 1, text, -1, SQLITE_STATIC);
        sqlite3_bind_text(block, 1, text, -1, SQLITE_STATIC);
        benchmark::DoNotOptimize(drain(cnt));
        benchmark::DoNotOptimize(drain(block));
    }
    sqlite3_finalize(cnt);
    sqlite3_finalize(block);
}

// Reads the whole match of a search: its record numbers, less the marked
// poems, as the program keeps it for a search of several characters and
// for the steps.
std::vector<sqlite3_int64> readMatch(sqlite3_stmt *match, sqlite3_stmt *markedIds)
{
    std::vector<sqlite3_int64> ids, gone;
    while (sqlite3_step(match) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(match, 0));
    sqlite3_reset(match);
    while (sqlite3_step(markedIds) == SQLITE_ROW)
        gone.push_back(sqlite3_column_int64(markedIds, 0));
    sqlite3_reset(markedIds);
    std::sort(gone.begin(), gone.end());
    if (!gone.empty())
        ids.erase(std::remove_if(ids.begin(), ids.end(),
                                 [&](sqlite3_int64 id) { return std::binary_search(gone.begin(), gone.end(), id); }),
                  ids.end());
    return ids;
}

// Reads poems by number, as a step does from a match.
void readByNumber(sqlite3_stmt *read, const sqlite3_int64 *ids, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        sqlite3_bind_int64(read, 1, ids[i]);
        if (sqlite3_step(read) == SQLITE_ROW)
            for (int c = 1; c < sqlite3_column_count(read); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(read, c));
        sqlite3_reset(read);
    }
}

const char *kMatchIds = "SELECT rowid FROM main.poem_ci WHERE poem_ci MATCH ?1";
const char *kMarkedIds = "SELECT rowid FROM main.poem WHERE _del <> 0";
const char *kReadPoem = "SELECT t.rowid, t._del, t.* FROM main.poem AS t WHERE t.rowid = ?";
const char *kReadBlock = "SELECT t.rowid, t._del, t.题目, t.作者 FROM main.poem AS t WHERE t.rowid IN "
                         "(SELECT value FROM json_each(?)) ORDER BY t.rowid";

// Baseline: the SQL the program runs for the same search, through raw
// SQLite.  One character: the count in the character index (a phrase sought
// in every field needs no column filter), the marked poems (through their
// own index) and, when there are any, those of them that match, tested by
// the plain condition; the first poem and the first block read from the
// index in its own order.  Several characters: the match read once, the
// first poem read by number and the block by its list of numbers.
void quickDirect(benchmark::State &state, const char *text, bool marked = false)
{
    Fixture &f = fx();
    f.markSome(marked);
    const bool single = QString::fromUtf8(text).toUcs4().size() == 1;
    const std::string q = std::string("\"") + text + "\"";
    sqlite3_stmt *cnt = prep("SELECT count(*) FROM main.poem_ci WHERE poem_ci MATCH ?1");
    sqlite3_stmt *marks = prep("SELECT count(*) FROM main.poem WHERE _del <> 0");
    const std::string mm = std::string("SELECT count(*) FROM main.poem AS t WHERE t._del <> 0 AND ") + kScanWhere;
    sqlite3_stmt *markedMatching = prep(mm.c_str());
    sqlite3_stmt *first = prep("SELECT t.rowid, t._del, t.* FROM main.poem_ci AS ci JOIN main.poem AS t ON t.rowid = "
                               "ci.rowid WHERE ci.poem_ci MATCH ?1 AND t._del = 0 ORDER BY ci.rowid LIMIT 1");
    sqlite3_stmt *block =
        prep("SELECT t.rowid, t._del, t.题目, t.作者 FROM main.poem_ci AS ci JOIN main.poem AS t ON "
             "t.rowid = ci.rowid WHERE ci.poem_ci MATCH ?1 AND t._del = 0 ORDER BY ci.rowid LIMIT 256");
    sqlite3_stmt *match = prep(kMatchIds);
    sqlite3_stmt *markedIds = prep(kMarkedIds);
    sqlite3_stmt *readPoem = prep(kReadPoem);
    sqlite3_stmt *readBlock = prep(kReadBlock);
    for (auto _ : state) {
        for (sqlite3_stmt *s : {cnt, first, block, match})
            sqlite3_bind_text(s, 1, q.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(markedMatching, 1, text, -1, SQLITE_STATIC);
        if (single) {
            sqlite3_int64 n = drain(cnt);
            if (drain(marks) > 0)
                n -= drain(markedMatching);
            benchmark::DoNotOptimize(n);
            benchmark::DoNotOptimize(drain(first));
            benchmark::DoNotOptimize(drain(block));
        } else {
            const std::vector<sqlite3_int64> ids = readMatch(match, markedIds);
            readByNumber(readPoem, ids.data(), std::min<size_t>(ids.size(), 1));
            std::string list = "[";
            for (size_t i = 0; i < std::min<size_t>(ids.size(), 256); ++i)
                list += (i ? "," : "") + std::to_string(ids[i]);
            list += "]";
            sqlite3_bind_text(readBlock, 1, list.c_str(), -1, SQLITE_TRANSIENT);
            benchmark::DoNotOptimize(drain(readBlock));
            benchmark::DoNotOptimize(ids.size());
        }
    }
    for (sqlite3_stmt *s : {cnt, marks, markedMatching, first, block, match, markedIds, readPoem, readBlock})
        sqlite3_finalize(s);
    f.markSome(false);
}

// The terms: a common character; a common pair; a rare term (鸬鹚, the
// cormorant); a rare pairing of two common characters (鹤月), which the
// index must find among the poems holding both.
void BM_Quick1_Browser(benchmark::State &state) { quickSearch(state, QStringLiteral("月")); }
void BM_Quick1_Direct(benchmark::State &state) { quickDirect(state, "月"); }
void BM_Quick1_Scan(benchmark::State &state) { quickScan(state, "月"); }
void BM_Quick1Marked_Browser(benchmark::State &state) { quickSearch(state, QStringLiteral("月"), true); }
void BM_Quick1Marked_Direct(benchmark::State &state) { quickDirect(state, "月", true); }
void BM_Quick2_Browser(benchmark::State &state) { quickSearch(state, QStringLiteral("明月")); }
void BM_Quick2_Direct(benchmark::State &state) { quickDirect(state, "明月"); }
void BM_Quick2_Scan(benchmark::State &state) { quickScan(state, "明月"); }
void BM_QuickRare_Browser(benchmark::State &state) { quickSearch(state, QStringLiteral("鸬鹚")); }
void BM_QuickRare_Direct(benchmark::State &state) { quickDirect(state, "鸬鹚"); }
void BM_QuickRare_Scan(benchmark::State &state) { quickScan(state, "鸬鹚"); }
void BM_QuickPair_Browser(benchmark::State &state) { quickSearch(state, QStringLiteral("鹤月")); }
void BM_QuickPair_Direct(benchmark::State &state) { quickDirect(state, "鹤月"); }
void BM_QuickPair_Scan(benchmark::State &state) { quickScan(state, "鹤月"); }

// A search in 内容 and up to 1,001 poems stepped through (the record
// pointer moved with next(), every field read).
void stepSearch(benchmark::State &state, const char *text)
{
    Fixture &f = fx();
    store::WorkArea &poem = f.st.poem();
    const QString cond = store::conditionLiteral(QString::fromUtf8(text)) + QStringLiteral("$内容");
    for (auto _ : state) {
        // A search applied afresh each time: nothing read before is reused.
        if (!poem.setFilter(cond))
            state.SkipWithError("condition refused");
        poem.goFirst();
        for (int i = 0; i < 1000 && !poem.eof(); ++i) {
            poem.next();
            benchmark::DoNotOptimize(poem.text(QStringLiteral("内容")));
        }
    }
    poem.clearFilter();
}

// Baseline: the same reads through raw SQLite: the match read once, then
// the poems read by number.
void stepDirect(benchmark::State &state, const char *text)
{
    sqlite3_stmt *match = prep(kMatchIds);
    sqlite3_stmt *markedIds = prep(kMarkedIds);
    sqlite3_stmt *readPoem = prep(kReadPoem);
    const std::string q = std::string("{内容} : \"") + text + "\"";
    for (auto _ : state) {
        sqlite3_bind_text(match, 1, q.c_str(), -1, SQLITE_STATIC);
        const std::vector<sqlite3_int64> ids = readMatch(match, markedIds);
        readByNumber(readPoem, ids.data(), std::min<size_t>(ids.size(), 1001));
    }
    for (sqlite3_stmt *s : {match, markedIds, readPoem})
        sqlite3_finalize(s);
}

// The plain way: each next poem found by the containment test read by
// read from the current one.
void stepScan(benchmark::State &state, const char *text)
{
    sqlite3_stmt *s = prep("SELECT t.rowid, t._del, t.* FROM main.poem AS t WHERE t._del = 0 AND "
                           "instr(t.内容, ?2) > 0 AND t.rowid > ?1 ORDER BY t.rowid LIMIT 1");
    sqlite3_bind_text(s, 2, text, -1, SQLITE_STATIC);
    for (auto _ : state) {
        sqlite3_int64 rid = 0;
        for (int i = 0; i < 1001; ++i) {
            sqlite3_bind_int64(s, 1, rid);
            const bool found = sqlite3_step(s) == SQLITE_ROW;
            if (found) {
                rid = sqlite3_column_int64(s, 0);
                for (int c = 1; c < sqlite3_column_count(s); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(s, c));
            }
            sqlite3_reset(s);
            if (!found)
                break;
        }
    }
    sqlite3_finalize(s);
}

void BM_StepSearch1000_Browser(benchmark::State &state) { stepSearch(state, "月"); }
void BM_StepSearch1000_Direct(benchmark::State &state) { stepDirect(state, "月"); }
void BM_StepSearch1000_Scan(benchmark::State &state) { stepScan(state, "月"); }
// Every poem of a rare term (鸬鹚 in 内容, some 150).
void BM_StepSearchRare_Browser(benchmark::State &state) { stepSearch(state, "鸬鹚"); }
void BM_StepSearchRare_Direct(benchmark::State &state) { stepDirect(state, "鸬鹚"); }
void BM_StepSearchRare_Scan(benchmark::State &state) { stepScan(state, "鸬鹚"); }

// Every statement one quick search runs, with its time (QINVERA_TRACE_SQL;
// SQLite times them to the millisecond); a statement run many times in a
// row is printed once with its count.
std::string g_lastSql;
int g_repeats = 0;
double g_repeatMs = 0;

void flushTrace()
{
    if (g_repeats > 0)
        std::fprintf(stderr, "  %8.3f ms  %s%s\n", g_repeatMs, g_lastSql.c_str(),
                     g_repeats > 1 ? qPrintable(QStringLiteral("  (×%1)").arg(g_repeats)) : "");
    g_lastSql.clear();
    g_repeats = 0;
    g_repeatMs = 0;
}

int traceStatement(unsigned, void *, void *p, void *x)
{
    const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(p));
    const std::string text = sql ? sql : "?";
    if (text != g_lastSql)
        flushTrace();
    g_lastSql = text;
    ++g_repeats;
    g_repeatMs += double(*static_cast<sqlite3_int64 *>(x)) / 1e6;
    return 0;
}

void traceQuickSearches()
{
    Fixture &f = fx();
    search::BrowserSession s(*f.ctx);
    s.open(1);
    browser::PoemGridModel model(f.st.poem());
    for (const char *term : {"月", "明月", "鸬鹚", "鹤月"}) {
        std::fprintf(stderr, "quick search %s:\n", term);
        sqlite3_trace_v2(f.st.db().handle(), SQLITE_TRACE_PROFILE, traceStatement, nullptr);
        s.quickSearch(QString::fromUtf8(term), QStringLiteral("全部"), false);
        model.reload();
        benchmark::DoNotOptimize(model.index(0, 1).data());
        sqlite3_trace_v2(f.st.db().handle(), 0, nullptr, nullptr);
        flushTrace();
        s.quickSearch(QString(), QStringLiteral("全部"), false);
    }
    s.close();
}

// Stepping 1,000 poems with the tone-mark page rebuilt at every step.
void BM_Step1000Metre_Browser(benchmark::State &state)
{
    Fixture &f = fx();
    store::WorkArea &poem = f.st.poem();
    poem.clearFilter();
    for (auto _ : state) {
        poem.goFirst();
        for (int i = 0; i < 1000; ++i) {
            poem.next();
            benchmark::DoNotOptimize(composition::toneMarkPage(
                f.st, QStringLiteral("网友"), poem.text(QStringLiteral("内容")), poem.text(QStringLiteral("体裁"))));
        }
    }
}

// The 1,000 records after the first read directly, every field of each;
// with `toneMarks` also the same tone-mark page made from its text and genre.
void stepDirect(benchmark::State &state, bool toneMarks)
{
    Fixture &f = fx();
    sqlite3_stmt *s = prep("SELECT t.rowid, t.内容, t.体裁, t.* FROM main.poem AS t WHERE t._del = 0 AND t.rowid > ? "
                           "ORDER BY t.rowid LIMIT 1");
    const auto text = [&](int c) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
    };
    for (auto _ : state) {
        sqlite3_int64 rid = 0;
        for (int i = 0; i < 1000; ++i) {
            sqlite3_bind_int64(s, 1, rid);
            if (sqlite3_step(s) == SQLITE_ROW) {
                rid = sqlite3_column_int64(s, 0);
                for (int c = 3; c < sqlite3_column_count(s); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(s, c));
                if (toneMarks)
                    benchmark::DoNotOptimize(composition::toneMarkPage(f.st, QStringLiteral("网友"), text(1), text(2)));
            }
            sqlite3_reset(s);
        }
    }
    sqlite3_finalize(s);
}

// Baseline: the same 1,000 records read directly, and the same tone-mark pages.
void BM_Step1000Metre_Direct(benchmark::State &state) { stepDirect(state, true); }
// Second line: the reads alone, without the tone marks.
void BM_Step1000Metre_ReadsOnly(benchmark::State &state) { stepDirect(state, false); }

}  // namespace

BENCHMARK(BM_Open_Browser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quick1_Browser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quick1_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quick1_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quick1Marked_Browser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quick1Marked_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quick2_Browser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quick2_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quick2_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickRare_Browser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickRare_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickRare_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickPair_Browser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickPair_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickPair_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepSearch1000_Browser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepSearch1000_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepSearch1000_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepSearchRare_Browser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepSearchRare_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepSearchRare_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step1000Metre_Browser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step1000Metre_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step1000Metre_ReadsOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::runFigures(
        argc, argv, "the poem library",
        [] {
            fx();
            if (qEnvironmentVariableIntValue("QINVERA_TRACE_SQL"))
                traceQuickSearches();
        },
        // Each figure against the same SQL through raw SQLite, and on a second
        // line against the plain way a user would otherwise take (a scan).
        {{"browser_open_record_set", "BM_Open_Browser", "BM_Open_Direct"},
         {"browser_open_record_set_vs_scan", "BM_Open_Browser", "BM_Open_Scan"},
         {"browser_quick_search_1char_all", "BM_Quick1_Browser", "BM_Quick1_Direct"},
         {"browser_quick_search_1char_all_vs_scan", "BM_Quick1_Browser", "BM_Quick1_Scan"},
         {"browser_quick_search_1char_all_marked", "BM_Quick1Marked_Browser", "BM_Quick1Marked_Direct"},
         {"browser_quick_search_2char_all", "BM_Quick2_Browser", "BM_Quick2_Direct"},
         {"browser_quick_search_2char_all_vs_scan", "BM_Quick2_Browser", "BM_Quick2_Scan"},
         {"browser_quick_search_rare_2char", "BM_QuickRare_Browser", "BM_QuickRare_Direct"},
         {"browser_quick_search_rare_2char_vs_scan", "BM_QuickRare_Browser", "BM_QuickRare_Scan"},
         {"browser_quick_search_rare_pair", "BM_QuickPair_Browser", "BM_QuickPair_Direct"},
         {"browser_quick_search_rare_pair_vs_scan", "BM_QuickPair_Browser", "BM_QuickPair_Scan"},
         {"browser_step_1000_in_search", "BM_StepSearch1000_Browser", "BM_StepSearch1000_Direct"},
         {"browser_step_1000_in_search_vs_scan", "BM_StepSearch1000_Browser", "BM_StepSearch1000_Scan"},
         {"browser_step_rare_in_search", "BM_StepSearchRare_Browser", "BM_StepSearchRare_Direct"},
         {"browser_step_rare_in_search_vs_scan", "BM_StepSearchRare_Browser", "BM_StepSearchRare_Scan"},
         {"browser_step_1000_with_tone_marks", "BM_Step1000Metre_Browser", "BM_Step1000Metre_Direct"},
         {"browser_step_1000_with_tone_marks_vs_reads_only", "BM_Step1000Metre_Browser",
          "BM_Step1000Metre_ReadsOnly"}});
}
