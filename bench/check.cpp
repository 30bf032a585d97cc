// qinvera-admin check as a user runs it, whole processes started one after
// another: the check of one poem (a 五绝, a 浣溪沙) beside
// `qinvera-admin --help` (starting the program and printing only), and
// `check --batch` over 10,000 regulated poems of 全唐诗 beside the same
// checks called in a loop inside one process (the engine alone: no
// process, no reading, no JSON).  Each process figure is the median of
// several runs, with the fastest run and the machine's load beside it.
// The detailed analysis likewise: one ci and one 五律 as whole processes
// beside `--help`, and `check --batch --detailed` over the same poems and over
// 2,000 ci of 全宋词, as processes and in a loop inside one process.
// The library is a temporary home seeded with the reference pack, made
// before any timing.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "admin/corpus.h"
#include "composition/prosodyanalysis.h"
#include "composition/rhymetable.h"
#include "composition/versecheck.h"
#include "store/store.h"
#include "support/benchsupport.h"

// Times the command-line program from outside and the checking engine from inside, then prints
// each pair as one figure with its ratio. main() calls prepare() first, which seeds a temporary
// library and writes the input files, then points g_fx at the result. The registered benchmarks
// read g_fx and leave their results in global Runs, and main() prints the figures from those once
// the benchmark library has returned. A Runs left at -1 means not measured. The environment
// declared here is handed to each timed process, so QINVERA_HOME has to be set before the first
// one starts.
extern char **environ;

using namespace qinvera;

namespace {

// Both the number a collector must reach and the number the rates are worked out from. A collector
// that finds fewer answers false, so a rate is not computed from a short batch.
constexpr int kBatchPoems = 10000;
constexpr int kBatchCi = 2000;

// The program beside the benchmarks, or QINVERA_ADMIN (to measure another build).
QString adminProgram()
{
    // Read afresh at each call, so seeding and timing use the same program as long as the variable
    // stays put. The fallback path needs a QCoreApplication to exist already.
    const QString env = qEnvironmentVariable("QINVERA_ADMIN");
    return env.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../qinvera-admin") : env;
}

// Owned by main(), while g_fx only borrows it. The temporary directory is removed when this goes
// out of scope, so it must outlive every run.
struct Fixture {
    QTemporaryDir home;
    // Paths of files under home, not the texts themselves.
    QString onePoem, oneShi, oneCi, batch, ciBatch;
    QList<std::pair<QString, QString>> poems;  // (text, genre) of the batch, for the in-process loop
    QList<std::pair<QString, QString>> ci;     // (text, tune) of the ci batch
} *g_fx = nullptr;

// Runs the program once with `args`, standard output to /dev/null; answers
// the wall time in milliseconds, -1 when it did not exit with 0 or 1.
double runOnce(const std::vector<std::string> &args)
{
    // The array holds bare pointers into prog and args, so prog is a named local: a temporary
    // string would be gone before the spawn reads it.
    std::vector<char *> argv;
    const std::string prog = adminProgram().toStdString();
    argv.push_back(const_cast<char *>(prog.c_str()));
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    // The argument array must end in a null pointer; without it the spawn would read past the last
    // argument.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Opens descriptor 1 in the child only. Standard error stays inherited, so the program's
    // complaints still show.
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    QElapsedTimer t;
    // Started before the spawn, so the cost of creating the process is part of the figure.
    t.start();
    pid_t pid = 0;
    // The program is taken as a path, with no search through PATH.
    const int rc = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv.data(), environ);
    // Released before the result is looked at, so the failing return does not leak it.
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0)
        return -1;
    int status = 0;
    // Waits for the child to end and reaps it; the clock is read only after this.
    waitpid(pid, &status, 0);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // Exit code 1 still counts as a completed run and gives a time; code 2 or death by a signal
    // gives -1.
    return WIFEXITED(status) && WEXITSTATUS(status) <= 1 ? ms : -1;
}

