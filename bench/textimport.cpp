// The text-file import on a file of the whole library: the chinese-poetry
// corpus (or, without the package, 330,000 generated poems) written in the
// importable layout, then imported into an empty library and once more into
// the filled one (every poem a duplicate).  The baseline is reading,
// decoding and walking the lines of the same file.  Also prints the rate in
// poems a second and the peak memory of each import.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "admin/corpus.h"
#include "admin/importer.h"
#include "exchange/poemtext.h"
#include "exchange/textexport.h"
#include "exchange/textimport.h"
#include "store/textfile.h"
#include "support/benchsupport.h"

using namespace qinvera;

namespace {

// Holds the source library and the exported text file. Created in prepare and deleted at the end
// of main, after the last benchmark has read the file.
QTemporaryDir *g_dir = nullptr;
QString g_file;
// The number of poems the export reports, later divided by the import time to give the rate.
qint64 g_poems = 0;
// Set by the import benchmarks and printed by main after the run, since the reporter itself keeps
// only times.
long g_peakEmptyKiB = 0, g_peakAgainKiB = 0;
exchange::TextImportResult g_empty, g_again;

// The peak resident size since the last reset, in KiB.
long peakKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The line looks like "VmHWM:  123456 kB": dropping the six characters of the label and
    // trimming leaves "123456 kB", whose first part is the number. Without such a line the answer
    // is 0.
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void resetPeak()
{
    // Writing 5 here makes Linux set the peak back to the current resident size, not to zero.
    // Memory already held therefore still counts in the next reading.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

void prepare()
{
    g_dir = new QTemporaryDir;
    store::Store st;
    if (!st.open(g_dir->filePath(QStringLiteral("source"))))
        qFatal("cannot open the source library");
    // The real corpus is preferred; generated poems stand in only when no corpus files are found.
    if (!admin::corpusFiles(bench::corpusDir()).isEmpty()) {
        admin::ImportOptions o;
        o.corpusDir = bench::corpusDir();
        admin::importCorpus(st, o, nullptr);
    } else {
        std::fprintf(stderr, "no chinese-poetry package: 330,000 generated poems\n");
        bench::generateLibrary(st, 330000);
    }
    exchange::TextExportOptions o;
    // The same path goes to the export and to g_file, from which the imports and the baseline read
    // it.
    o.fileName = g_file = g_dir->filePath(QStringLiteral("library.txt"));
    o.append = false;
    o.wholeSelection = true;
    // The export takes the work area's selection, so the filter is cleared to cover the whole
    // library.
    st.poem().clearFilter();
    const exchange::TextExportResult r = exchange::exportText(st.poem(), o);
    g_poems = r.poems;
    // Shifting by 20 bits turns bytes into whole MiB, rounded down: 250,000,000 bytes print as
    // 238.
    std::fprintf(stderr, "%lld poems, %lld MiB of text\n", g_poems, QFileInfo(g_file).size() >> 20);
}

exchange::TextImportOptions options()
{
    exchange::TextImportOptions o;
    o.fileName = g_file;
    int calls = 0;
    // The callback does a token amount of work, so that progress reporting is part of the import
    // measured. It captures calls by value and changes its own copy, hence mutable.
    o.progress = [calls](const exchange::ImportProgress &p) mutable {
        ++calls;
        benchmark::DoNotOptimize(p.caption.size());
    };
    return o;
}

void BM_ImportTextIntoEmpty(benchmark::State &state)
{
    for (auto _ : state) {
        // Creating and opening the empty library is setup, so the clock stands still until the
        // import itself begins.
        state.PauseTiming();
        QTemporaryDir dir;
        store::Store st;
        if (!st.open(dir.path()))
            state.SkipWithError("cannot open the library");
        store::buildPoemIndexes(st);
        // Reset last, just before the import, so that a higher peak from earlier work does not
        // hide this one's.
        resetPeak();
        state.ResumeTiming();
        const exchange::TextImportResult r = exchange::importClassicalPoems(st, options());
        if (!r.stored)
            state.SkipWithError(r.notice.text.toUtf8().constData());
        g_empty = r;
        // The peak is read before the store closes, with the clock stopped for both.
        state.PauseTiming();
        g_peakEmptyKiB = peakKiB();
        st.close();
        // The timer must be running again when the iteration ends.
        state.ResumeTiming();
    }
}

void BM_ImportTextAgain(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        store::Store st;
        if (!st.open(dir.path()))
            state.SkipWithError("cannot open the library");
        store::buildPoemIndexes(st);
        // The first import only fills the library, untimed, so that the timed one below meets
        // every poem as a duplicate.
        exchange::importClassicalPoems(st, options());
        (void)st.db().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        resetPeak();
        state.ResumeTiming();
        const exchange::TextImportResult r = exchange::importClassicalPoems(st, options());
        // Added poems would mean that duplicates were not recognized, and the time would then
        // measure something else.
        if (!r.stored || r.added != 0)
            state.SkipWithError("the second import added poems");
        g_again = r;
        state.PauseTiming();
        g_peakAgainKiB = peakKiB();
        st.close();
        state.ResumeTiming();
    }
}

// Reading, decoding and walking the lines: the least any import must do.
void BM_ReadText(benchmark::State &state)
{
    for (auto _ : state) {
        QFile f(g_file);
        f.open(QIODevice::ReadOnly);
        const QString text = store::decodeText(f.readAll());
        exchange::LineReader r(text, exchange::kClassicalLineWidth);
        QStringView line;
        qsizetype n = 0;
        // Each line that is not blank adds 1; using the count keeps the walk from being optimized
        // away.
        while (r.next(&line))
            n += !exchange::isBlankLine(line);
        benchmark::DoNotOptimize(n);
    }
}

// A fixed iteration count and real time both become part of the benchmark's name, as
// "/iterations:1/real_time". The lookups in main must spell that suffix exactly.
BENCHMARK(BM_ImportTextIntoEmpty)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ImportTextAgain)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ReadText)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::fprintf(stderr, "preparing the library text file...\n");
    prepare();
    bench::FigureReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\n");
    rep.pair("import_text_empty", "BM_ImportTextIntoEmpty/iterations:1/real_time",
             "BM_ReadText/iterations:1/real_time");
    rep.pair("import_text_again", "BM_ImportTextAgain/iterations:1/real_time", "BM_ReadText/iterations:1/real_time");
    const struct {
        const char *figure, *run;
        long peak;
    } rates[] = {{"empty", "BM_ImportTextIntoEmpty/iterations:1/real_time", g_peakEmptyKiB},
                 {"again", "BM_ImportTextAgain/iterations:1/real_time", g_peakAgainKiB}};
    for (const auto &r : rates) {
        const double ms = rep.time(r.run);
        // The time is -1 for a benchmark that was filtered out; skipping it also avoids a division
        // by zero.
        if (ms <= 0)
            continue;
        // The time is in milliseconds: 330,000 poems in 11,000 ms make 30,000 poems a second, a
        // ratio of 1.50 to the goal. For this figure a higher ratio is better.
        const double rate = g_poems / (ms / 1000.0);
        std::printf("figure import_text_rate_%s: %.0f poems/s | baseline 20000 poems/s (goal) | ratio %.2f\n", r.figure,
                    rate, rate / 20000.0);
        // KiB become MiB by one division by 1024, and a second gives the share of the 1024 MiB
        // limit: 524,288 KiB print as 512 MiB and 0.50. Here lower is better.
        std::printf("figure import_text_peak_memory_%s: %.0f MiB | baseline 1024 MiB (limit) | ratio %.2f\n", r.figure,
                    r.peak / 1024.0, r.peak / 1024.0 / 1024.0);
    }
    std::printf("# %lld poems in the file\n", g_poems);
    for (const auto *r : {&g_empty, &g_again})
        std::printf("# %s: read %.1f s, parse and write %.1f s, tags and character index %.1f s, commit %.1f s\n",
                    r == &g_empty ? "into an empty library" : "again", r->readSeconds, r->writeSeconds, r->indexSeconds,
                    r->commitSeconds);
    benchmark::Shutdown();
    // A plain pointer has no destructor to run at exit, so the temporary directory is removed only
    // by this delete.
    delete g_dir;
    return 0;
}
