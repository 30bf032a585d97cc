// The table store against the same SQL run directly through sqlite3, on a
// generated library of 330,000 poems.
#include <sqlite3.h>

#include <QCoreApplication>

#include "store/gbk.h"
#include "support/benchsupport.h"

using namespace qinvera;

namespace {

// Also the range of the seek benchmarks: the generated poems are numbered 1 to kPoems, so the
// numbers they compute stay within the library.
constexpr int kPoems = 330000;
// The quick search as a work area filter: the character may stand in any of four fields.
// BM_QuickSearch_Direct spells out the same four tests with instr, so the two must be changed
// together.
const QString kQuick = QStringLiteral("\"月\"$内容.or.\"月\"$题目.or.\"月\"$作者.or.\"月\"$年代");

// One library read through two connections: st serves the work area benchmarks and raw the direct
// ones. dir is declared before st, so st is destroyed before its directory is removed.
struct Fixture {
    QTemporaryDir dir;
    store::Store st;
    sqlite3 *raw = nullptr;
    Fixture()
    {
        bench::must(st.open(dir.path()));
        bench::generateLibrary(st, kPoems);
        // Opened only after the library is generated and committed. Read-only keeps the baseline
        // from altering the data both sides measure.
        sqlite3_open_v2(st.databasePath().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        // SQLite keeps collations per connection, so statements on raw can use this one only after
        // the call.
        store::gbk::registerCollation(raw);
        // A negative cache size counts KiB: 65536 KiB is a page cache of 64 MiB.
        sqlite3_exec(raw, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    }
};

// The library is built on the first call. main passes that call as the setup step, so the cost
// falls before the first measurement.
Fixture &fx()
{
    static Fixture f;
    return f;
}

// Runs a prepared raw statement to the end; answers the first column of the last row.
sqlite3_int64 runRaw(sqlite3_stmt *s)
{
    sqlite3_int64 v = 0;
    // Anything but a row ends the loop, an error as well as the normal end; with no row the answer
    // stays 0.
    while (sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_int64(s, 0);
    // Makes the statement ready to run again in the next iteration; bound values survive a reset.
    sqlite3_reset(s);
    return v;
}

// The caller owns the statement and must finalize it. When the SQL does not compile, the message
// goes to stderr and the result is null.
sqlite3_stmt *prep(const char *sql)
{
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(fx().raw, sql, -1, &s, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(fx().raw));
    return s;
}

void BM_OpenAll_WorkArea(benchmark::State &state)
{
    store::WorkArea &poem = fx().st.poem();
    for (auto _ : state) {
        poem.clearFilter();
        bench::must(poem.setOrder(QString()));
        poem.goFirst();
        benchmark::DoNotOptimize(poem.countAll());
    }
}

void BM_OpenAll_Direct(benchmark::State &state)
{
    sqlite3_stmt *first =
        prep("SELECT t.rowid, t._del, t.* FROM main.poem AS t WHERE t._del = 0 ORDER BY t.rowid LIMIT 1");
    // Without a _del condition this counts marked poems too, unlike the first-row query above.
    sqlite3_stmt *cnt = prep("SELECT count(*) FROM main.poem");
    for (auto _ : state) {
        benchmark::DoNotOptimize(runRaw(first));
        benchmark::DoNotOptimize(runRaw(cnt));
    }
    sqlite3_finalize(first);
    sqlite3_finalize(cnt);
}

void BM_QuickSearch_WorkArea(benchmark::State &state)
{
    store::WorkArea &poem = fx().st.poem();
    for (auto _ : state) {
        // Set inside the loop, so that translating and applying the filter is part of the measured
        // time.
        bench::must(poem.setFilter(kQuick));
        benchmark::DoNotOptimize(poem.count());
    }
    // The work area is shared by the benchmarks, so the filter must not remain for the next one.
    poem.clearFilter();
}

void BM_QuickSearch_Direct(benchmark::State &state)
{
    // ?1 is one parameter used four times, so a single bind serves all the instr calls.
    sqlite3_stmt *s = prep("SELECT count(*) FROM main.poem AS t WHERE t._del = 0 AND (instr(内容, ?1) > 0 OR "
                           "instr(题目, ?1) > 0 OR instr(作者, ?1) > 0 OR instr(年代, ?1) > 0)");
    for (auto _ : state) {
        sqlite3_bind_text(s, 1, "月", -1, SQLITE_STATIC);
        benchmark::DoNotOptimize(runRaw(s));
    }
    sqlite3_finalize(s);
}

void BM_Walk10000_WorkArea(benchmark::State &state)
{
    store::WorkArea &poem = fx().st.poem();
    poem.clearFilter();
    // The order is set outside the timed loop; only the return to the first record and the 10,000
    // steps are measured.
    bench::must(poem.setOrder(QStringLiteral("作者")));
    for (auto _ : state) {
        poem.goFirst();
        for (int i = 0; i < 10000; ++i)
            poem.next();
        benchmark::DoNotOptimize(poem.recno());
    }
    bench::must(poem.setOrder(QString()));
}

void BM_Walk10000_Direct(benchmark::State &state)
{
    // The same keyset step the work area runs, through sqlite3 directly.
    sqlite3_stmt *first = prep("SELECT t.rowid, t._del, t.* FROM main.poem AS t WHERE t._del = 0 "
                               "ORDER BY t.作者, t.rowid LIMIT 1");
    // The row comparison resumes just after the last row read, with rowid separating poems of one
    // author. With rows (A,3), (A,9) and (B,1), the row after (A,3) is (A,9), then (B,1).
    sqlite3_stmt *next = prep("SELECT t.rowid, t._del, t.* FROM main.poem AS t WHERE t._del = 0 AND "
                              "(t.作者, t.rowid) > (?, ?) ORDER BY t.作者, t.rowid LIMIT 1");
    // t.* starts at column 2, after rowid and _del, and the author is its third field: 2 + 2 = 4.
    // A change in the table's column order would break this.
    const int authorCol = 2 + 2;  // rowid, _del, 编号, 题目, 作者
    for (auto _ : state) {
        std::string author;
        sqlite3_int64 rid = 0;
        if (sqlite3_step(first) == SQLITE_ROW) {
            rid = sqlite3_column_int64(first, 0);
            author = reinterpret_cast<const char *>(sqlite3_column_text(first, authorCol));
        }
        sqlite3_reset(first);
        for (int i = 0; i < 10000; ++i) {
            // SQLITE_TRANSIENT makes SQLite take its own copy, needed because author is
            // overwritten below while the binding is still in place.
            sqlite3_bind_text(next, 1, author.c_str(), int(author.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(next, 2, rid);
            if (sqlite3_step(next) == SQLITE_ROW) {
                rid = sqlite3_column_int64(next, 0);
                // Copied into the string before the reset, which invalidates the column pointer.
                author = reinterpret_cast<const char *>(sqlite3_column_text(next, authorCol));
                // read every field as the work area does
                for (int c = 0; c < sqlite3_column_count(next); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(next, c));
            }
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(next);
        }
        benchmark::DoNotOptimize(rid);
    }
    sqlite3_finalize(first);
    sqlite3_finalize(next);
}

void BM_Seek_WorkArea(benchmark::State &state)
{
    store::WorkArea &poem = fx().st.poem();
    poem.clearFilter();
    qint64 n = 1;
    for (auto _ : state) {
        // Scatters the lookups instead of walking in order: 1 gives 7920, then 18481. The product
        // can pass 2.6 billion, so n must be 64 bits wide. The direct version follows the same
        // sequence.
        n = (n * 7919) % kPoems + 1;
        benchmark::DoNotOptimize(poem.seek(n, QStringLiteral("编号")));
    }
}

void BM_Seek_Direct(benchmark::State &state)
{
    // The subquery admits only the lowest rowid of a number: if rows 5 and 8 share one, only row 5
    // can match. It ignores _del, so when row 5 is marked, nothing is found.
    sqlite3_stmt *s = prep("SELECT t.rowid, t._del, t.* FROM main.poem AS t WHERE t._del = 0 AND t.rowid = "
                           "(SELECT min(u.rowid) FROM main.poem AS u WHERE u.编号 = t.编号) AND t.编号 = ? "
                           "ORDER BY t.编号, t.rowid LIMIT 1");
    sqlite3_int64 n = 1;
    for (auto _ : state) {
        n = (n * 7919) % kPoems + 1;
        sqlite3_bind_int64(s, 1, n);
        if (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(s, c));
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
}

}  // namespace

BENCHMARK(BM_OpenAll_WorkArea)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAll_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickSearch_WorkArea)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickSearch_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walk10000_WorkArea)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walk10000_Direct)->Unit(benchmark::kMillisecond);
// The reporter takes times in the benchmark's own unit, so the seek pair in main must carry the
// label us instead of the default ms.
BENCHMARK(BM_Seek_WorkArea)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Seek_Direct)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The pairs find their times by benchmark name, which must equal the registered function name;
    // a pair with a missing time prints nothing.
    return bench::runFigures(argc, argv, "330,000 poems", [] { fx(); },
                             {{"store_open_all_330k", "BM_OpenAll_WorkArea", "BM_OpenAll_Direct"},
                              {"store_quick_search_count", "BM_QuickSearch_WorkArea", "BM_QuickSearch_Direct"},
                              {"store_walk_10000_next", "BM_Walk10000_WorkArea", "BM_Walk10000_Direct"},
                              {"store_seek_number", "BM_Seek_WorkArea", "BM_Seek_Direct", "us"}});
}