// -1 stands for no result, which the printing code tests for.
struct Runs {
    double median = -1, min = -1;
};

// Takes its list by value because it sorts it; the caller's order is left alone.
Runs summarize(std::vector<double> v)
{
    Runs r;
    // One failed run voids the whole series: 12, -1, 13 gives -1 for both values, not a median of
    // the two good runs. The exact comparison works because runOnce() answers the literal -1.
    if (v.empty() || std::find(v.begin(), v.end(), -1.0) != v.end())
        return r;
    std::sort(v.begin(), v.end());
    r.min = v.front();
    // With 31 values this is the one at index 15; with 4 it is the mean of those at indexes 1 and
    // 2.
    r.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    return r;
}

// The measured command and its baseline, run in turn so that both see the
// same load.
void alternate(int runs, const std::vector<std::string> &a, const std::vector<std::string> &b, Runs &ra, Runs &rb)
{
    std::vector<double> ta, tb;
    // These two results are thrown away, so neither side pays for a cold start in the series.
    runOnce(a);  // the files in the page cache
    runOnce(b);
    for (int i = 0; i < runs; ++i) {
        ta.push_back(runOnce(a));
        tb.push_back(runOnce(b));
    }
    ra = summarize(ta);
    rb = summarize(tb);
}

// Filled by the benchmarks and read by main() at the end. A benchmark left out by a command-line
// filter leaves its pair at -1, and its figure is then reported as not measured or, for the plain
// batch, not printed.
Runs g_poem, g_poemHelp, g_ci, g_ciHelp, g_batch, g_engine;
Runs g_detailedCi, g_detailedHelp, g_detailedBatch, g_detailedEngine, g_ciBatch, g_ciEngine;
Runs g_detailedShi, g_detailedShiHelp;

void BM_CheckOnePoem(benchmark::State &state)
{
    for (auto _ : state) {
        // An odd number of rounds makes the median a time that was really measured.
        alternate(31, {"check", "--genre", "五绝", g_fx->onePoem.toStdString()}, {"--help"}, g_poem, g_poemHelp);
        // The library expects seconds, the medians are milliseconds: 12 ms is passed as 0.012.
        state.SetIterationTime(g_poem.median / 1000);
    }
}

void BM_CheckOneCi(benchmark::State &state)
{
    for (auto _ : state) {
        alternate(31, {"check", "--tune", "浣溪沙", g_fx->oneCi.toStdString()}, {"--help"}, g_ci, g_ciHelp);
        state.SetIterationTime(g_ci.median / 1000);
    }
}

