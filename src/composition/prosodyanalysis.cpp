#include "composition/prosodyanalysis.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <array>
#include <limits>

#include "composition/ciforms.h"
#include "store/text.h"

namespace qinvera::composition {

QString verdictName(Verdict v)
{
    switch (v) {
    case Verdict::Regular:
        return QStringLiteral("合律");
    case Verdict::Licensed:
        return QStringLiteral("拗而能救");
    case Verdict::Irregular:
        return QStringLiteral("不合律");
    case Verdict::Refused:
        break;
    }
    return QStringLiteral("无法分析");
}

namespace {

// One counted character of the text.
struct Ch {
    char32_t c = 0;
    int pos = -1;                    // UTF-16 position in the text
    const CharProsody *p = nullptr;  // nullptr: the table does not hold it
    Tone t = Tone::Either;
};
using Clause = QList<Ch>;

inline bool isCounted(char32_t c) { return c >= 0x80 && (store::text::isHan(c) || QChar::isLetter(c)); }

// The clauses of a text: runs of counted characters between marks and line breaks.
QList<Clause> clausesOf(const ProsodyTable &table, const QString &content, bool ci)
{
    QList<Clause> out;
    Clause current;
    const qsizetype n = content.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = content.at(i).unicode();
        const int pos = int(i);
        if (QChar::isHighSurrogate(c) && i + 1 < n && content.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(content.at(i), content.at(i + 1));
            ++i;
        }
        if (isCounted(c)) {
            Ch x;
            x.c = c;
            x.pos = pos;
            x.p = table.find(c);
            x.t = x.p ? (ci ? x.p->ci : x.p->shi) : Tone::Either;
            current.append(x);
        } else if (c == U' ' || c == U'\t' || c == U'\u3000') {
            continue;
        } else if (!current.isEmpty()) {
            out.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        out.append(current);
    return out;
}

inline Tone opposite(Tone t) { return t == Tone::Level ? Tone::Oblique : Tone::Level; }
inline bool fits(Tone t, Tone want) { return t == Tone::Either || t == want; }
inline bool clearly(Tone t, Tone want) { return t == want; }
inline QString toneWord(Tone t) { return t == Tone::Level ? QStringLiteral("平") : QStringLiteral("仄"); }
inline QString charText(char32_t c) { return QString::fromUcs4(&c, 1); }

Finding makeFinding(const QString &kind, Severity s, int line, int position, const Ch *ch, const QString &expected,
                    const QString &note)
{
    Finding f;
    f.kind = kind;
    f.severity = s;
    f.line = line;
    f.position = position;
    if (ch) {
        f.ch = charText(ch->c);
        f.textPos = ch->pos;
    }
    f.expected = expected;
    f.note = note;
    return f;
}

Verdict verdictOf(const QList<Finding> &findings)
{
    bool licence = false;
    for (const Finding &f : findings) {
        if (f.severity == Severity::Fault)
            return Verdict::Irregular;
        licence = licence || f.severity == Severity::Licence;
    }
    return licence ? Verdict::Licensed : Verdict::Regular;
}

// ---------------------------------------------------------------- shi

struct Genre {
    const char16_t *name;
    int lineLength;
    int lines;
};

constexpr std::array<Genre, 4> kGenres{{{u"五绝", 5, 4}, {u"七绝", 7, 4}, {u"五律", 5, 8}, {u"七律", 7, 8}}};

const Genre *genreNamed(const QString &name)
{
    const QString g = store::text::trimBlanks(name);
    static const QList<std::pair<QString, int>> longNames{{QStringLiteral("五言绝句"), 0},
                                                          {QStringLiteral("七言绝句"), 1},
                                                          {QStringLiteral("五言律诗"), 2},
                                                          {QStringLiteral("七言律诗"), 3}};
    for (const Genre &x : kGenres)
        if (g == QString::fromUtf16(x.name))
            return &x;
    for (const auto &[n, i] : longNames)
        if (g == n)
            return &kGenres[size_t(i)];
    return nullptr;
}

// The tones a line of head h (the tone of the second character of the
// five-character core) and the given ending wants.
//   A 仄仄平平仄  B 平平仄仄平  C 平平平仄仄  D 仄仄仄平平; seven characters put
//   two characters of the opposite of h before them.
struct LineJudgement {
    double cost = 0;
    QList<Finding> findings;
};

struct ShiContext {
    const ProsodyTable *table = nullptr;
    int length = 5;
};

LineJudgement judgeLine(const ShiContext &cx, const Clause &line, int lineNo, Tone h, bool endLevel, bool rhymeLine,
                        const Clause *next)
{
    LineJudgement j;
    const int off = cx.length - 5;
    const auto core = [&](int k) -> const Ch & { return line[off + k]; };
    const auto tone = [&](int k) { return core(k).t; };
    const auto pos = [&](int k) { return off + k + 1; };  // position in the line, from 1
    const auto fault = [&](const QString &kind, int k, Tone want, const QString &note, double cost) {
        j.findings << makeFinding(kind, Severity::Fault, lineNo, pos(k), &core(k), toneWord(want), note);
        j.cost += cost;
    };
    const auto keyPosition = [&](int k, Tone want) {
        if (fits(tone(k), want))
            return;
        fault(QStringLiteral("平仄"), k, want,
              QStringLiteral("「%1」应%2而%3").arg(charText(core(k).c), toneWord(want), toneWord(tone(k))), 1.0);
    };
    const auto licence = [&](const QString &kind, int k, Tone want, const QString &note) {
        j.findings << makeFinding(kind, Severity::Licence, lineNo, pos(k), &core(k), toneWord(want), note);
        j.cost += 0.05;
    };
    const Tone nextThird = next && next->size() == line.size() ? (*next)[off + 2].t : Tone::Oblique;

    // Seven characters: the second is the opposite of the core's head.
    if (off == 2 && !fits(line[1].t, opposite(h))) {
        j.findings << makeFinding(
            QStringLiteral("平仄"), Severity::Fault, lineNo, 2, &line[1], toneWord(opposite(h)),
            QStringLiteral("「%1」应%2而%3").arg(charText(line[1].c), toneWord(opposite(h)), toneWord(line[1].t)));
        j.cost += 1.0;
    }

    if (!endLevel && h == Tone::Oblique) {
        // A 仄仄平平仄
        keyPosition(1, Tone::Oblique);
        keyPosition(4, Tone::Oblique);
        if (clearly(tone(3), Tone::Oblique)) {
            const bool both = clearly(tone(2), Tone::Oblique);
            const QString what = both ? QStringLiteral("第%1、%2字当平而仄（大拗）").arg(pos(2)).arg(pos(3))
                                      : QStringLiteral("第%1字当平而仄（大拗）").arg(pos(3));
            if (next && fits(nextThird, Tone::Level))
                licence(QStringLiteral("拗救"), 3, Tone::Level,
                        what + QStringLiteral("，对句第%1字用平声相救").arg(pos(2)));
            else
                fault(QStringLiteral("大拗"), 3, Tone::Level, what + QStringLiteral("，对句未救"), 1.0);
        } else if (clearly(tone(2), Tone::Oblique)) {
            licence(QStringLiteral("小拗"), 2, Tone::Level,
                    QStringLiteral("第%1字当平而仄（小拗），").arg(pos(2)) +
                        (next && clearly(nextThird, Tone::Level) ? QStringLiteral("对句第%1字用平声相救").arg(pos(2))
                                                                 : QStringLiteral("可救可不救")));
        }
    } else if (!endLevel) {
        // C 平平平仄仄
        keyPosition(1, Tone::Level);
        keyPosition(4, Tone::Oblique);
        if (clearly(tone(3), Tone::Level)) {
            if (fits(tone(2), Tone::Oblique))
                licence(QStringLiteral("特拗"), 3, Tone::Oblique,
                        QStringLiteral("第%1、%2字平仄互换（%3），是特拗，为律句所许")
                            .arg(pos(2))
                            .arg(pos(3))
                            .arg(off ? QStringLiteral("仄仄平平仄平仄") : QStringLiteral("平平仄平仄")));
            else
                keyPosition(3, Tone::Oblique);
        } else if (clearly(tone(2), Tone::Oblique) && clearly(tone(3), Tone::Oblique) && fits(tone(4), Tone::Oblique)) {
            j.findings << makeFinding(QStringLiteral("三仄尾"), Severity::Note, lineNo, pos(2), &core(2),
                                      QStringLiteral("平"), QStringLiteral("句末三字皆仄（三仄尾），律诗中常见"));
        }
    } else if (h == Tone::Level) {
        // B 平平仄仄平
        keyPosition(1, Tone::Level);
        keyPosition(3, Tone::Oblique);
        if (clearly(tone(0), Tone::Oblique)) {
            if (clearly(tone(2), Tone::Oblique))
                fault(QStringLiteral("孤平"), 0, Tone::Level,
                      QStringLiteral("第%1字用仄，除韵脚外全句只有一个平声（犯孤平）").arg(pos(0)), 0.5);
            else if (clearly(tone(2), Tone::Level))
                licence(QStringLiteral("拗救"), 2, Tone::Level,
                        QStringLiteral("第%1字用仄，第%2字用平声本句自救，免犯孤平").arg(pos(0)).arg(pos(2)));
        }
    } else {
        // D 仄仄仄平平
        keyPosition(1, Tone::Oblique);
        keyPosition(3, Tone::Level);
        if (clearly(tone(2), Tone::Level) && fits(tone(3), Tone::Level))
            fault(QStringLiteral("三平尾"), 2, Tone::Oblique, QStringLiteral("句末三字皆平（三平尾）"), 0.5);
    }
    // Characters of both tones whose reading the verdict depends on.
    const QList<int> keys = off ? QList<int>{1, 3, 5, 6} : QList<int>{1, 3, 4};
    for (int idx : keys) {
        const Ch &c = line[idx];
        if (!c.p) {
            j.findings << makeFinding(QStringLiteral("未收字"), Severity::Note, lineNo, idx + 1, &c, QString(),
                                      QStringLiteral("「%1」不在韵表中，此处未判平仄").arg(charText(c.c)));
            continue;
        }
        if (c.t != Tone::Either || (rhymeLine && idx == cx.length - 1))
            continue;
        const Tone want = idx == cx.length - 1 ? (endLevel ? Tone::Level : Tone::Oblique)
                          : (idx == 1 && off)  ? opposite(h)
                          : (idx - off == 1)   ? h
                                               : opposite(h);
        j.findings << makeFinding(QStringLiteral("两读"), Severity::Note, lineNo, idx + 1, &c, toneWord(want),
                                  QStringLiteral("「%1」平仄两读，此处当读%2声").arg(charText(c.c), toneWord(want)));
    }
    return j;
}

// The level groups of a character (all its groups when `oblique`).
GroupSet groupsOf(const ProsodyTable &t, const Ch &c, bool oblique)
{
    GroupSet g;
    if (!c.p)
        return g;
    for (int id = 0; id < t.shiGroupCount(); ++id)
        if (c.p->shiGroups.test(size_t(id)) && t.shiGroupLevel(id) != oblique)
            g.set(size_t(id));
    return g;
}

// The group with the most weight among the characters' groups (ties: the
// group of the earliest character that has one of the best).
int mainGroup(const ProsodyTable &t, const QList<GroupSet> &sets, const QList<int> &weights)
{
    std::array<int, 128> count{};
    for (int k = 0; k < sets.size(); ++k)
        for (int id = 0; id < t.shiGroupCount(); ++id)
            if (sets[k].test(size_t(id)))
                count[size_t(id)] += weights[k];
    const int best = *std::max_element(count.begin(), count.end());
    if (best == 0)
        return -1;
    for (const GroupSet &s : sets)
        for (int id = 0; id < t.shiGroupCount(); ++id)
            if (s.test(size_t(id)) && count[size_t(id)] == best)
                return id;
    return -1;
}

// Every group of a character, level and oblique.
GroupSet allGroupsOf(const Ch &c) { return c.p ? c.p->shiGroups : GroupSet(); }

QString groupNames(const ProsodyTable &t, const GroupSet &g)
{
    QStringList names;
    for (int id = 0; id < t.shiGroupCount(); ++id)
        if (g.test(size_t(id)))
            names << t.shiGroupName(id);
    return names.join(QChar(u'、'));
}

}  // namespace

Analysis analyzeRegulatedVerse(const ProsodyTable &table, const QString &content, const QString &genreName)
{
    Analysis a;
    const QList<Clause> clauses = clausesOf(table, content, false);
    int total = 0;
    for (const Clause &c : clauses)
        total += int(c.size());

    const Genre *genre = nullptr;
    if (store::text::trimBlanks(genreName).isEmpty()) {
        for (const Genre &g : kGenres)
            if (total == g.lineLength * g.lines)
                genre = &g;
        if (!genre) {
            a.message = QStringLiteral("本作共%1字，不是五绝、七绝、五律、七律的字数，无法作详细分析。").arg(total);
            return a;
        }
    } else {
        genre = genreNamed(genreName);
        if (!genre) {
            a.message = QStringLiteral("详细分析只用于五绝、七绝、五律、七律和词，对于%1还无能为力。")
                            .arg(store::text::trimBlanks(genreName));
            return a;
        }
    }
    const QString gname = QString::fromUtf16(genre->name);
    const int L = genre->lineLength;
    const int N = genre->lines;

    // Lines: the clauses when they have the genre's shape, else the
    // characters cut into lines of the genre's length.
    QList<Clause> lines;
    bool shaped = clauses.size() == N;
    for (const Clause &c : clauses)
        shaped = shaped && c.size() == L;
    if (shaped) {
        lines = clauses;
    } else if (total == L * N) {
        Clause all;
        for (const Clause &c : clauses)
            all += c;
        for (int i = 0; i < N; ++i)
            lines << all.mid(i * L, L);
    } else {
        a.message = QStringLiteral("本作共%1字，%2应为%3字（%4句，每句%5字），字数不合，无法作详细分析。")
                        .arg(total)
                        .arg(gname)
                        .arg(L * N)
                        .arg(N)
                        .arg(L);
        return a;
    }

    // Rhymes of the even lines.
    QList<const Ch *> ends;
    int obliqueEnds = 0;
    for (int i = 1; i < N; i += 2) {
        ends << &lines[i][L - 1];
        if (lines[i][L - 1].t == Tone::Oblique)
            ++obliqueEnds;
    }
    const bool obliqueRhyme = obliqueEnds * 2 > int(ends.size());
    QList<GroupSet> endGroups;
    for (const Ch *c : ends)
        endGroups << groupsOf(table, *c, obliqueRhyme);
    const Ch &firstEnd = lines[0][L - 1];
    const GroupSet firstGroups = groupsOf(table, firstEnd, obliqueRhyme);
    // The even lines decide the group; the first line breaks their ties.
    QList<GroupSet> weighed = endGroups;
    QList<int> weights(endGroups.size(), 2);
    weighed.prepend(firstEnd.t == (obliqueRhyme ? Tone::Level : Tone::Oblique) ? GroupSet() : firstGroups);
    weights.prepend(1);
    const int G = mainGroup(table, weighed, weights);

    QList<Finding> findings;
    const auto rhymeChars = [&](bool withFirst) {
        QString s;
        if (withFirst)
            s += charText(firstEnd.c);
        for (const Ch *c : ends)
            s += charText(c->c);
        return s;
    };

    if (obliqueRhyme) {
        const bool firstRhymes = G >= 0 && firstGroups.test(size_t(G));
        a.form = N == 4 ? QStringLiteral("古绝（仄韵%1）").arg(gname) : QStringLiteral("仄韵%1（按古体论）").arg(gname);
        a.rhymes = rhymeChars(firstRhymes) + (G >= 0 ? QStringLiteral("（%1）").arg(table.shiGroupName(G)) : QString());
        findings << makeFinding(QStringLiteral("古绝"), Severity::Note, 0, 0, nullptr, QString(),
                                N == 4 ? QStringLiteral("押仄声韵的绝句属古绝，不按律绝论粘对平仄")
                                       : QStringLiteral("押仄声韵，按古体论，不按律诗论粘对平仄"));
        for (int k = 0; k < ends.size(); ++k) {
            const Ch *c = ends[k];
            if (G < 0 || endGroups[k].test(size_t(G)) || !c->p)
                continue;
            findings << makeFinding(
                QStringLiteral("通押"), Severity::Note, 2 * k + 2, L, c, table.shiGroupName(G),
                QStringLiteral("「%1」属%2，与%3不同韵（古体可通押）")
                    .arg(charText(c->c), groupNames(table, allGroupsOf(*c)), table.shiGroupName(G)));
        }
        a.findings = findings;
        a.verdict = Verdict::Regular;
        return a;
    }

    // Does the first line rhyme?
    bool firstRhymes = firstEnd.t == Tone::Level;
    if (firstEnd.t == Tone::Either)
        firstRhymes = firstEnd.p && G >= 0 && firstGroups.test(size_t(G));

    // The chain: Viterbi over the heads of the lines; a break of 粘 or 对 costs
    // less than a line that fits the other head, more than one odd position.
    ShiContext cx{&table, L};
    constexpr double kBreak = 0.9;
    std::array<std::array<double, 2>, 8> best{};
    std::array<std::array<int, 2>, 8> from{};
    std::array<std::array<LineJudgement, 2>, 8> judged;
    const auto headOf = [](int s) { return s == 0 ? Tone::Oblique : Tone::Level; };
    for (int i = 0; i < N; ++i) {
        const bool endLevel = (i % 2 == 1) || (i == 0 && firstRhymes);
        const bool rhymeLine = endLevel;
        const Clause *next = (i % 2 == 0 && i + 1 < N) ? &lines[i + 1] : nullptr;
        for (int s = 0; s < 2; ++s) {
            judged[size_t(i)][size_t(s)] = judgeLine(cx, lines[i], i + 1, headOf(s), endLevel, rhymeLine, next);
            const double own = judged[size_t(i)][size_t(s)].cost;
            if (i == 0) {
                best[0][size_t(s)] = own;
                continue;
            }
            double b = std::numeric_limits<double>::max();
            for (int p = 0; p < 2; ++p) {
                const int want = (i % 2 == 1) ? 1 - p : p;
                const double c = best[size_t(i - 1)][size_t(p)] + own + (want == s ? 0.0 : kBreak);
                if (c < b) {
                    b = c;
                    from[size_t(i)][size_t(s)] = p;
                }
            }
            best[size_t(i)][size_t(s)] = b;
        }
    }
    std::array<int, 8> heads{};
    heads[size_t(N - 1)] = best[size_t(N - 1)][0] <= best[size_t(N - 1)][1] ? 0 : 1;
    for (int i = N - 1; i > 0; --i)
        heads[size_t(i - 1)] = from[size_t(i)][size_t(heads[size_t(i)])];

    // 平起/仄起 is the tone of the first line's second character.
    const Tone second = L == 5 ? headOf(heads[0]) : opposite(headOf(heads[0]));
    a.form = (second == Tone::Level ? QStringLiteral("平起") : QStringLiteral("仄起")) +
             (firstRhymes ? QStringLiteral("首句入韵") : QStringLiteral("首句不入韵")) + gname;

    for (int i = 0; i < N; ++i) {
        if (i > 0) {
            const int p = heads[size_t(i - 1)];
            const int want = (i % 2 == 1) ? 1 - p : p;
            if (want != heads[size_t(i)]) {
                const Tone wantSecond = L == 5 ? headOf(want) : opposite(headOf(want));
                const bool pair = i % 2 == 1;
                findings << makeFinding(
                    pair ? QStringLiteral("失对") : QStringLiteral("失粘"), Severity::Fault, i + 1, 2, &lines[i][1],
                    toneWord(wantSecond),
                    (pair ? QStringLiteral("第%1句与出句失对（第2字应%2声），以下各句按本句重新起算")
                          : QStringLiteral("第%1句与上联失粘（第2字应%2声），以下各句按本句重新起算"))
                        .arg(i + 1)
                        .arg(toneWord(wantSecond)));
            }
        }
        findings += judged[size_t(i)][size_t(heads[size_t(i)])].findings;
    }

    // Rhymes.
    a.rhymes = rhymeChars(firstRhymes) + (G >= 0 ? QStringLiteral("（%1）").arg(table.shiGroupName(G)) : QString());
    const QString gName = G >= 0 ? table.shiGroupName(G) : QString();
    const auto neighbourOf = [&](const GroupSet &g) {
        for (int id = 0; id < table.shiGroupCount(); ++id)
            if (g.test(size_t(id)) && G >= 0 && table.neighbours(G, id))
                return id;
        return -1;
    };
    for (int k = 0; k < ends.size(); ++k) {
        const Ch &c = *ends[k];
        const int lineNo = 2 * k + 2;
        if (!c.p || c.p->shiGroups.none()) {
            findings << makeFinding(QStringLiteral("未收字"), Severity::Note, lineNo, L, &c, QString(),
                                    c.p ? QStringLiteral("韵表未载韵脚「%1」的韵部，未判其韵").arg(charText(c.c))
                                        : QStringLiteral("韵脚「%1」不在韵表中，未判其韵").arg(charText(c.c)));
            continue;
        }
        if (G >= 0 && endGroups[k].test(size_t(G)))
            continue;
        QString note;
        if (c.t == Tone::Oblique)
            note = QStringLiteral("韵脚「%1」是仄声（%2），律诗当押平声韵（%3）")
                       .arg(charText(c.c), groupNames(table, allGroupsOf(c)), gName);
        else if (const int nb = neighbourOf(endGroups[k]); nb >= 0)
            note = QStringLiteral("韵脚「%1」属%2，与%3是邻韵；邻韵只可用于首句，此处出韵")
                       .arg(charText(c.c), table.shiGroupName(nb), gName);
        else
            note = QStringLiteral("韵脚「%1」属%2，不在%3，出韵")
                       .arg(charText(c.c), groupNames(table, allGroupsOf(c)), gName);
        findings << makeFinding(QStringLiteral("出韵"), Severity::Fault, lineNo, L, &c, gName, note);
    }
    if (firstRhymes) {
        if (G >= 0 && firstGroups.test(size_t(G))) {
            findings << makeFinding(QStringLiteral("首句入韵"), Severity::Note, 1, L, &firstEnd, gName,
                                    QStringLiteral("首句入韵，「%1」属%2").arg(charText(firstEnd.c), gName));
        } else if (const int nb = neighbourOf(firstGroups); nb >= 0) {
            findings << makeFinding(QStringLiteral("孤雁出群"), Severity::Licence, 1, L, &firstEnd, gName,
                                    QStringLiteral("首句借邻韵入韵（「%1」属%2，全诗押%3），称孤雁出群")
                                        .arg(charText(firstEnd.c), table.shiGroupName(nb), gName));
        } else if (firstEnd.p && firstEnd.p->shiGroups.any()) {
            findings << makeFinding(QStringLiteral("出韵"), Severity::Fault, 1, L, &firstEnd, gName,
                                    QStringLiteral("首句以平声「%1」（%2）收尾，却不与%3同韵")
                                        .arg(charText(firstEnd.c), groupNames(table, firstGroups), gName));
        }
    }

    // In reading order.
    std::stable_sort(findings.begin(), findings.end(), [](const Finding &x, const Finding &y) {
        return x.line != y.line ? x.line < y.line : x.position < y.position;
    });
    a.findings = findings;
    a.verdict = verdictOf(findings);
    return a;
}

// ---------------------------------------------------------------- ci

namespace {

struct Pairing {
    int poemIndex = -1;  // index into the flat list of poem characters, -1 for a missing one
    int symbol = -1;     // index into the form's symbols, -1 for an extra character
};

struct CiFit {
    int countDiff = 0;
    double division = 0;
    int rhymeMisses = 0;
    int toneFaults = 0;
    QList<Finding> findings;
    QString rhymes;
};

bool isRhymeSymbol(char32_t s) { return s == U'△' || s == U'▲'; }

CiFit fitForm(const ProsodyTable &table, const QList<Clause> &clauses, const QList<Ch> &flat,
              const QList<std::pair<int, int>> &where, const TuneForm &form)
{
    CiFit fit;
    const int m = int(clauses.size());
    const int k = int(form.clauses.size());
    fit.countDiff = std::abs(int(flat.size()) - int(form.symbols.size()));

    // Clause alignment: a run of one to three clauses of the poem against a
    // run of one to three clauses of the form (a clause divided otherwise),
    // or a clause of either left alone (a clause more or less).
    constexpr double kInf = 1e9;
    const int width = k + 1;
    QList<double> dp((m + 1) * width, kInf);
    QList<std::pair<signed char, signed char>> step((m + 1) * width, {0, 0});
    QList<int> plenSum(m + 1, 0), flenSum(k + 1, 0);
    for (int i = 0; i < m; ++i)
        plenSum[i + 1] = plenSum[i] + int(clauses[i].size());
    for (int j = 0; j < k; ++j)
        flenSum[j + 1] = flenSum[j] + form.clauses[j].length;
    dp[0] = 0;
    for (int i = 0; i <= m; ++i) {
        for (int j = 0; j <= k; ++j) {
            const double here = dp[i * width + j];
            if (here >= kInf)
                continue;
            const auto relax = [&](int a, int b, double c) {
                const int cell = (i + a) * width + j + b;
                if (here + c < dp[cell]) {
                    dp[cell] = here + c;
                    step[cell] = {static_cast<signed char>(a), static_cast<signed char>(b)};
                }
            };
            for (int a = 1; a <= 3 && i + a <= m; ++a)
                for (int b = 1; b <= 3 && j + b <= k; ++b)
                    relax(a, b,
                          0.5 * (a + b - 2) +
                              2.0 * std::abs((plenSum[i + a] - plenSum[i]) - (flenSum[j + b] - flenSum[j])));
            if (i < m)
                relax(1, 0, 1.0 + 2.0 * (plenSum[i + 1] - plenSum[i]));
            if (j < k)
                relax(0, 1, 1.0 + 2.0 * form.clauses[j].length);
        }
    }
    fit.division = dp[m * width + k];

    // Groups from the back.
    struct Group {
        int i0, i1, j0, j1;
    };
    QList<Group> groups;
    for (int i = m, j = k; i > 0 || j > 0;) {
        const auto [a, b] = step[i * width + j];
        if (a == 0 && b == 0)
            break;
        groups.prepend(Group{i - a, i, j - b, j});
        i -= a;
        j -= b;
    }

    // Clause start offsets in the flat list.
    const QList<int> &clauseStart = plenSum;

    QList<Pairing> pairs;
    for (const Group &g : groups) {
        const int p0 = clauseStart[g.i0], p1 = clauseStart[g.i1];
        const int s0 = g.j0 < k ? form.clauses[g.j0].start : int(form.symbols.size());
        const int s1 = g.j1 > g.j0 ? form.clauses[g.j1 - 1].start + form.clauses[g.j1 - 1].length : s0;
        const int np = p1 - p0, ns = s1 - s0;
        // Extra or missing characters form one block, put where the rest
        // fits the form best (ties: the earliest place, where 领字 and 衬字 stand).
        const int d = std::abs(np - ns);
        const int common = std::min(np, ns);
        int bestOffset = 0, bestMisses = std::numeric_limits<int>::max();
        for (int o = 0; d > 0 && o <= common; ++o) {
            int misses = 0;
            for (int x = 0; x < common; ++x) {
                const int pi = p0 + (np > ns && x >= o ? x + d : x);
                const int si = s0 + (ns > np && x >= o ? x + d : x);
                const char32_t sym = form.symbols[si];
                const Tone want = (sym == U'○' || sym == U'△')   ? Tone::Level
                                  : (sym == U'●' || sym == U'▲') ? Tone::Oblique
                                                                 : Tone::Either;
                if (want != Tone::Either && !fits(flat[pi].t, want))
                    ++misses;
            }
            if (misses < bestMisses) {
                bestMisses = misses;
                bestOffset = o;
            }
        }
        for (int x = 0; x < common + d; ++x) {
            if (x >= bestOffset && x < bestOffset + d) {
                if (np > ns)
                    pairs << Pairing{p0 + x, -1};
                else
                    pairs << Pairing{-1, s0 + x};
                continue;
            }
            const int y = x < bestOffset ? x : x - d;
            pairs << Pairing{np > ns ? p0 + x : p0 + y, ns > np ? s0 + x : s0 + y};
        }
    }

    // Judge the pairs.
    QString borrowed;
    int missingRun = 0;
    QString missingSymbols;
    const auto flushMissing = [&](int nextPoem) {
        if (missingRun == 0)
            return;
        const Ch *c =
            nextPoem >= 0 && nextPoem < flat.size() ? &flat[nextPoem] : (flat.isEmpty() ? nullptr : &flat.last());
        const int idx = nextPoem >= 0 && nextPoem < flat.size() ? nextPoem : int(flat.size()) - 1;
        Finding f = makeFinding(QStringLiteral("少字"), Severity::Fault, idx >= 0 ? where[idx].first : 0,
                                idx >= 0 ? where[idx].second : 0, c, missingSymbols,
                                QStringLiteral("此处比词谱少%1字（谱作%2）").arg(missingRun).arg(missingSymbols));
        fit.findings << f;
        missingRun = 0;
        missingSymbols.clear();
    };
    struct RhymeAt {
        int poemIndex;
        int symbol;
    };
    QList<RhymeAt> rhymePairs;
    for (const Pairing &pr : pairs) {
        if (pr.poemIndex < 0) {
            ++missingRun;
            missingSymbols += QChar(char16_t(form.symbols[pr.symbol]));
            continue;
        }
        flushMissing(pr.poemIndex);
        const Ch &c = flat[pr.poemIndex];
        const auto [line, position] = where[pr.poemIndex];
        if (pr.symbol < 0) {
            fit.findings << makeFinding(QStringLiteral("多字"), Severity::Fault, line, position, &c, QString(),
                                        QStringLiteral("「%1」比词谱多出（疑为衬字、领字或衍文）").arg(charText(c.c)));
            continue;
        }
        const char32_t s = form.symbols[pr.symbol];
        const Tone want = (s == U'○' || s == U'△')   ? Tone::Level
                          : (s == U'●' || s == U'▲') ? Tone::Oblique
                                                     : Tone::Either;
        if (want != Tone::Either) {
            if (c.p && !c.p->ciOwn && table.scheme() == RhymeScheme::Pingshui && !borrowed.contains(charText(c.c)))
                borrowed += charText(c.c);
            if (!fits(c.t, want)) {
                ++fit.toneFaults;
                fit.findings << makeFinding(
                    QStringLiteral("平仄"), Severity::Fault, line, position, &c, toneWord(want),
                    QStringLiteral("「%1」应%2而%3").arg(charText(c.c), toneWord(want), toneWord(c.t)));
            }
        }
        if (isRhymeSymbol(s))
            rhymePairs << RhymeAt{pr.poemIndex, pr.symbol};
    }
    flushMissing(-1);

    // Rhymes: runs of one tone (and a new run at a stanza start where the
    // form changes rhyme) each in one group.
    QList<bool> stanzaAt(form.symbols.size(), false);
    for (const FormClause &fc : form.clauses)
        if (fc.stanzaStart && fc.start < stanzaAt.size())
            stanzaAt[fc.start] = true;
    QStringList summaries;
    int runStart = 0;
    while (runStart < rhymePairs.size()) {
        const char32_t cls = form.symbols[rhymePairs[runStart].symbol];
        int runEnd = runStart + 1;
        while (runEnd < rhymePairs.size() && form.symbols[rhymePairs[runEnd].symbol] == cls) {
            if (form.changesRhyme) {
                bool stanza = false;
                for (int s = rhymePairs[runEnd - 1].symbol + 1; s <= rhymePairs[runEnd].symbol; ++s)
                    stanza = stanza || stanzaAt[s];
                if (stanza)
                    break;
            }
            ++runEnd;
        }
        std::array<int, 32> count{};
        for (int r = runStart; r < runEnd; ++r) {
            const Ch &c = flat[rhymePairs[r].poemIndex];
            if (c.p)
                for (int b = 0; b < 32; ++b)
                    if (c.p->ciGroups & (1u << b))
                        ++count[size_t(b)];
        }
        int group = -1, most = 0;
        for (int b = 0; b < 32; ++b)
            most = std::max(most, count[size_t(b)]);
        // Ties: the group of the earliest rhyme.
        for (int r = runStart; r < runEnd && group < 0 && most > 0; ++r) {
            const Ch &c = flat[rhymePairs[r].poemIndex];
            if (c.p)
                for (int b = 0; b < 32 && group < 0; ++b)
                    if ((c.p->ciGroups & (1u << b)) && count[size_t(b)] == most)
                        group = b;
        }
        QString chars;
        for (int r = runStart; r < runEnd; ++r) {
            const Ch &c = flat[rhymePairs[r].poemIndex];
            chars += charText(c.c);
            if (group < 0 || !c.p || c.p->ciGroups == 0 || (c.p->ciGroups & (1u << group)))
                continue;
            ++fit.rhymeMisses;
            QStringList own;
            for (int b = 0; b < 32; ++b)
                if (c.p->ciGroups & (1u << b))
                    own << table.ciGroupName(b);
            const auto [line, position] = where[rhymePairs[r].poemIndex];
            fit.findings << makeFinding(QStringLiteral("出韵"), Severity::Fault, line, position, &c,
                                        table.ciGroupName(group),
                                        QStringLiteral("韵脚「%1」属%2，与同段韵脚（%3）不同部")
                                            .arg(charText(c.c), own.join(QChar(u'、')), table.ciGroupName(group)));
        }
        summaries << chars + (group >= 0 ? QStringLiteral("（%1%2）")
                                               .arg(table.ciGroupName(group),
                                                    cls == U'△' ? QStringLiteral("平声") : QStringLiteral("仄声"))
                                         : QString());
        runStart = runEnd;
    }
    fit.rhymes = summaries.join(QStringLiteral("；"));
    if (!borrowed.isEmpty())
        fit.findings << makeFinding(QStringLiteral("按诗韵"), Severity::Note, 0, 0, nullptr, QString(),
                                    QStringLiteral("词林正韵未收「%1」，按平水韵定其平仄").arg(borrowed));
    std::stable_sort(fit.findings.begin(), fit.findings.end(), [](const Finding &x, const Finding &y) {
        if ((x.line == 0) != (y.line == 0))
            return y.line == 0;
        return x.line != y.line ? x.line < y.line : x.position < y.position;
    });
    return fit;
}

// The first sentence of a description ("双调七十字，前后段各八句，五平韵").
QString formSummary(const TuneForm &f)
{
    for (const QString &sentence : f.description.split(QChar(u'。'), Qt::SkipEmptyParts))
        if (!sentence.startsWith(QStringLiteral("又名")))
            return sentence;
    return f.description;
}

}  // namespace

Analysis analyzeCi(const ProsodyTable &table, const QString &content, const QList<TuneForm> &forms)
{
    Analysis a;
    if (forms.isEmpty()) {
        a.message = QStringLiteral("词谱中没有找到这个词牌，无法作详细分析。");
        return a;
    }
    const QList<Clause> clauses = clausesOf(table, content, true);
    QList<Ch> flat;
    QList<std::pair<int, int>> where;
    for (int i = 0; i < clauses.size(); ++i)
        for (int k = 0; k < clauses[i].size(); ++k) {
            flat << clauses[i][k];
            where << std::pair<int, int>{i + 1, k + 1};
        }
    if (flat.isEmpty()) {
        a.message = QStringLiteral("没有可分析的文字。");
        return a;
    }

    int bestIndex = -1;
    CiFit best;
    int sameCount = 0;
    // The character count comes first: only the forms nearest in count are fitted.
    int nearest = std::numeric_limits<int>::max();
    for (const TuneForm &f : forms)
        nearest = std::min(nearest, int(std::abs(flat.size() - f.symbols.size())));
    for (int i = 0; i < forms.size(); ++i) {
        if (std::abs(flat.size() - forms[i].symbols.size()) != nearest)
            continue;
        CiFit fit = fitForm(table, clauses, flat, where, forms[i]);
        if (fit.countDiff == 0)
            ++sameCount;
        const auto key = [&](const CiFit &f, int index) {
            return std::make_tuple(f.countDiff, f.division, f.rhymeMisses, f.toneFaults, forms[index].priority, index);
        };
        if (bestIndex < 0 || key(fit, i) < key(best, bestIndex)) {
            best = std::move(fit);
            bestIndex = i;
        }
    }
    const TuneForm &form = forms[bestIndex];
    // A form a fifth longer or shorter is another form of the tune that the
    // book does not hold, not a text with a few characters more or less.
    if (best.countDiff * 5 > int(form.symbols.size())) {
        QStringList sizes;
        for (const TuneForm &f : forms)
            if (!sizes.contains(QString::number(f.symbols.size())))
                sizes << QString::number(f.symbols.size());
        a.message =
            QStringLiteral("词谱中「%1」所存各体（%2字）与本作（%3字）相差太远，当是词谱未收的另一体，无法对照。")
                .arg(form.name, sizes.join(QChar(u'、')))
                .arg(flat.size());
        return a;
    }
    const QString summary = formSummary(form);
    a.form = summary.isEmpty() ? form.name : form.name + QStringLiteral("（") + summary + QStringLiteral("）");
    QString why;
    if (best.countDiff == 0) {
        why = forms.size() == 1 ? QStringLiteral("词谱只存此一体，字数相合")
              : sameCount == 1
                  ? QStringLiteral("词谱存%1体，只有此体字数相合").arg(forms.size())
                  : QStringLiteral("词谱存%1体，%2体字数相合，此体句读与韵位最合").arg(forms.size()).arg(sameCount);
    } else {
        why = QStringLiteral("词谱存%1体，没有字数相合的（本作%2字，此体%3字），取最接近的一体")
                  .arg(forms.size())
                  .arg(flat.size())
                  .arg(form.symbols.size());
    }
    if (form.priority == 1)
        why += QStringLiteral("；「%1」是这个词牌的又名").arg(form.name);
    else if (form.priority == 2)
        why += QStringLiteral("；取相关词牌「%1」").arg(form.name);
    a.formNote = why;
    a.rhymes = best.rhymes;
    a.findings = best.findings;
    a.verdict = verdictOf(a.findings);
    return a;
}

// ---------------------------------------------------------------- text

QString analysisText(const Analysis &a, RhymeScheme scheme)
{
    if (a.verdict == Verdict::Refused)
        return a.message;
    QString t = QStringLiteral("详细分析（依%1）：%2\n").arg(rhymeSchemeName(scheme), a.form);
    if (!a.formNote.isEmpty())
        t += QStringLiteral("选体：") + a.formNote + QLatin1Char('\n');
    if (!a.rhymes.isEmpty())
        t += QStringLiteral("韵脚：") + a.rhymes + QLatin1Char('\n');
    t += QStringLiteral("结论：") + verdictName(a.verdict) + QLatin1Char('\n');
    if (!a.findings.isEmpty())
        t += QLatin1Char('\n');
    for (const Finding &f : a.findings) {
        const QString mark = f.severity == Severity::Fault     ? QStringLiteral("✗")
                             : f.severity == Severity::Licence ? QStringLiteral("△")
                                                               : QStringLiteral("·");
        QString where;
        if (f.line > 0)
            where = f.position > 0 ? QStringLiteral("第%1句第%2字").arg(f.line).arg(f.position)
                                   : QStringLiteral("第%1句").arg(f.line);
        t += mark + QStringLiteral(" 【") + f.kind + QStringLiteral("】") +
             (where.isEmpty() ? QString() : where + QStringLiteral("：")) + f.note + QLatin1Char('\n');
    }
    return t;
}

QString analysisJson(const Analysis &a)
{
    QJsonObject o;
    o.insert(QStringLiteral("verdict"), verdictName(a.verdict));
    o.insert(QStringLiteral("form"), a.form);
    if (!a.formNote.isEmpty())
        o.insert(QStringLiteral("formNote"), a.formNote);
    o.insert(QStringLiteral("rhymes"), a.rhymes);
    if (a.verdict == Verdict::Refused)
        o.insert(QStringLiteral("message"), a.message);
    QJsonArray list;
    for (const Finding &f : a.findings) {
        QJsonObject x;
        x.insert(QStringLiteral("kind"), f.kind);
        x.insert(QStringLiteral("severity"), f.severity == Severity::Fault     ? QStringLiteral("fault")
                                             : f.severity == Severity::Licence ? QStringLiteral("licence")
                                                                               : QStringLiteral("note"));
        x.insert(QStringLiteral("line"), f.line);
        x.insert(QStringLiteral("position"), f.position);
        x.insert(QStringLiteral("char"), f.ch);
        x.insert(QStringLiteral("expected"), f.expected);
        x.insert(QStringLiteral("note"), f.note);
        list.append(x);
    }
    o.insert(QStringLiteral("findings"), list);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// ---------------------------------------------------------------- store

Analysis detailedAnalysis(store::Store &store, const QString &content, const QString &genre, const QString &tuneOrTitle,
                          RhymeScheme scheme)
{
    const QString g = store::text::trimBlanks(genre);
    const ProsodyTable &table = ProsodyTable::of(store, scheme);
    if (g == QStringLiteral("词") || (g.isEmpty() && !store::text::trimBlanks(tuneOrTitle).isEmpty()))
        return analyzeCi(table, content, TuneBook::of(store).forms(tuneOrTitle));
    return analyzeRegulatedVerse(table, content, g);
}

}  // namespace qinvera::composition
