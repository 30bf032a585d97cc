// Statistics on a generated library of 330,000 poems: the character
// frequency run with the progress window shown and the work table filled,
// beside a plain C++ count over the same texts held in memory; the count
// statistics by author, beside the plain GROUP BY of the same counts run
// directly in SQLite.
#include <cstdlib>
#include <sqlite3.h>

#include <QApplication>
#include <QLineEdit>
#include <unordered_map>

#include "framework/waitwindow.h"
#include "statistics/counts.h"
#include "statistics/frequency.h"
#include "store/gbk.h"
#include "support/benchsupport.h"

using namespace qinvera;

namespace {

constexpr int kPoems = 330000;

struct Fixture {
    QTemporaryDir dir;
    store::Store st;
    std::vector<QString> texts;
    sqlite3 *raw = nullptr;
    Fixture()
    {
        bench::must(st.open(dir.path()));
        bench::generateLibrary(st, kPoems);
        // One poem in a hundred carries the deletion mark, as in a library in use.
        bench::must(st.db().exec(QStringLiteral("UPDATE poem SET _del = 1 WHERE rowid % 100 = 0")));
        (void)st.db().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        {
            store::Statement plan = st.db().prepare(QStringLiteral("SELECT count(*) FROM poem WHERE _del <> 0"));
            bool found = false;
            if (plan.readRow(found).failed() || !found)
                std::abort();
            std::fprintf(stderr, "marked poems: %lld, partial index: %d\n", plan.int64(0),
                         int(st.db().indexExists(QStringLiteral("poem_marked"))));
        }
        store::Statement s = st.db().prepare(QStringLiteral("SELECT 内容 FROM poem WHERE _del = 0"));
        if (s.forEachRow([&] { texts.push_back(s.text(0)); }).failed())
            std::abort();
        sqlite3_open_v2(st.databasePath().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        store::gbk::registerCollation(raw);
    }
};

Fixture &fx()
{
    static Fixture f;
    return f;
}

// The run as the browser's 统计 makes it: the record set's count, the
// progress window with its line of blocks redrawn as they grow, the count,
// the work table tj.
void BM_Frequency_Run(benchmark::State &state)
{
    Fixture &f = fx();
    store::WorkArea &poem = f.st.poem();
    poem.clearFilter();
    framework::WaitWindow wait;
    wait.setWindowTitle(QStringLiteral("正在统计，请稍候......"));
    wait.show();
    for (auto _ : state) {
        const qint64 expected = poem.count();
        wait.progressLine->clear();
        int shown = 0;
        statistics::FrequencyResult r = statistics::countRecordSet(poem, expected, [&](qint64, int blocks) {
            if (blocks != shown) {
                shown = blocks;
                wait.progressLine->setText(QString(blocks, QChar(0x25A0)));
                wait.progressLine->repaint();
            }
        });
        statistics::fillWorkTable(f.st, r);
        benchmark::DoNotOptimize(r.total);
    }
    wait.hide();
    state.counters["poems"] = double(kPoems);
}

// Baseline: the same texts, already in memory, counted into a hash map.
void BM_Frequency_PlainCount(benchmark::State &state)
{
    Fixture &f = fx();
    for (auto _ : state) {
        std::unordered_map<char32_t, qint64> n;
        qint64 total = 0;
        for (const QString &t : f.texts)
            for (char32_t c : QStringView(t).toUcs4())
                if (statistics::isCountedCharacter(c)) {
                    ++n[c];
                    ++total;
                }
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(n.size());
    }
}

void BM_CountByAuthor_Statistics(benchmark::State &state)
{
    Fixture &f = fx();
    statistics::CountRequest req;
    req.groupFields = {QStringLiteral("作者")};
    for (auto _ : state) {
        const auto r = statistics::countPoems(f.st, req);
        benchmark::DoNotOptimize(r->rows.size());
    }
}

// Baseline: the plain grouped query, run directly.
void BM_CountByAuthor_Direct(benchmark::State &state)
{
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(fx().raw,
                       "SELECT t.作者, count(*) AS n FROM main.poem AS t WHERE t._del = 0 GROUP BY t.作者 "
                       "ORDER BY n DESC, t.作者",
                       -1, &s, nullptr);
    for (auto _ : state) {
        qint64 rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(s, 0));
            ++rows;
        }
        sqlite3_reset(s);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(s);
}

}  // namespace

BENCHMARK(BM_Frequency_Run)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frequency_PlainCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountByAuthor_Statistics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountByAuthor_Direct)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return bench::runFigures(
        argc, argv, "330,000 poems", [] { fx(); },
        {{"frequency_run_330k_with_progress_window", "BM_Frequency_Run", "BM_Frequency_PlainCount"},
         {"count_by_author_330k", "BM_CountByAuthor_Statistics", "BM_CountByAuthor_Direct"}});
}
