// Typing in the workbenches: 10,000 keystrokes (characters, punctuation,
// line breaks, typos taken back with Backspace) through the update path a
// keystroke runs — the draft's strip update with its check against the full
// recompute and the live tone prompt, and in the fill-ci workbench the
// pattern-aligned view as well.  Baseline: the bare strip update of the
// metre engine for the same keystrokes.
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "composition/rhymetable.h"
#include "composition/tonestrip.h"
#include "store/store.h"
#include "store/text.h"
#include "support/benchsupport.h"
#include "workbench/draft.h"
#include "workbench/patternview.h"

using namespace qinvera;

namespace {

// Both key lists are cut to exactly this length, which lets main divide an iteration's time by it.
constexpr int kKeystrokes = 10000;

// Points to the store that main owns; set before prepare runs and valid until main returns.
store::Store *g_store = nullptr;

// A key is recorded by its result, the whole text after it, so that the benchmarks replay
// ready-made states and spend no timed work on building strings.
struct Keystroke {
    QString text;  // the writing box after the key
    int cursor;    // UTF-16
    // Set on the first key of each poem or ci, where the replay must drop the state of the
    // previous one.
    bool startsDraft;
    // The tune pattern being filled; empty for the poem workbench.
    QString pattern;
};
// Filled once by prepare and only read afterwards, so the measured run and its baseline replay
// identical keys.
QList<Keystroke> g_poemKeys, g_ciKeys;

// A directory counts only if it holds poemyl.tsv. One named by the environment without that file
// is passed over for the project's own; the result is empty when neither has it.
QString referenceDir()
{
    QStringList c;
    const QString env = qEnvironmentVariable("QINVERA_REFERENCE");
    if (!env.isEmpty())
        c << env;
    c << QStringLiteral(QINVERA_SOURCE_DIR "/data/reference");
    for (const QString &d : c)
        if (QFile::exists(d + QStringLiteral("/poemyl.tsv")))
            return d;
    return {};
}

void fillRhymeTable(store::Store &st)
{
    const QString sql =
        QStringLiteral("INSERT INTO poemyl (\"字名\", \"诗韵平仄\", \"诗韵描述\", \"词韵平仄\", \"词韵描述\") "
                       "VALUES (?, ?, ?, ?, ?)");
    // One transaction for all rows spares a commit for each insert.
    store::Transaction tx(st.db());
    QFile f(referenceDir() + QStringLiteral("/poemyl.tsv"));
    if (f.open(QIODevice::ReadOnly)) {
        QTextStream in(&f);
        // The first line is skipped as the header.
        in.readLine();
        while (!in.atEnd()) {
            const QStringList c = in.readLine().split(QLatin1Char('\t'));
            // Lines with fewer than five columns are left out; further columns are ignored.
            if (c.size() >= 5)
                bench::must(st.db().run(sql, {c[0], c[1], c[2], c[3], c[4]}));
        }
    } else {
        // Without the reference file, tones are dealt out by position. The two tone columns use
        // different cycles, so they sometimes disagree: character 0 is 仄 in both, character 1 平 in
        // both, character 3 仄 in the first and 平 in the second.
        const QString &cs = bench::commonChars();
        for (int i = 0; i < cs.size(); ++i)
            bench::must(st.db().run(sql, {QString(cs[i]), i % 3 ? QStringLiteral("平") : QStringLiteral("仄"),
                                          QStringLiteral("一东"), i % 2 ? QStringLiteral("平") : QStringLiteral("仄"),
                                          QStringLiteral("第一部")}));
    }
    bench::must(tx.commit());
    // Called after the commit, so that a rhyme table read from here on finds all the rows.
    st.touchRhymeTable();
}

// The tune patterns of the reference pack (one fixed pattern without it).
QStringList patterns()
{
    QStringList out;
    QFile f(referenceDir() + QStringLiteral("/poemcp.jsonl"));
    if (f.open(QIODevice::ReadOnly))
        while (!f.atEnd()) {
            // One JSON object a line. A line that does not parse gives an empty object, hence an
            // empty pattern, and is dropped below.
            const QJsonObject o = QJsonDocument::fromJson(f.readLine()).object();
            const QString p = o.value(QStringLiteral("格律")).toString();
            if (!p.isEmpty())
                out << p;
        }
    // Also covers a file that yields no pattern. The list must never be empty, because prepare
    // picks from it at random.
    if (out.isEmpty())
        out << QStringLiteral("⊙●⊙○⊙●△。⊙○⊙●●○△。⊙○⊙●●○△。\n⊙●⊙○○●●，⊙○⊙●●○△。⊙○⊙●●○△。");
    return out;
}

// The keystrokes of writing `target` from the start: each character typed
// at the cursor, and now and then a wrong character typed and taken back.
void typeOut(QList<Keystroke> &keys, const QString &target, const QString &pattern, QRandomGenerator &rng)
{
    // The text accepted so far; a typo is added only to the recorded key, never to t.
    QString t;
    bool first = true;
    const QString &cs = bench::commonChars();
    for (char32_t c : store::text::chars(target)) {
        // About one in twenty characters is preceded by a typo. ASCII, such as the line break, is
        // exempt; Chinese punctuation is not.
        if (c >= 0x80 && rng.bounded(20) == 0) {
            const QString typo = cs[int(rng.bounded(quint32(cs.size())))];
            // A typo makes two keys: with 月 written and 风 next, the texts run 月雪 (cursor 2), 月
            // (cursor 1), then 月风 (cursor 2).
            keys.append({t + typo, int(t.size() + 1), first, pattern});
            keys.append({t, int(t.size()), false, pattern});
            // Whichever key comes first, typo or right character, is the only one to start the
            // draft.
            first = false;
        }
        // A character outside the basic plane becomes two UTF-16 units here, so the cursor taken
        // from t.size() stays in the unit the field expects.
        t += QString::fromUcs4(&c, 1);
        keys.append({t, int(t.size()), first, pattern});
        first = false;
    }
}

void prepare()
{
    fillRhymeTable(*g_store);
    // The fixed seed makes runs comparable: with the same patterns, the same keys come out each
    // time.
    QRandomGenerator rng(11);
    while (g_poemKeys.size() < kKeystrokes) {
        // Four lines of two clauses with punctuation and a line break: 52 characters for n = 5, 68
        // for n = 7, before typos.
        const int n = rng.bounded(2) ? 7 : 5;
        typeOut(g_poemKeys, bench::makePoem(rng, 4, n), QString(), rng);
    }
    // The last poem usually overshoots, so the list is cut and may end in the middle of a poem.
    g_poemKeys.resize(kKeystrokes);
    // A ci filled into its tune's pattern: the symbols replaced by characters.
    const QStringList ps = patterns();
    const QString &cs = bench::commonChars();
    while (g_ciKeys.size() < kKeystrokes) {
        const QString p = ps[int(rng.bounded(quint32(ps.size())))];
        // Only the tone symbols are replaced; punctuation and line breaks stay, so the ci matches
        // its pattern position by position. ⊙●△。 becomes three random characters and 。.
        QString ci;
        for (char32_t c : store::text::chars(p))
            ci += (c == U'○' || c == U'●' || c == U'⊙' || c == U'△' || c == U'▲')
                      ? QString(cs[int(rng.bounded(quint32(cs.size())))])
                      : QString::fromUcs4(&c, 1);
        typeOut(g_ciKeys, ci, p, rng);
    }
    g_ciKeys.resize(kKeystrokes);
    // Called for its effect alone: whatever the table needs on first use is done before any timing
    // starts.
    composition::RhymeTable::of(*g_store);
}

void BM_composeKeystrokes(benchmark::State &state)
{
    workbench::Draft d(*g_store, composition::Workbench::Poem);
    int prompts = 0;
    for (auto _ : state)
        for (const Keystroke &k : g_poemKeys) {
            // The first key of the list starts a draft, so each iteration begins from an empty
            // text and not from the end of the previous one.
            if (k.startsDraft)
                d.load(QString());
            // Counting the prompts that are not empty uses each result, so the work cannot be
            // optimized away.
            prompts += !d.change(k.text, k.cursor, workbench::ChangeSource::Keyboard).prompt.isEmpty();
        }
    benchmark::DoNotOptimize(prompts);
}

void BM_fillKeystrokes(benchmark::State &state)
{
    workbench::Draft d(*g_store, composition::Workbench::Ci);
    const composition::RhymeTable &table = composition::RhymeTable::of(*g_store);
    qsizetype html = 0;
    for (auto _ : state)
        for (const Keystroke &k : g_ciKeys) {
            // The pattern is the same for all keys of one draft, so it is set once, when the draft
            // starts.
            if (k.startsDraft) {
                d.load(QString());
                d.setPattern(k.pattern);
            }
            const workbench::DraftUpdate u = d.change(k.text, k.cursor, workbench::ChangeSource::Keyboard);
            html += u.prompt.size();
            // The second half of a keystroke's cost in this workbench: the text is aligned to the
            // pattern anew and turned into HTML. The strip baseline has no such part.
            const workbench::PatternView v = workbench::alignToPattern(table, k.pattern, k.text, k.cursor);
            html += workbench::patternViewHtml(v).size();
        }
    benchmark::DoNotOptimize(html);
}

// Baseline: the engine's strip update alone for the same keystrokes.
void stripUpdatesOnly(benchmark::State &state, const QList<Keystroke> &keys, composition::Workbench wb)
{
    const composition::RhymeTable &table = composition::RhymeTable::of(*g_store);
    // strip is both input and output of each update, so the keys must be replayed in order. before
    // holds the previous text, to tell what kind of key was pressed.
    QString strip, before;
    for (auto _ : state)
        for (const Keystroke &k : keys) {
            if (k.startsDraft)
                strip.clear();
            // The keys carry no key code, so a text that became shorter is taken as Backspace: 月雪
            // followed by 月 goes from 2 to 1.
            const bool back = k.text.size() < before.size();
            before = k.text;
            // The test for Backspace comes first: a typo taken back at the start of a line leaves
            // a text ending in a line break, which must not count as Enter.
            strip =
                composition::updateToneStrip(table, k.text, store::text::width(k.text),
                                             back ? composition::StripKey::Backspace
                                                  : (k.text.endsWith(QLatin1Char('\n')) ? composition::StripKey::Enter
                                                                                        : composition::StripKey::Other),
                                             composition::EditMode::Insert, strip, wb, k.pattern)
                    .strip;
        }
    benchmark::DoNotOptimize(strip.size());
}

// Each baseline replays the list of its full counterpart, so the ratio shows what the draft adds
// to the bare strip update.
void BM_composeStripOnly(benchmark::State &state) { stripUpdatesOnly(state, g_poemKeys, composition::Workbench::Poem); }
void BM_fillStripOnly(benchmark::State &state) { stripUpdatesOnly(state, g_ciKeys, composition::Workbench::Ci); }

}  // namespace