// The same checks as the batch, inside this process, the table read once.
double engineLoopMs(store::Store &st)
{
    // Fetched before the clock starts, so reading the table is not charged to the checks.
    const composition::RhymeTable &table = composition::RhymeTable::of(st);
    const store::TextEquality eq = st.settings().equality();
    QElapsedTimer t;
    t.start();
    qsizetype bytes = 0;
    for (const auto &p : std::as_const(g_fx->poems))
        bytes += composition::regulatedVerseReport(table, p.first, p.second, eq).text.size();
    // The summed report sizes are used here so that the compiler cannot drop the loop as having no
    // effect.
    benchmark::DoNotOptimize(bytes);
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_CheckBatch(benchmark::State &state)
{
    store::Store st;
    if (!st.openReadOnly(g_fx->home.path())) {
        // Returning here leaves g_batch and g_engine at -1, which also voids the detailed rates,
        // since they are compared with g_engine.
        state.SkipWithError("cannot open the library");
        return;
    }
    for (auto _ : state) {
        std::vector<double> process, engine;
        // One untimed round of each side. alternate() does not fit here because the second side is
        // a function in this process, not a command.
        runOnce({"check", "--batch", g_fx->batch.toStdString()});
        engineLoopMs(st);
        for (int i = 0; i < 7; ++i) {
            process.push_back(runOnce({"check", "--batch", g_fx->batch.toStdString()}));
            engine.push_back(engineLoopMs(st));
        }
        g_batch = summarize(process);
        g_engine = summarize(engine);
        state.SetIterationTime(g_batch.median / 1000);
    }
}

void BM_DetailedOneCi(benchmark::State &state)
{
    for (auto _ : state) {
        alternate(31, {"check", "--tune", "浣溪沙", "--detailed", g_fx->oneCi.toStdString()}, {"--help"}, g_detailedCi,
                  g_detailedHelp);
        state.SetIterationTime(g_detailedCi.median / 1000);
    }
}

void BM_DetailedOneShi(benchmark::State &state)
{
    for (auto _ : state) {
        alternate(31, {"check", "--genre", "五律", "--detailed", g_fx->oneShi.toStdString()}, {"--help"}, g_detailedShi,
                  g_detailedShiHelp);
        state.SetIterationTime(g_detailedShi.median / 1000);
    }
}

// The detailed analyses of a batch inside this process as check --batch
// runs them, the tables read once (before the timing).
double detailedLoopMs(store::Store &st, const QList<std::pair<QString, QString>> &poems, bool ci)
{
    composition::DetailedAnalyser analyser(st, composition::RhymeScheme::Pingshui);
    // An untimed first analysis, so that what is read on first use falls outside the clock. It
    // needs a list that is not empty, which prepare() ensures by failing unless both batches are
    // full.
    analyser.analyse(poems.first().first, ci ? QStringLiteral("词") : poems.first().second,
                     ci ? poems.first().second : QString());
    QElapsedTimer t;
    t.start();
    qsizetype findings = 0;
    // The second half of a pair means different things: for ci it is the tune and the genre is
    // fixed as 词; otherwise it is the genre and the tune is empty.
    for (const auto &p : poems)
        findings +=
            analyser.analyse(p.first, ci ? QStringLiteral("词") : p.second, ci ? p.second : QString()).findings.size();
    benchmark::DoNotOptimize(findings);
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_DetailedBatch(benchmark::State &state)
{
    store::Store st;
    if (!st.openReadOnly(g_fx->home.path())) {
        state.SkipWithError("cannot open the library");
        return;
    }
    for (auto _ : state) {
        std::vector<double> process, engine, ciProcess, ciEngine;
        // All four series advance together, so a change in the machine's load falls on each of
        // them. With five rounds a single slow one does not become the median.
        for (int i = 0; i < 5; ++i) {
            process.push_back(runOnce({"check", "--batch", g_fx->batch.toStdString(), "--detailed"}));
            engine.push_back(detailedLoopMs(st, g_fx->poems, false));
            ciProcess.push_back(runOnce({"check", "--batch", g_fx->ciBatch.toStdString(), "--detailed"}));
            ciEngine.push_back(detailedLoopMs(st, g_fx->ci, true));
        }
        g_detailedBatch = summarize(process);
        g_detailedEngine = summarize(engine);
        g_ciBatch = summarize(ciProcess);
        g_ciEngine = summarize(ciEngine);
        // Only the time of the poem batch goes to the library; the ci results reach the output
        // through g_ciBatch and g_ciEngine.
        state.SetIterationTime(g_detailedBatch.median / 1000);
    }
}

// Each benchmark repeats its own runs, so one iteration keeps the library from repeating the whole
// series, and manual time makes it report the median set inside, not the length of the series.
BENCHMARK(BM_CheckOnePoem)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_CheckOneCi)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_CheckBatch)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_DetailedOneCi)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_DetailedOneShi)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_DetailedBatch)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// Ci of 全宋词 (simplified in the package) with their tunes, from the first files on.
bool collectCi(Fixture &fx)
{
    const QDir dir(admin::distDir(bench::corpusDir()) + QStringLiteral("/songci"));
    QStringList files = dir.entryList({QStringLiteral("ci.song.*.json")}, QDir::Files);
    // The third part of the name as a number: ci.song.2000.json gives 2000. Sorted as text, 10000
    // would come before 2000, and the batch would be drawn from other files.
    const auto number = [](const QString &f) { return f.section(QLatin1Char('.'), 2, 2).toInt(); };
    std::sort(files.begin(), files.end(), [&](const QString &a, const QString &b) { return number(a) < number(b); });
    QFile out(fx.ciBatch);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    for (const QString &name : std::as_const(files)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // A file that does not parse yields an empty array and so adds nothing.
        for (const QJsonValue &v : QJsonDocument::fromJson(f.readAll()).array()) {
            QStringList paragraphs;
            for (const QJsonValue &p : v.toObject().value(QLatin1String("paragraphs")).toArray())
                paragraphs << p.toString();
            const QString tune = v.toObject().value(QLatin1String("rhythmic")).toString();
            const QString text = paragraphs.join(QLatin1Char('\n'));
            if (tune.isEmpty() || text.isEmpty())
                continue;
            // Compact JSON escapes the line breaks inside the text, so each record stays on one
            // line, as the batch format needs.
            out.write(QJsonDocument(QJsonObject{{QStringLiteral("title"), tune},
                                                {QStringLiteral("tune"), tune},
                                                {QStringLiteral("text"), text}})
                          .toJson(QJsonDocument::Compact) +
                      '\n');
            // The same text in the same order as the file, so the process and the loop do the same
            // work.
            fx.ci.append({text, tune});
            // Leaving the function destroys the QFile, which flushes and closes it before a child
            // process reads it.
            if (fx.ci.size() == kBatchCi)
                return true;
        }
    }
    return false;
}

