#pragma once
// Shared pieces of the benchmark programs: a generated library of poems of
// realistic shape, and a reporter that prints each figure beside its
// baseline measured in the same run.
#include <benchmark/benchmark.h>
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "store/database.h"
#include "store/maintenance.h"
#include "store/store.h"
#include "store/text.h"

namespace qinvera::bench {

// The chinese-poetry package: $QINVERA_CORPUS, else the one scripts/setup
// installs into the checkout.
inline QString corpusDir()
{
    const QString env = qEnvironmentVariable("QINVERA_CORPUS");
    return env.isEmpty() ? QStringLiteral(QINVERA_SOURCE_DIR "/.cache/npm/node_modules/chinese-poetry") : env;
}

// The reference pack: $QINVERA_REFERENCE, else the project's own
// (data/reference); empty when there is none.
inline QString referenceDir()
{
    const QString env = qEnvironmentVariable("QINVERA_REFERENCE");
    if (!env.isEmpty())
        return env;
    const QString d = QStringLiteral(QINVERA_SOURCE_DIR "/data/reference");
    return QFileInfo::exists(d + QStringLiteral("/poemyl.tsv")) ? d : QString();
}

// Stops the benchmark when a step of its setup fails: a figure measured on
// a half-built library would mislead.
inline void must(bool ok)
{
    if (!ok)
        std::abort();
}

// The machine's load average over 1, 5 and 15 minutes.
inline QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2)
                                       : QStringLiteral("?");
}

// Common characters (GB2312 level 1) to build poems from.
inline QString commonChars()
{
    static const QString chars = [] {
        // A fixed list of frequent poetry characters keeps texts realistic.
        QString s = QStringLiteral("月风花雪山水云天人春秋日夜江河一不无有来去何处时年万千里长生空清明白青红黄寒归"
                                   "故乡思君客心中上下东西南北前后深远高低草木鸟声雨烟霜露星光阴城楼台门路舟船马"
                                   "歌酒梦愁泪落开见闻知行看望登临别离相逢独自孤老少新旧今古朝暮晚晓春江湖海云松"
                                   "竹梅柳桃杏菊兰莲荷叶枝根石沙岸波浪潮流飞鸣啼笑语言诗书琴剑灯火金玉香色影");
        return s;
    }();
    return chars;
}

// A poem text of `lines` lines of two clauses of `n` characters each.
inline QString makePoem(QRandomGenerator &rng, int lines, int n)
{
    const QString &cs = commonChars();
    QString out;
    for (int l = 0; l < lines; ++l) {
        for (int c = 0; c < 2; ++c) {
            for (int k = 0; k < n; ++k)
                out += cs[int(rng.bounded(quint32(cs.size())))];
            out += c == 0 ? QStringLiteral("，") : QStringLiteral("。");
        }
        out += QLatin1Char('\n');
    }
    return out;
}

inline QString makeWord(QRandomGenerator &rng, int n)
{
    const QString &cs = commonChars();
    QString out;
    for (int k = 0; k < n; ++k)
        out += cs[int(rng.bounded(quint32(cs.size())))];
    return out;
}

// Fills the store's poem table with `count` generated poems (one
// transaction) and builds the poem tags.
inline void generateLibrary(store::Store &st, int count, quint32 seed = 7)
{
    QRandomGenerator rng(seed);
    store::Transaction tx(st.db());
    store::Statement ins = st.db().prepare(QStringLiteral(
        "INSERT INTO poem (编号, 题目, 作者, 年代, 类别, 体裁, 内容, 作者编号, 第一句) VALUES (?,?,?,?,?,?,?,?,?)"));
    const QString eras[] = {QStringLiteral("唐"), QStringLiteral("宋"), QStringLiteral("元"), QStringLiteral("明")};
    const QString genres[] = {QStringLiteral("五绝"), QStringLiteral("七绝"), QStringLiteral("五律"),
                              QStringLiteral("七律"), QStringLiteral("词")};
    QList<QString> authors;
    for (int i = 0; i < 3000; ++i)
        authors << makeWord(rng, 2 + int(rng.bounded(2)));
    for (int i = 1; i <= count; ++i) {
        const int g = int(rng.bounded(5));
        const int n = (g == 0 || g == 2) ? 5 : 7;
        const int lines = g < 2 ? 2 : 4;
        const QString content = makePoem(rng, lines, n);
        ins.reset();
        ins.bindAll({qint64(i), makeWord(rng, 2 + int(rng.bounded(5))), authors[int(rng.bounded(3000))],
                     eras[rng.bounded(4)], QString(), genres[g], content, qint64(rng.bounded(3000)),
                     store::text::firstSentence(content)});
        if (ins.execute().failed())
            std::abort();
    }
    if (!tx.commit() || !store::buildPoemIndexes(st))
        std::abort();
    // Measurements start from a settled file, not from a large journal.
    (void)st.db().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

// Collects the runs and prints "figure NAME: X | baseline Y | ratio R" for
// every pair registered with pair(name, measured, baseline).
class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration)
                m_times[r.benchmark_name()] = r.GetAdjustedRealTime();  // in the run's time unit
        ConsoleReporter::ReportRuns(runs);
    }
    double time(const std::string &name) const
    {
        auto it = m_times.find(name);
        return it == m_times.end() ? -1 : it->second;
    }
    void pair(const char *figure, const std::string &measured, const std::string &baseline,
              const char *unit = "ms") const
    {
        const double m = time(measured), b = time(baseline);
        if (m < 0 || b < 0)
            return;  // not run (filtered out)
        std::printf("figure %s: %.3f %s | baseline %.3f %s | ratio %.2f\n", figure, m, unit, b, unit,
                    b > 0 ? m / b : 0.0);
    }

private:
    std::map<std::string, double> m_times;
};

struct FigurePair {
    const char *figure;
    std::string measured, baseline;
    const char *unit = "ms";
};

// The main program of a benchmark: prepares the fixture once, runs the
// registered benchmarks and prints each figure beside its baseline.
template <typename Setup>
int runFigures(int argc, char **argv, const char *what, Setup setup, const std::vector<FigurePair> &pairs)
{
    benchmark::Initialize(&argc, argv);
    std::fprintf(stderr, "preparing %s...\n", what);
    setup();
    FigureReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    for (const FigurePair &p : pairs)
        rep.pair(p.figure, p.measured, p.baseline, p.unit);
    benchmark::Shutdown();
    return 0;
}

}  // namespace qinvera::bench
