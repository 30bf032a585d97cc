// import-corpus on the whole chinese-poetry package, into an empty library
// and into one that already holds 100,000 other poems, each beside the same
// files read, parsed and converted to the records that would be stored (the
// import's own reading half, on as many threads, storing nothing), measured
// in the same run: that is the least any import must do.  Also prints the
// rates in poems a second, the peak memory of each import and the machine's
// load.
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <thread>

#include "admin/corpus.h"
#include "admin/importer.h"
#include "admin/seed.h"
#include "store/pinyin.h"
#include "support/benchsupport.h"

using namespace qinvera;

namespace {

constexpr int kOtherPoems = 100000;

// The peak resident memory since the last reset (VmHWM), in MiB.
void resetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
double peakMemoryMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

struct Outcome {
    admin::ImportSummary summary;
    double peakMiB = 0;
    qint64 poems = 0;  // for the baseline: poems read
};
Outcome g_read, g_empty, g_full;

// A library with the rhyme table (the import tells regulated verse by its
// tones), the characters' readings (table py) and `others` generated poems, all made outside the timing.
void prepareLibrary(store::Store &st, const QString &home, int others)
{
    if (!st.open(home))
        return;
    QStringList report;
    admin::seedRhymeTable(st, bench::referenceDir() + QStringLiteral("/poemyl.tsv"), &report, nullptr);
    // The characters' readings too: the import spells every name it adds.
    admin::seedPinyin(st, store::pinyin::defaultUnihanPath(), &report, nullptr);
    if (others > 0)
        bench::generateLibrary(st, others, 11);
}

void runImport(benchmark::State &state, int others, Outcome &out)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        store::Store st;
        prepareLibrary(st, dir.path(), others);
        resetPeakMemory();
        state.ResumeTiming();
        admin::ImportOptions o;
        o.corpusDir = bench::corpusDir();
        QString err;
        if (!admin::importCorpus(st, o, &out.summary, &err))
            state.SkipWithError(err.toUtf8().constData());
        state.PauseTiming();
        out.peakMiB = peakMemoryMiB();
        st.close();
        state.ResumeTiming();
    }
}

void BM_ImportIntoEmptyLibrary(benchmark::State &state) { runImport(state, 0, g_empty); }
void BM_ImportIntoFullLibrary(benchmark::State &state) { runImport(state, kOtherPoems, g_full); }

// The reading half alone: the same files through the same reader (worker
// threads, OpenCC, genres, records cut to their fields), the profiles too.
void BM_ReadAndConvertCorpus(benchmark::State &state)
{
    const QList<admin::CorpusFile> files = admin::corpusFiles(bench::corpusDir());
    admin::ToneMap tones;
    {
        QTemporaryDir dir;
        store::Store st;
        prepareLibrary(st, dir.path(), 0);
        if (!admin::loadTones(st, &tones, nullptr))
            std::abort();
    }
    for (auto _ : state) {
        resetPeakMemory();
        admin::CorpusReader reader(files, bench::corpusDir(), tones);
        qint64 poems = 0;
        for (int i = 0; i < reader.count(); ++i)
            poems += reader.take(i).poems.size();
        benchmark::DoNotOptimize(reader.profiles().size());
        g_read.poems = poems;
        g_read.peakMiB = peakMemoryMiB();
    }
}

BENCHMARK(BM_ReadAndConvertCorpus)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ImportIntoEmptyLibrary)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ImportIntoFullLibrary)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// "import_rate_<library>" and "import_peak_memory_<library>".
void rateFigure(const char *library, const bench::FigureReporter &rep, const char *bench, const Outcome &o, double goal)
{
    const double ms = rep.time(std::string(bench) + "/iterations:1/real_time");
    const double base = rep.time("BM_ReadAndConvertCorpus/iterations:1/real_time");
    if (ms <= 0 || base <= 0)
        return;
    const double rate = o.summary.added / (ms / 1000.0);
    const double ceiling = g_read.poems / (base / 1000.0);
    std::printf(
        "figure import_rate_%s: %.0f poems/s | baseline %.0f poems/s (reading and converting alone) | ratio %.2f"
        " | goal %.0f poems/s: %s\n",
        library, rate, ceiling, rate / ceiling, goal, rate >= goal ? "met" : "MISSED");
    std::printf(
        "figure import_peak_memory_%s: %.0f MiB | baseline %.0f MiB (reading and converting alone) | ratio %.2f\n",
        library, o.peakMiB, g_read.peakMiB, g_read.peakMiB > 0 ? o.peakMiB / g_read.peakMiB : 0.0);
    std::printf("# import into the %s: %.1f s (tags and character index after the write %.1f s), imported %lld, "
                "duplicates %lld, "
                "rejected %lld, authors %lld\n",
                library, ms / 1000.0, o.summary.indexSeconds, o.summary.added, o.summary.duplicates, o.summary.rejected,
                o.summary.authors);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (admin::corpusFiles(bench::corpusDir()).isEmpty()) {
        std::printf("# no chinese-poetry package at %s (scripts/setup installs it); nothing measured\n",
                    qPrintable(bench::corpusDir()));
        return 0;
    }
    const QString loadBefore = bench::loadAverage();
    benchmark::Initialize(&argc, argv);
    bench::FigureReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\n");  // the console reporter leaves its last line open after a colour reset
    rep.pair("import_into_empty_library", "BM_ImportIntoEmptyLibrary/iterations:1/real_time",
             "BM_ReadAndConvertCorpus/iterations:1/real_time");
    rep.pair("import_into_library_of_100000", "BM_ImportIntoFullLibrary/iterations:1/real_time",
             "BM_ReadAndConvertCorpus/iterations:1/real_time");
    rateFigure("empty_library", rep, "BM_ImportIntoEmptyLibrary", g_empty, 30000);
    rateFigure("library_of_100000", rep, "BM_ImportIntoFullLibrary", g_full, 20000);
    if (g_read.poems > 0)
        std::printf("# reading and converting alone: %lld poems, peak memory %.0f MiB\n", g_read.poems, g_read.peakMiB);
    // A figure line, so that scripts/bench shows it beside the others.
    std::printf("figure machine_load: load average (1, 5, 15 min) %s before, %s after | %u processors\n",
                qPrintable(loadBefore), qPrintable(bench::loadAverage()), std::thread::hardware_concurrency());
    benchmark::Shutdown();
    return 0;
}