BENCHMARK(BM_composeKeystrokes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_composeStripOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fillKeystrokes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fillStripOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    store::Store st;
    if (!st.open(dir.path()))
        return 1;
    // Must come before prepare and the benchmarks, which reach the store only through this
    // pointer.
    g_store = &st;
    benchmark::Initialize(&argc, argv);
    std::fprintf(stderr, "preparing %d keystrokes per workbench...\n", kKeystrokes);
    prepare();
    bench::FigureReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    // Per keystroke: an iteration is 10,000 keystrokes, timed in ms.
    auto perKey = [&](const char *figure, const char *measured, const char *baseline) {
        // A time of -1 means the benchmark was filtered out; the figure is printed only when both
        // halves ran.
        const double m = rep.time(measured), b = rep.time(baseline);
        if (m < 0 || b < 0)
            return;
        // An iteration of 250 ms over 10,000 keys prints as 0.0250 ms. The ratio needs no such
        // division, since both sides replay the same number of keys.
        std::printf("figure %s: %.4f ms per keystroke | baseline %.4f ms (strip update alone) | ratio %.2f\n", figure,
                    m / kKeystrokes, b / kKeystrokes, b > 0 ? m / b : 0.0);
    };
    perKey("compose_keystroke", "BM_composeKeystrokes", "BM_composeStripOnly");
    perKey("fill_keystroke", "BM_fillKeystrokes", "BM_fillStripOnly");
    benchmark::Shutdown();
    return 0;
}