// Regulated poems of 全唐诗 by their shape: 4 or 8 lines of 5 or 7
// characters, every line ended by a mark; simplified as the library
// holds them.
bool collectPoems(Fixture &fx)
{
    const QDir dir(admin::distDir(bench::corpusDir()) + QStringLiteral("/quantangshi"));
    QStringList files = dir.entryList({QStringLiteral("poet.tang.*.json")}, QDir::Files);
    const auto number = [](const QString &f) { return f.section(QLatin1Char('.'), 2, 2).toInt(); };
    std::sort(files.begin(), files.end(), [&](const QString &a, const QString &b) { return number(a) < number(b); });
    // Made once for all files; without a working converter no batch is written.
    admin::T2S conv;
    if (!conv.ok())
        return false;
    static const QRegularExpression marks(QStringLiteral("[，。？！；]"));
    QFile out(fx.batch);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    for (const QString &name : std::as_const(files)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QJsonArray poems = QJsonDocument::fromJson(f.readAll()).array();
        for (const QJsonValue &v : poems) {
            QStringList paragraphs;
            for (const QJsonValue &p : v.toObject().value(QLatin1String("paragraphs")).toArray())
                paragraphs << p.toString();
            // Joined without line breaks, which would otherwise be counted as characters of a
            // clause.
            const QString joined = paragraphs.join(QString());
            // The split below drops empty parts, so a missing final mark would pass unnoticed; it
            // is tested here.
            if (joined.isEmpty() || !marks.match(joined.right(1)).hasMatch())
                continue;
            const QStringList clauses = joined.split(marks, Qt::SkipEmptyParts);
            // value(0) gives an empty string for an empty list, so a text of marks alone ends with
            // n and len at 0 and is skipped.
            const qsizetype n = clauses.size(), len = clauses.value(0).size();
            // 床前明月光，疑是地上霜。举头望明月，低头思故乡。 splits into 4 clauses of 5 and passes. A mark missing in
            // the middle would leave one clause of 10 and reject the poem. Sizes are UTF-16 units,
            // so a rare character outside the basic plane counts as two.
            if ((n != 4 && n != 8) || (len != 5 && len != 7) ||
                std::any_of(clauses.cbegin(), clauses.cend(), [&](const QString &c) { return c.size() != len; }))
                continue;
            // The test above leaves two values each for len and n, so two choices name the genre:
            // 8 clauses of 7 give 七律.
            const QString genre = QString(len == 5 ? u'五' : u'七') + (n == 4 ? u'绝' : u'律');
            // Converted from the paragraphs, not from the joined text, so the line breaks are
            // kept.
            const QString text = conv.convert(paragraphs.join(QLatin1Char('\n')));
            const QString title = conv.convert(v.toObject().value(QLatin1String("title")).toString());
            out.write(QJsonDocument(QJsonObject{{QStringLiteral("title"), title},
                                                {QStringLiteral("genre"), genre},
                                                {QStringLiteral("text"), text}})
                          .toJson(QJsonDocument::Compact) +
                      '\n');
            fx.poems.append({text, genre});
            if (fx.poems.size() == kBatchPoems)
                return true;
        }
    }
    return false;
}

