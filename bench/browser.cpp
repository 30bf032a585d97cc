// The poem browser on a generated library of 330,000 poems: opening the
// record set, quick searches and stepping with the tone-mark page shown,
// each beside the direct SQLite work for the same condition.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "admin/seed.h"
#include "composition/metre.h"
#include "reading/browsersession.h"
#include "reading/poemgridmodel.h"
#include "shell/context.h"
#include "store/charindex.h"
#include "store/gbk.h"
#include "store/scriptedprompt.h"
#include "support/benchsupport.h"

using namespace qinvera;

namespace {

constexpr int kPoems = 330000;

struct Fixture {
    QTemporaryDir dir;
    store::Store st;
    store::ScriptedPrompt prompt;
    std::unique_ptr<shell::Context> ctx;
    sqlite3 *raw = nullptr;
    Fixture()
    {
        st.open(dir.path());
        bench::generateLibrary(st, kPoems);
        // The rhyme table of the reference pack, so that the tone-mark page
        // looks every character up as on a real library.
        QString ref = qEnvironmentVariable("QINVERA_REFERENCE");
        for (const char *c : {"/../shared/data", "/../../shared/data"})
            if (ref.isEmpty() && QFileInfo::exists(QStringLiteral(QINVERA_SOURCE_DIR) + QLatin1String(c) +
                                                   QStringLiteral("/poemyl.tsv")))
                ref = QDir::cleanPath(QStringLiteral(QINVERA_SOURCE_DIR) + QLatin1String(c));
        QStringList report;
        if (!ref.isEmpty())
            admin::seedRhymeTable(st, ref + QStringLiteral("/poemyl.tsv"), &report, nullptr);
        std::fprintf(stderr, "rhyme table: %s\n", ref.isEmpty() ? "none" : qPrintable(report.join(QLatin1Char(' '))));
        ctx = std::make_unique<shell::Context>(st, prompt);
        sqlite3_open_v2(st.databasePath().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        store::gbk::registerCollation(raw);
        store::charindex::registerTokenizer(raw);
        // A few marked poems, as a library in use has.
        for (const char *sql : {"UPDATE poem SET _del = 1 WHERE rowid % 5000 = 7"})
            sqlite3_exec(st.db().handle(), sql, nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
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
        reading::BrowserSession s(*f.ctx);
        s.open(1);
        reading::PoemGridModel model(f.st.poem());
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

// A quick search as the user sees it answer: the condition applied, the
// caption, the first poem, the grid's count and its first block.
void quickSearch(benchmark::State &state, const QString &text)
{
    Fixture &f = fx();
    f.st.poem().clearFilter();
    reading::BrowserSession s(*f.ctx);
    s.open(1);
    reading::PoemGridModel model(f.st.poem());
    for (auto _ : state) {
        s.quickSearch(text, QStringLiteral("全部"), false);
        model.reload();
        benchmark::DoNotOptimize(model.index(0, 1).data());
        state.PauseTiming();
        s.quickSearch(QString(), QStringLiteral("全部"), false);
        state.ResumeTiming();
    }
    s.close();
}

// The plain way: the same count and first block by reading every poem.
void quickScan(benchmark::State &state, const char *text)
{
    const char *where = "t._del = 0 AND (instr(t.内容, ?1) > 0 OR instr(t.题目, ?1) > 0 OR instr(t.作者, ?1) > 0 OR "
                        "instr(t.年代, ?1) > 0)";
    const std::string c = std::string("SELECT count(*) FROM main.poem AS t WHERE ") + where;
    const std::string b = std::string("SELECT t.rowid, t._del, t.题目, t.作者 FROM main.poem AS t WHERE ") + where +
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

// Baseline: the SQL the program runs for the same search, through raw
// SQLite: the count in the character index less its marked poems, the
// first poem and the first block read from the index in its own order.
void quickDirect(benchmark::State &state, const char *text)
{
    const std::string q = std::string("{内容 题目 作者 年代} : \"") + text + "\"";
    sqlite3_stmt *cnt = prep("SELECT count(*) FROM main.poem_ci WHERE poem_ci MATCH ?1");
    sqlite3_stmt *marked = prep("SELECT count(*) FROM main.poem_ci WHERE poem_ci MATCH ?1 AND rowid IN "
                                "(SELECT rowid FROM main.poem WHERE _del <> 0)");
    sqlite3_stmt *first = prep("SELECT t.rowid, t._del, t.* FROM main.poem_ci AS ci JOIN main.poem AS t ON t.rowid = "
                               "ci.rowid WHERE ci.poem_ci MATCH ?1 AND t._del = 0 ORDER BY ci.rowid LIMIT 1");
    sqlite3_stmt *block =
        prep("SELECT t.rowid, t._del, t.题目, t.作者 FROM main.poem_ci AS ci JOIN main.poem AS t ON "
             "t.rowid = ci.rowid WHERE ci.poem_ci MATCH ?1 AND t._del = 0 ORDER BY ci.rowid LIMIT 256");
    for (auto _ : state) {
        for (sqlite3_stmt *s : {cnt, marked, first, block})
            sqlite3_bind_text(s, 1, q.c_str(), -1, SQLITE_STATIC);
        benchmark::DoNotOptimize(drain(cnt) - drain(marked));
        benchmark::DoNotOptimize(drain(first));
        benchmark::DoNotOptimize(drain(block));
    }
    for (sqlite3_stmt *s : {cnt, marked, first, block})
        sqlite3_finalize(s);
}

void BM_Quick1_Browser(benchmark::State &state) { quickSearch(state, QStringLiteral("月")); }
void BM_Quick1_Direct(benchmark::State &state) { quickDirect(state, "月"); }
void BM_Quick2_Browser(benchmark::State &state) { quickSearch(state, QStringLiteral("明月")); }
void BM_Quick2_Direct(benchmark::State &state) { quickDirect(state, "明月"); }
void BM_Quick1_Scan(benchmark::State &state) { quickScan(state, "月"); }
void BM_Quick2_Scan(benchmark::State &state) { quickScan(state, "明月"); }
// A rare two-character term (鹤 is not among the generated characters).
void BM_QuickRare_Browser(benchmark::State &state) { quickSearch(state, QStringLiteral("鹤月")); }
void BM_QuickRare_Direct(benchmark::State &state) { quickDirect(state, "鹤月"); }
void BM_QuickRare_Scan(benchmark::State &state) { quickScan(state, "鹤月"); }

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

// Baseline: the same 1,000 records read directly, without the tone marks.
void BM_Step1000Metre_Direct(benchmark::State &state)
{
    sqlite3_stmt *s = prep("SELECT t.rowid, t._del, t.* FROM main.poem AS t WHERE t._del = 0 AND t.rowid > ? "
                           "ORDER BY t.rowid LIMIT 1");
    for (auto _ : state) {
        sqlite3_int64 rid = 0;
        for (int i = 0; i < 1000; ++i) {
            sqlite3_bind_int64(s, 1, rid);
            if (sqlite3_step(s) == SQLITE_ROW) {
                rid = sqlite3_column_int64(s, 0);
                for (int c = 1; c < sqlite3_column_count(s); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(s, c));
            }
            sqlite3_reset(s);
        }
    }
    sqlite3_finalize(s);
}

}  // namespace

BENCHMARK(BM_Open_Browser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quick1_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quick2_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickRare_Browser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickRare_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickRare_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quick1_Browser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quick1_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quick2_Browser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quick2_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step1000Metre_Browser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step1000Metre_Direct)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::runFigures(
        argc, argv, "330,000 poems", [] { fx(); },
        // Each figure against the same SQL through raw SQLite, and on a second
        // line against the plain way a user would otherwise take (a scan).
        {{"browser_open_record_set_330k", "BM_Open_Browser", "BM_Open_Direct"},
         {"browser_open_record_set_330k_vs_scan", "BM_Open_Browser", "BM_Open_Scan"},
         {"browser_quick_search_1char_all", "BM_Quick1_Browser", "BM_Quick1_Direct"},
         {"browser_quick_search_1char_all_vs_scan", "BM_Quick1_Browser", "BM_Quick1_Scan"},
         {"browser_quick_search_2char_all", "BM_Quick2_Browser", "BM_Quick2_Direct"},
         {"browser_quick_search_2char_all_vs_scan", "BM_Quick2_Browser", "BM_Quick2_Scan"},
         {"browser_quick_search_rare_2char", "BM_QuickRare_Browser", "BM_QuickRare_Direct"},
         {"browser_quick_search_rare_2char_vs_scan", "BM_QuickRare_Browser", "BM_QuickRare_Scan"},
         {"browser_step_1000_with_tone_marks", "BM_Step1000Metre_Browser", "BM_Step1000Metre_Direct"}});
}
