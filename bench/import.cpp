// import-corpus on the whole chinese-poetry package into an empty
// database, against reading and parsing the same files (the least any
// import must do), measured in the same run.  Also prints the rate in
// poems a second and the peak memory of the process.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include "admin/corpus.h"
#include "admin/importer.h"
#include "admin/seed.h"
#include "support/benchsupport.h"

using namespace qinvera;

namespace {

QString corpusDir()
{
    const QString env = qEnvironmentVariable("QINVERA_CORPUS");
    if (!env.isEmpty())
        return env;
    return QStringLiteral(QINVERA_SOURCE_DIR "/.cache/npm/node_modules/chinese-poetry");
}

QString referenceDir()
{
    const QString env = qEnvironmentVariable("QINVERA_REFERENCE");
    return env.isEmpty() ? QStringLiteral(QINVERA_SOURCE_DIR "/../shared/data") : env;
}

admin::ImportSummary g_summary;
long g_peakKiB = 0;

void BM_ImportCorpus(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        store::Store st;
        st.open(dir.path());
        // The rhyme table lets the import tell regulated verse by its tones.
        QStringList report;
        admin::seedRhymeTable(st, referenceDir() + QStringLiteral("/poemyl.tsv"), &report, nullptr);
        state.ResumeTiming();
        admin::ImportOptions o;
        o.corpusDir = corpusDir();
        QString err;
        if (!admin::importCorpus(st, o, &g_summary, &err))
            state.SkipWithError(err.toUtf8().constData());
        state.PauseTiming();
        st.close();
        state.ResumeTiming();
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    g_peakKiB = ru.ru_maxrss;
}

void BM_ReadCorpusJson(benchmark::State &state)
{
    const QList<admin::CorpusFile> files = admin::corpusFiles(corpusDir());
    for (auto _ : state) {
        qint64 poems = 0;
        for (const admin::CorpusFile &f : files) {
            QFile file(f.path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            poems += QJsonDocument::fromJson(file.readAll()).array().size();
        }
        benchmark::DoNotOptimize(poems);
    }
}

BENCHMARK(BM_ImportCorpus)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ReadCorpusJson)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (admin::corpusFiles(corpusDir()).isEmpty()) {
        std::printf("# no chinese-poetry package at %s (scripts/setup installs it); nothing measured\n",
                    qPrintable(corpusDir()));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    bench::FigureReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\n");  // the console reporter leaves its last line open after a colour reset
    rep.pair("import_corpus", "BM_ImportCorpus/iterations:1/real_time", "BM_ReadCorpusJson/iterations:1/real_time");
    const double ms = rep.time("BM_ImportCorpus/iterations:1/real_time");
    if (ms > 0) {
        const double rate = g_summary.added / (ms / 1000.0);
        std::printf("figure import_rate: %.0f poems/s | baseline 20000 poems/s (goal) | ratio %.2f\n", rate,
                    rate / 20000.0);
        std::printf("figure import_peak_memory: %.0f MiB | baseline 1024 MiB (limit) | ratio %.2f\n",
                    g_peakKiB / 1024.0, g_peakKiB / 1024.0 / 1024.0);
        std::printf(
            "# imported %lld, duplicates %lld, rejected %lld, authors %lld, files %d (%d unreadable), index %.1f s\n",
            g_summary.added, g_summary.duplicates, g_summary.rejected, g_summary.authors, g_summary.files,
            g_summary.badFiles, g_summary.indexSeconds);
    }
    benchmark::Shutdown();
    return 0;
}