// The steps depend on their order: the library is seeded, then QINVERA_HOME is set for this
// process so that the timed children inherit it, then the inputs are written into the same
// directory.
bool prepare(Fixture &fx)
{
    QProcess seed;
    // Starts from the full environment and changes one variable, so the seeding process keeps
    // everything else it inherits.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QINVERA_HOME"), fx.home.path());
    seed.setProcessEnvironment(env);
    seed.start(adminProgram(), {QStringLiteral("seed"), QStringLiteral("--reference"), bench::referenceDir()});
    if (!seed.waitForFinished(120000) || seed.exitCode() != 0) {
        std::fprintf(stderr, "seed failed: %s\n", seed.readAllStandardError().constData());
        return false;
    }
    ::setenv("QINVERA_HOME", QFile::encodeName(fx.home.path()).constData(), 1);
    // Answers the path written. The file is closed when the lambda returns, so its contents are on
    // hand for the first run.
    const auto write = [&](const QString &name, const char *text) {
        QFile f(fx.home.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return f.fileName();
    };
    // The shapes match the options the benchmarks pass: four lines of five here for 五绝, eight of
    // five below for 五律, and the ci for 浣溪沙.
    fx.onePoem = write(QStringLiteral("poem.txt"), "床前明月光，疑是地上霜。\n举头望明月，低头思故乡。\n");
    fx.oneShi = write(QStringLiteral("shi.txt"), "国破山河在，城春草木深。\n感时花溅泪，恨别鸟惊心。\n"
                                                 "烽火连三月，家书抵万金。\n白头搔更短，浑欲不胜簪。\n");
    fx.oneCi = write(QStringLiteral("ci.txt"), "一曲新词酒一杯，去年天气旧亭台。夕阳西下几时回？\n"
                                               "无可奈何花落去，似曾相识燕归来。小园香径独徘徊。\n");
    fx.batch = fx.home.filePath(QStringLiteral("poems.jsonl"));
    fx.ciBatch = fx.home.filePath(QStringLiteral("ci.jsonl"));
    // The collectors open the two paths set just above. If the poems fall short, the ci are not
    // collected at all.
    return collectPoems(fx) && collectCi(fx);
}

double load1()
{
    // getloadavg() answers how many averages it filled in, or -1; the first is the one-minute
    // load.
    double l[3] = {};
    return getloadavg(l, 3) > 0 ? l[0] : -1;
}

void printPair(const char *figure, const Runs &m, const Runs &b, const char *baseline, const char *goal, double load)
{
    // Either side at -1 voids the figure, which also keeps a ratio from being made out of that
    // marker.
    if (m.median < 0 || b.median < 0) {
        std::printf("figure %s: not measured (a run failed)\n", figure);
        return;
    }
    std::printf("figure %s: %.2f ms | baseline %.2f ms (%s) | ratio %.2f | fastest %.2f ms, baseline %.2f ms | goal %s "
                "| load %.2f\n",
                figure, m.median, b.median, baseline, m.median / b.median, m.min, b.min, goal, load);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Missing program or data is reported and ends with 0, so a machine without them does not
    // count as a failure.
    if (!QFile::exists(adminProgram())) {
        std::printf("# no qinvera-admin beside the benchmarks (%s); nothing measured\n", qPrintable(adminProgram()));
        return 0;
    }
    if (!QFile::exists(bench::referenceDir() + QStringLiteral("/poemyl.tsv")) ||
        admin::corpusFiles(bench::corpusDir()).isEmpty()) {
        std::printf("# no reference pack at %s or no chinese-poetry package at %s; nothing measured\n",
                    qPrintable(bench::referenceDir()), qPrintable(bench::corpusDir()));
        return 0;
    }
    // Takes the benchmark library's own options out of the arguments.
    benchmark::Initialize(&argc, argv);
    std::fprintf(stderr, "preparing the library and %d poems...\n", kBatchPoems);
    Fixture fx;
    if (!prepare(fx)) {
        std::printf("# could not prepare the library or %d regulated poems; nothing measured\n", kBatchPoems);
        return 0;
    }
    // Must come before the benchmarks run, since they read g_fx without testing it.
    g_fx = &fx;
    const double loadBefore = load1();
    bench::FigureReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    // The higher of the loads before and after, so a machine busy at either end shows in the
    // figures.
    const double load = std::max(loadBefore, load1());
    std::printf("\n");
    printPair("check_one_poem_process", g_poem, g_poemHelp, "qinvera-admin --help", "<= 15 ms", load);
    printPair("check_one_ci_process", g_ci, g_ciHelp, "qinvera-admin --help", "<= 15 ms", load);
    if (g_batch.median > 0 && g_engine.median > 0) {
        // Milliseconds to poems per second: 10,000 poems in 400 ms give 10000 / 0.4 = 25,000. Here
        // a higher ratio is better, unlike the times above.
        const double rate = kBatchPoems / (g_batch.median / 1000), engine = kBatchPoems / (g_engine.median / 1000);
        std::printf("figure check_batch_rate: %.0f poems/s | baseline %.0f poems/s (the same checks in one process, "
                    "no I/O) | ratio %.2f | fastest %.0f poems/s, baseline %.0f poems/s | goal >= 20000 poems/s | "
                    "load %.2f\n",
                    rate, engine, rate / engine, kBatchPoems / (g_batch.min / 1000),
                    kBatchPoems / (g_engine.min / 1000), load);
    }
    printPair("check_detailed_one_ci_process", g_detailedCi, g_detailedHelp, "qinvera-admin --help",
              "<= 12 ms, ratio <= 1.5", load);
    printPair("check_detailed_one_shi_process", g_detailedShi, g_detailedShiHelp, "qinvera-admin --help",
              "<= 12 ms, ratio <= 1.5", load);
    // Beside each rate, the exact checks of the same 10,000 poems in one
    // process, measured in the same run.
    const auto rate = [](const char *figure, int poems, const Runs &process, const Runs &engine, double load) {
        // g_engine comes from BM_CheckBatch, so these figures need that benchmark to have run as
        // well.
        if (process.median <= 0 || engine.median <= 0 || g_engine.median <= 0) {
            std::printf("figure %s: not measured (a run failed)\n", figure);
            return;
        }
        // Each rate is divided by its own batch size, so 2,000 ci can be set beside 10,000 poems:
        // 2,000 in 100 ms are 20,000 per second.
        const double inProcess = poems / (engine.median / 1000), exact = kBatchPoems / (g_engine.median / 1000);
        std::printf("figure %s: %.0f poems/s in one process | baseline %.0f poems/s (the exact checks in one "
                    "process) | ratio %.2f | %.0f poems/s as check --batch --detailed | goal >= 20000 poems/s in one "
                    "process | load %.2f\n",
                    figure, inProcess, exact, inProcess / exact, poems / (process.median / 1000), load);
    };
    rate("check_detailed_batch_rate_shi", kBatchPoems, g_detailedBatch, g_detailedEngine, load);
    rate("check_detailed_batch_rate_ci", kBatchCi, g_ciBatch, g_ciEngine, load);
    benchmark::Shutdown();
    return 0;
}
