// The regulated-verse check over a library of 五律 and 七律: checkRegulatedVerse reports
// per second with the rhyme table read from the database once and kept,
// against the engine's same report on the table in hand (the cost of the
// entry point) and against the same reports with each poem's rhyme records
// read from the library for that poem (the plain way).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <iostream>
#include <map>
#include <unistd.h>

#include "composition/metre.h"
#include "composition/rhymetable.h"
#include "composition/versecheck.h"
#include "store/store.h"
#include "store/text.h"
#include "support/benchsupport.h"

using namespace qinvera;

namespace {

store::Store *g_store = nullptr;
QList<std::pair<QString, QString>> g_poems;  // (content, genre)

// The rhyme table of the reference pack, empty when there is none.
QString referenceTsv()
{
    const QString dir = bench::referenceDir();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/poemyl.tsv");
}

// The real rhyme table when the reference pack is beside the checkout,
// else a generated one of the same size.
void fillRhymeTable(store::Store &st)
{
    const QString sql =
        QStringLiteral("INSERT INTO poemyl (\"字名\", \"诗韵平仄\", \"诗韵描述\", \"词韵平仄\", \"词韵描述\") "
                       "VALUES (?, ?, ?, ?, ?)");
    store::Transaction tx(st.db());
    QFile f(referenceTsv());
    if (f.open(QIODevice::ReadOnly)) {
        QTextStream in(&f);
        in.readLine();
        while (!in.atEnd()) {
            const QStringList c = in.readLine().split(QLatin1Char('\t'));
            if (c.size() >= 5 && !st.db().run(sql, {c[0], c[1], c[2], c[3], c[4]}))
                std::abort();
        }
    } else {
        static const char *tones[] = {"平", "仄", "重"};
        for (int i = 0; i < 8334; ++i)
            if (!st.db().run(sql,
                             {QString(QChar(0x4E00 + i)), QString::fromUtf8(tones[i % 3]), QStringLiteral("上平声一东"),
                              QString::fromUtf8(tones[i % 2]), QStringLiteral("第一部")}))
                std::abort();
    }
    if (!tx.commit())
        std::abort();
    st.touchRhymeTable();
}

// Poems of the regulated shapes made of characters of the table (and now
// and then one it does not hold), punctuated and broken into lines.
void generatePoems(store::Store &st, int count)
{
    QList<QChar> pool;
    store::Statement s = st.db().prepare(QStringLiteral("SELECT \"字名\" FROM poemyl"), nullptr, false);
    if (s.forEachRow([&] {
             if (!s.text(0).isEmpty())
                 pool << s.text(0).at(0);
         }).failed())
        std::abort();
    QRandomGenerator rng(7);
    for (int i = 0; i < count; ++i) {
        const int len = i % 2 ? 7 : 5;
        QString text;
        for (int line = 0; line < 8; ++line) {
            for (int k = 0; k < len; ++k)
                text +=
                    rng.bounded(50) == 0 ? QStringLiteral("甲") : QString(pool[int(rng.bounded(quint32(pool.size())))]);
            text += line % 2 ? QStringLiteral("。\n") : QStringLiteral("，");
        }
        g_poems.append({text, len == 7 ? QStringLiteral("七律") : QStringLiteral("五律")});
    }
}

void BM_gljy(benchmark::State &state)
{
    qsizetype i = 0, bytes = 0;
    for (auto _ : state) {
        const auto &p = g_poems[i++ % g_poems.size()];
        const store::Message m = composition::checkRegulatedVerse(*g_store, p.first, p.second);
        bytes += m.text.size();
        benchmark::DoNotOptimize(m.text.constData());
    }
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(bytes);
}

// Baseline, the same work without the store's entry point: the engine's
// report of the same poems on the rhyme table already in hand.
void BM_engineOnTable(benchmark::State &state)
{
    const composition::RhymeTable &table = composition::RhymeTable::of(*g_store);
    qsizetype i = 0, bytes = 0;
    for (auto _ : state) {
        const auto &p = g_poems[i++ % g_poems.size()];
        const store::Message m = composition::regulatedVerseReport(table, p.first, p.second);
        bytes += m.text.size();
        benchmark::DoNotOptimize(m.text.constData());
    }
    state.SetItemsProcessed(state.iterations());
}

// Baseline, the same work the plain way: every poem's rhyme records read
// from the library for that poem (as a one-off check does), then the same
// report.
void BM_readRecordsPerPoem(benchmark::State &state)
{
    qsizetype i = 0, bytes = 0;
    for (auto _ : state) {
        const auto &p = g_poems[i++ % g_poems.size()];
        const composition::RhymeTable table = composition::RhymeTable::loadFor(*g_store, p.first);
        const store::Message m = composition::regulatedVerseReport(table, p.first, p.second);
        bytes += m.text.size();
        benchmark::DoNotOptimize(m.text.constData());
    }
    state.SetItemsProcessed(state.iterations());
}

class Collect : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal: a colour reset would otherwise start the
    // figure line.
    Collect() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    std::map<std::string, double> rates;  // reports a second, by benchmark
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs)
            if (const auto it = r.counters.find("items_per_second"); it != r.counters.end())
                rates[r.benchmark_name()] = it->second;
    }
    void figure(const char *name, const char *baseline, const char *what)
    {
        const double a = rates["BM_gljy"], b = rates[baseline];
        std::cout << "figure " << name << ": " << qRound64(a) << " reports/s | baseline " << qRound64(b) << " (" << what
                  << ") | ratio " << QString::number(b > 0 ? a / b : 0.0, 'f', 3).toStdString() << std::endl;
    }
};

}  // namespace

BENCHMARK(BM_gljy);
BENCHMARK(BM_engineOnTable);
BENCHMARK(BM_readRecordsPerPoem);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    store::Store st;
    if (!st.open(dir.path()))
        return 1;
    g_store = &st;
    fillRhymeTable(st);
    generatePoems(st, 2000);
    benchmark::Initialize(&argc, argv);
    Collect collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    collect.figure("gljy_reports_per_second", "BM_engineOnTable",
                   "the engine's report of the same poems on the table in hand");
    collect.figure("gljy_reports_per_second_vs_records_per_poem", "BM_readRecordsPerPoem",
                   "the same reports with each poem's rhyme records read from the library");
    benchmark::Shutdown();
    return 0;
}
