// The detailed analysis (详细分析) of one poem beside the exact check of the
// same poem, both on the in-memory tables of the reference pack: real 五绝,
// 七绝, 五律 and 七律, and two ci against every stored form of their tunes.
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>

#include "composition/ciforms.h"
#include "composition/prosodyanalysis.h"
#include "composition/prosodytable.h"
#include "composition/versecheck.h"
#include "store/store.h"
#include "support/benchsupport.h"

using namespace qinvera;
using namespace qinvera::composition;

namespace {

// prepare() fills these three and the benchmarks only read them. The exact checks work on
// g_rhymes, the detailed analyses on g_table, which is derived from it, and both ci benchmarks
// take their forms from g_book.
RhymeTable g_rhymes;
ProsodyTable g_table;
TuneBook g_book;

// Genre and text. Both shi benchmarks go through the poems in this order, so they meet the same
// mix: 240 characters without punctuation in six poems, 40 on average. Adding a poem changes that
// mix and makes earlier figures hard to compare.
const std::pair<const char *, const char *> kShi[] = {
    {"七律", "丞相祠堂何处寻，锦官城外柏森森。映堦碧草自春色，隔叶黄鹂空好音。三顾频烦天下计，两朝开济老臣心。"
             "出师未捷身先死，长使英雄泪满襟。"},
    {"五律", "人事有代谢，往来成古今。江山留胜迹，我辈复登临。水落鱼梁浅，天寒梦泽深。羊公碑字在，读罢泪沾襟。"},
    {"七律", "积雨空林烟火迟，蒸藜炊黍饷东菑。漠漠水田飞白鹭，阴阴夏木啭黄鹂。山中习静观朝槿，松下清斋折露葵。"
             "野老与人争席罢，海鸥何事更相疑。"},
    {"七绝", "故人西辞黄鹤楼，烟花三月下扬州。孤帆远影碧山尽，唯见长江天际流。"},
    {"五绝", "寥落古行宫，宫花寂寞红。白头宫女在，闲坐说玄宗。"},
    {"五律", "今夜鄜州月，闺中只独看。遥怜小儿女，未解忆长安。香雾云鬟湿，清辉玉臂寒。何时倚虚幌，双照泪痕干。"},
};

// Tune name and text. The name serves only to find the forms in g_book, so it must be spelled as
// the tune file spells it.
const std::pair<const char *, const char *> kCi[] = {
    {"临江仙", "夜饮东坡醒复醉，归来仿佛三更。家童鼻息已雷鸣。敲门都不应，倚杖听江声。"
               "长恨此身非我有，何时忘却营营。夜阑风静縠纹平。小舟从此逝，江海寄馀生。"},
    {"江城子", "十年生死两茫茫。不思量。自难忘。千里孤坟，无处话凄凉。纵使相逢应不识，尘满面，鬓如霜。"
               "夜来幽梦忽还乡。小轩窗。正梳妆。相顾无言，惟有泪千行。料得年年肠断处，明月夜，短松冈。"},
};

// The order matters: the rhyme records come first, the prosody table is made from them, and the
// neighbours are computed after the rhyme book has been added. A file that does not open is passed
// over, and its part of the tables stays without that data.
void prepare()
{
    const QString dir = bench::referenceDir();
    std::vector<RhymeRecord> records;
    QFile f(dir + QStringLiteral("/poemyl.tsv"));
    if (f.open(QIODevice::ReadOnly)) {
        QTextStream in(&f);
        in.readLine();
        while (!in.atEnd()) {
            const QStringList c = in.readLine().split(QLatin1Char('\t'));
            // A line needs all five columns and a character. One with three tabs splits into four
            // fields and is skipped, which also keeps the indexes below in range.
            if (c.size() < 5 || c[0].isEmpty())
                continue;
            RhymeRecord r;
            // Taken as a code point, so that a rare character stored as a surrogate pair stays one
            // character instead of being cut to its first half.
            r.ch = c[0].toUcs4().value(0);
            r.shiTone = c[1];
            r.shiGroup = c[2].left(15);  // as the 30-byte field keeps it
            r.ciTone = c[3];
            r.ciGroup = c[4];
            records.push_back(r);
        }
    }
    g_rhymes = RhymeTable(records);
    g_table = ProsodyTable::fromRhymeTable(g_rhymes);
    QFile book(dir + QStringLiteral("/平水韵部.txt"));
    if (book.open(QIODevice::ReadOnly)) {
        g_table.addShiBook(QString::fromUtf8(book.readAll()));
        g_table.computeNeighbours();
    }
    QFile tunes(dir + QStringLiteral("/poemcp.jsonl"));
    if (tunes.open(QIODevice::ReadOnly)) {
        QTextStream in(&tunes);
        while (!in.atEnd()) {
            // Each line is a JSON object of its own. One that does not parse gives an empty
            // object, whose three fields reach add() as empty strings, and reading goes on.
            const QJsonObject o = QJsonDocument::fromJson(in.readLine().toUtf8()).object();
            g_book.add(o.value(QStringLiteral("词牌名")).toString(), o.value(QStringLiteral("说明")).toString(),
                       o.value(QStringLiteral("格律")).toString());
        }
    }
}

// One iteration is one poem, chosen in turn: the seventh starts again at the first. The conversion
// from UTF-8 is inside the timed loop here and in BM_exactShi, so it weighs on both sides alike.
void BM_detailedShi(benchmark::State &state)
{
    size_t i = 0;
    for (auto _ : state) {
        const auto &[genre, text] = kShi[i++ % std::size(kShi)];
        const Analysis a = analyzeRegulatedVerse(g_table, QString::fromUtf8(text), QString::fromUtf8(genre));
        benchmark::DoNotOptimize(a.findings.size());
    }
}

// The result here is a finished message text, whereas the detailed side returns its findings, so
// the two times compare whole entry points and not the same output.
void BM_exactShi(benchmark::State &state)
{
    size_t i = 0;
    for (auto _ : state) {
        const auto &[genre, text] = kShi[i++ % std::size(kShi)];
        const store::Message m = regulatedVerseReport(g_rhymes, QString::fromUtf8(text), QString::fromUtf8(genre));
        benchmark::DoNotOptimize(m.text.size());
    }
}

// The ci analysis with the forms of the tune already found (as the screens
// keep them), against the exact check with the first form's pattern.
void BM_detailedCi(benchmark::State &state)
{
    // Looked up before the loop and therefore not timed. The entries stand in the order of kCi,
    // because k picks both the poem and its forms; a third ci needs a third entry here and in
    // BM_exactCi.
    const QList<TuneForm> forms[] = {g_book.forms(QString::fromUtf8(kCi[0].first)),
                                     g_book.forms(QString::fromUtf8(kCi[1].first))};
    size_t i = 0;
    for (auto _ : state) {
        const size_t k = i++ % std::size(kCi);
        const Analysis a = analyzeCi(g_table, QString::fromUtf8(kCi[k].second), forms[k]);
        benchmark::DoNotOptimize(a.findings.size());
    }
}

void BM_exactCi(benchmark::State &state)
{
    // value(0) gives a default form when the tune has none, where at(0) would be out of range.
    const QString patterns[] = {g_book.forms(QString::fromUtf8(kCi[0].first)).value(0).pattern,
                                g_book.forms(QString::fromUtf8(kCi[1].first)).value(0).pattern};
    size_t i = 0;
    for (auto _ : state) {
        const size_t k = i++ % std::size(kCi);
        const store::Message m = ciReport(g_rhymes, QString::fromUtf8(kCi[k].second), patterns[k]);
        benchmark::DoNotOptimize(m.text.size());
    }
}

}  // namespace

// No iteration count is fixed, so the library repeats each benchmark until its time is steady
// enough to report. As an iteration handles one poem, the time per iteration is the time per poem
// that the figure names promise.
BENCHMARK(BM_detailedShi)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_exactShi)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_detailedCi)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_exactCi)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Each row holds the figure's name, the benchmark measured, its baseline and the unit. The
    // benchmark names are plain strings and must follow any renaming of the functions. prepare is
    // handed over, not called here; the tables have to be filled before a ci benchmark starts,
    // since it reads g_book ahead of its loop.
    return bench::runFigures(argc, argv, "the reference pack's tables", prepare,
                             {{"detailed_analysis_shi_us_per_poem", "BM_detailedShi", "BM_exactShi", "us"},
                              {"detailed_analysis_ci_us_per_poem", "BM_detailedCi", "BM_exactCi", "us"}});
}
