#include "composition/prosodyanalysis.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <array>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "composition/ciforms.h"
#include "composition/prosodysteps.h"
#include "composition/simplified.h"
#include "store/text.h"
#include "store/wordreadings.h"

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
    case Verdict::Ancient:
        return QStringLiteral("古体");
    case Verdict::Refused:
        break;
    }
    return QStringLiteral("无法分析");
}

namespace prosody {

namespace {

constexpr char32_t kLostCharacter = U'□';
inline bool isCounted(char32_t c) { return c >= 0x80 && (store::text::isHan(c) || QChar::isLetter(c)); }
inline bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

inline Tone opposite(Tone t) { return t == Tone::Level ? Tone::Oblique : Tone::Level; }
inline bool fits(Tone t, Tone want) { return t == Tone::Either || t == want; }
inline bool clearly(Tone t, Tone want) { return t == want; }
inline QString toneWord(Tone t) { return t == Tone::Level ? QStringLiteral("平") : QStringLiteral("仄"); }
inline QString charText(char32_t c) { return QString::fromUcs4(&c, 1); }

// 1 … 99 in Chinese numerals: "八", "十二", "二十四".
QString chineseNumber(int n)
{
    static const QString digits = QStringLiteral("零一二三四五六七八九");
    if (n < 10)
        return digits.mid(n, 1);
    const QString tens = n / 10 == 1 ? QString() : digits.mid(n / 10, 1);
    return tens + QStringLiteral("十") + (n % 10 ? digits.mid(n % 10, 1) : QString());
}

Finding makeFinding(const QString &kind, Severity severity, int line, int position, const CountedChar *ch,
                    const QString &expected, const QString &note)
{
    Finding f;
    f.kind = kind;
    f.severity = severity;
    f.line = line;
    f.position = position;
    if (ch) {
        f.ch = charText(ch->character);
        f.textPos = ch->textPos;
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

}  // namespace

QList<Clause> countedClauses(const ProsodyTable &table, const QString &content, bool ciTones)
{
    QList<Clause> out;
    Clause current;
    const qsizetype size = content.size();
    int codePoint = -1;
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = content.at(i).unicode();
        const int pos = int(i);
        ++codePoint;
        if (QChar::isHighSurrogate(c) && i + 1 < size && content.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(content.at(i), content.at(i + 1));
            ++i;
        }
        // In ci a □ stands for a character the source lost: it counts, with
        // no record and either tone, so it is never a fault nor a clause break.
        if (ciTones && c == kLostCharacter) {
            CountedChar counted;
            counted.character = c;
            counted.textPos = pos;
            current.append(counted);
        } else if (isCounted(c)) {
            CountedChar counted;
            counted.character = c;
            counted.textPos = pos;
            counted.codePoint = codePoint;
            counted.prosody = table.find(c);
            counted.tone = counted.prosody ? (ciTones ? counted.prosody->ci : counted.prosody->shi) : Tone::Either;
            current.append(counted);
        } else if (isBlank(c)) {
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

Tone toneOfSyllable(const QString &syllable)
{
    static const QString level = QStringLiteral("āēīōūǖáéíóúǘ");
    static const QString oblique = QStringLiteral("ǎěǐǒǔǚàèìòùǜňǹ");
    for (const QChar c : syllable) {
        if (level.contains(c))
            return Tone::Level;
        if (oblique.contains(c))
            return Tone::Oblique;
    }
    return Tone::Either;
}

void fixReadings(QList<Clause> &clauses, const QStringList &readings)
{
    for (Clause &clause : clauses)
        for (CountedChar &c : clause) {
            if (!c.prosody || c.tone != Tone::Either)
                continue;
            // 一 and 不 change tone before another syllable (yí, bú): the list
            // writes the change, which is no reading of the character.
            const bool sandhi = c.character == U'一' || c.character == U'不';
            const QString syllable = c.codePoint >= 0 ? readings.value(c.codePoint) : QString();
            const Tone byWord = syllable.isEmpty() ? Tone::Either : toneOfSyllable(syllable);
            // The list records a word for the reading that is not the common
            // one; the common reading in a word only tells that the word has
            // nothing unusual, and the older language often read it otherwise (看 kān).
            if (!sandhi && c.prosody->modernBoth && byWord != Tone::Either && syllable != c.prosody->modernDefault) {
                c.tone = byWord;
                c.choice = ReadingChoice::Word;
                c.syllable = syllable;
            } else if (c.prosody->usual != Tone::Either) {
                c.tone = c.prosody->usual;
                c.choice = ReadingChoice::Usual;
            }
        }
}

// ---------------------------------------------------------------- regulated verse

namespace {

constexpr std::array<Genre, 4> kGenres{{{u"五绝", 5, 4}, {u"七绝", 7, 4}, {u"五律", 5, 8}, {u"七律", 7, 8}}};

// Judges one line against the pattern of its core (see judgeLine): the
// places of the core are counted from 0, positions in the line from 1.
class LineJudge {
public:
    LineJudge(const Clause &line, int lineNo, Tone coreHead, bool levelEnd, const Clause *next)
        : m_line(line), m_lineNo(lineNo), m_head(coreHead), m_levelEnd(levelEnd), m_next(next),
          m_coreStart(int(line.size()) - 5)
    {}

    LineJudgement judge()
    {
        // Seven characters: the second (just before the core, place -1) is
        // the opposite of the core's head.
        if (m_coreStart == 2)
            keyPlace(-1, opposite(m_head));
        if (!m_levelEnd && m_head == Tone::Oblique)
            judgeObliqueHeadObliqueEnd();
        else if (!m_levelEnd)
            judgeLevelHeadObliqueEnd();
        else if (m_head == Tone::Level)
            judgeLevelHeadLevelEnd();
        else
            judgeObliqueHeadLevelEnd();
        nameReadings();
        return m_result;
    }

private:
    const CountedChar &core(int place) const { return m_line[m_coreStart + place]; }
    Tone tone(int place) const { return core(place).tone; }
    int position(int place) const { return m_coreStart + place + 1; }
    // The third place of the couplet's next line, where a 拗 is rescued.
    Tone nextThird() const
    {
        return m_next && m_next->size() == m_line.size() ? (*m_next)[m_coreStart + 2].tone : Tone::Oblique;
    }

    void fault(const QString &kind, int place, Tone want, const QString &note, double cost)
    {
        m_result.findings << makeFinding(kind, Severity::Fault, m_lineNo, position(place), &core(place), toneWord(want),
                                         note);
        m_result.cost += cost;
    }
    void licence(const QString &kind, int place, Tone want, const QString &note)
    {
        m_result.findings << makeFinding(kind, Severity::Licence, m_lineNo, position(place), &core(place),
                                         toneWord(want), note);
        m_result.cost += 0.05;
    }
    // A place whose tone the pattern fixes.
    void keyPlace(int place, Tone want)
    {
        if (fits(tone(place), want))
            return;
        fault(QStringLiteral("平仄"), place, want,
              QStringLiteral("「%1」应%2而%3")
                  .arg(charText(core(place).character), toneWord(want), toneWord(tone(place))),
              1.0);
    }

    // 仄仄平平仄: the fourth oblique is a 大拗, rescued by a level third in
    // the next line; the third alone oblique is a 小拗.
    void judgeObliqueHeadObliqueEnd()
    {
        keyPlace(1, Tone::Oblique);
        keyPlace(4, Tone::Oblique);
        if (clearly(tone(3), Tone::Oblique)) {
            const bool both = clearly(tone(2), Tone::Oblique);
            const QString what = both ? QStringLiteral("第%1、%2字当平而仄（大拗）").arg(position(2)).arg(position(3))
                                      : QStringLiteral("第%1字当平而仄（大拗）").arg(position(3));
            if (m_next && fits(nextThird(), Tone::Level))
                licence(QStringLiteral("拗救"), 3, Tone::Level,
                        what + QStringLiteral("，对句第%1字用平声相救").arg(position(2)));
            else
                fault(QStringLiteral("大拗"), 3, Tone::Level, what + QStringLiteral("，对句未救"), 1.0);
        } else if (clearly(tone(2), Tone::Oblique)) {
            licence(QStringLiteral("小拗"), 2, Tone::Level,
                    QStringLiteral("第%1字当平而仄（小拗），").arg(position(2)) +
                        (m_next && clearly(nextThird(), Tone::Level)
                             ? QStringLiteral("对句第%1字用平声相救").arg(position(2))
                             : QStringLiteral("可救可不救")));
        }
    }

    // 平平平仄仄: the third and fourth exchanged (平平仄平仄) is the 特拗;
    // three oblique tones at the end (三仄尾) are a note.
    void judgeLevelHeadObliqueEnd()
    {
        keyPlace(1, Tone::Level);
        keyPlace(4, Tone::Oblique);
        if (clearly(tone(3), Tone::Level)) {
            if (fits(tone(2), Tone::Oblique))
                licence(QStringLiteral("特拗"), 3, Tone::Oblique,
                        QStringLiteral("第%1、%2字平仄互换（%3），是特拗，为律句所许")
                            .arg(position(2))
                            .arg(position(3))
                            .arg(m_coreStart ? QStringLiteral("仄仄平平仄平仄") : QStringLiteral("平平仄平仄")));
            else
                keyPlace(3, Tone::Oblique);
        } else if (clearly(tone(2), Tone::Oblique) && clearly(tone(3), Tone::Oblique) && fits(tone(4), Tone::Oblique)) {
            m_result.findings << makeFinding(QStringLiteral("三仄尾"), Severity::Note, m_lineNo, position(2), &core(2),
                                             QStringLiteral("平"),
                                             QStringLiteral("句末三字皆仄（三仄尾），律诗中常见"));
        }
    }

    // 平平仄仄平: an oblique first with an oblique third leaves one level
    // tone besides the rhyme (孤平); a level third rescues it in the line.
    void judgeLevelHeadLevelEnd()
    {
        keyPlace(1, Tone::Level);
        keyPlace(3, Tone::Oblique);
        if (!clearly(tone(0), Tone::Oblique))
            return;
        if (clearly(tone(2), Tone::Oblique))
            fault(QStringLiteral("孤平"), 0, Tone::Level,
                  QStringLiteral("第%1字用仄，除韵脚外全句只有一个平声（犯孤平）").arg(position(0)), 0.5);
        else if (clearly(tone(2), Tone::Level))
            licence(QStringLiteral("拗救"), 2, Tone::Level,
                    QStringLiteral("第%1字用仄，第%2字用平声本句自救，免犯孤平").arg(position(0)).arg(position(2)));
    }

    // 仄仄仄平平: a level third makes three level tones at the end (三平尾).
    void judgeObliqueHeadLevelEnd()
    {
        keyPlace(1, Tone::Oblique);
        keyPlace(3, Tone::Level);
        if (clearly(tone(2), Tone::Level) && fits(tone(3), Tone::Level))
            fault(QStringLiteral("三平尾"), 2, Tone::Oblique, QStringLiteral("句末三字皆平（三平尾）"), 0.5);
    }

    // The characters of both tones at the judged places, with the tone the
    // place wants, and the characters the table lacks there.
    void nameReadings()
    {
        const int length = int(m_line.size());
        const QList<int> judged = m_coreStart ? QList<int>{1, 3, 5, 6} : QList<int>{1, 3, 4};
        for (int index : judged) {
            const CountedChar &c = m_line[index];
            if (!c.prosody) {
                m_result.findings << makeFinding(
                    QStringLiteral("未收字"), Severity::Note, m_lineNo, index + 1, &c, QString(),
                    QStringLiteral("「%1」不在韵表中，此处未判平仄").arg(charText(c.character)));
                continue;
            }
            if (m_levelEnd && index == length - 1)
                continue;
            const Tone want = index == length - 1           ? (m_levelEnd ? Tone::Level : Tone::Oblique)
                              : (index == 1 && m_coreStart) ? opposite(m_head)
                              : (index - m_coreStart == 1)  ? m_head
                                                            : opposite(m_head);
            const QString ch = charText(c.character);
            if (c.tone == Tone::Either)
                m_result.findings << makeFinding(
                    QStringLiteral("两读"), Severity::Note, m_lineNo, index + 1, &c, toneWord(want),
                    QStringLiteral("「%1」平仄两读，此处当读%2声").arg(ch, toneWord(want)));
            else if (c.choice == ReadingChoice::Word)
                m_result.findings << makeFinding(
                    QStringLiteral("两读"), Severity::Note, m_lineNo, index + 1, &c, toneWord(c.tone),
                    QStringLiteral("「%1」平仄两读，所在之词读 %2，是%3声").arg(ch, c.syllable, toneWord(c.tone)));
            else if (c.choice == ReadingChoice::Usual && !fits(c.tone, want))
                m_result.findings << makeFinding(
                    QStringLiteral("两读"), Severity::Note, m_lineNo, index + 1, &c, toneWord(c.tone),
                    QStringLiteral("「%1」平仄两读，此处无词可定另一读，按唐人律诗的常读作%2声")
                        .arg(ch, toneWord(c.tone)));
        }
    }

    const Clause &m_line;
    const int m_lineNo;
    const Tone m_head;
    const bool m_levelEnd;
    const Clause *const m_next;
    const int m_coreStart;  // 0 for five characters, 2 for seven
    LineJudgement m_result;
};

// The groups of a character of the rhyme's tone: level ones, or oblique
// ones when `oblique`.
GroupSet groupsOf(const ProsodyTable &table, const CountedChar &c, bool oblique)
{
    GroupSet groups;
    if (!c.prosody)
        return groups;
    for (int id = 0; id < table.shiGroupCount(); ++id)
        if (c.prosody->shiGroups.test(size_t(id)) && table.shiGroupLevel(id) != oblique)
            groups.set(size_t(id));
    return groups;
}

// Every group of a character, level and oblique.
GroupSet allGroupsOf(const CountedChar &c) { return c.prosody ? c.prosody->shiGroups : GroupSet(); }

// The group with the most weight among the characters' groups (ties: the
// group of the earliest character that has one of the best).
int mainGroup(const ProsodyTable &table, const QList<GroupSet> &sets, const QList<int> &weights)
{
    std::array<int, 128> weightOf{};
    for (int i = 0; i < sets.size(); ++i)
        for (int id = 0; id < table.shiGroupCount(); ++id)
            if (sets[i].test(size_t(id)))
                weightOf[size_t(id)] += weights[i];
    const int best = *std::max_element(weightOf.begin(), weightOf.end());
    if (best == 0)
        return -1;
    for (const GroupSet &s : sets)
        for (int id = 0; id < table.shiGroupCount(); ++id)
            if (s.test(size_t(id)) && weightOf[size_t(id)] == best)
                return id;
    return -1;
}

QString groupNames(const ProsodyTable &table, const GroupSet &groups)
{
    QStringList names;
    for (int id = 0; id < table.shiGroupCount(); ++id)
        if (groups.test(size_t(id)))
            names << table.shiGroupName(id);
    return names.join(QChar(u'、'));
}

// The first group of `groups` neighbouring the poem's group, -1 for none.
int neighbourOf(const ProsodyTable &table, int poemGroup, const GroupSet &groups)
{
    for (int id = 0; id < table.shiGroupCount(); ++id)
        if (groups.test(size_t(id)) && poemGroup >= 0 && table.neighbours(poemGroup, id))
            return id;
    return -1;
}

QString groupName(const ProsodyTable &table, int group) { return group >= 0 ? table.shiGroupName(group) : QString(); }

int characterCount(const QList<Clause> &clauses)
{
    int total = 0;
    for (const Clause &c : clauses)
        total += int(c.size());
    return total;
}

// The genre named, or the one of the character count when none is named;
// nullptr with the reason of the refusal.
const Genre *genreOfText(const QString &genreName, int characters, QString *refusal)
{
    const QString name = store::text::trimBlanks(genreName);
    const Genre *genre = name.isEmpty() ? genreOfCount(characters) : genreNamed(name);
    if (genre)
        return genre;
    *refusal = name.isEmpty()
                   ? QStringLiteral("本作共%1字，不是五绝、七绝、五律、七律的字数，无法作详细分析。").arg(characters)
                   : QStringLiteral("详细分析只用于五绝、七绝、五律、七律和词，对于%1还无能为力。").arg(name);
    return nullptr;
}

QString countRefusal(const Genre &genre, int characters)
{
    return QStringLiteral("本作共%1字，%2应为%3字（%4句，每句%5字），字数不合，无法作详细分析。")
        .arg(characters)
        .arg(QString::fromUtf16(genre.name))
        .arg(genre.lineLength * genre.lines)
        .arg(genre.lines)
        .arg(genre.lineLength);
}

// A poem rhymed on oblique tones: a 古绝 (or a regulated poem read as
// ancient verse); the rhymes outside the group are notes (通押).
Analysis obliqueRhymedAnalysis(const ProsodyTable &table, const VerseRhymes &rhymes, const Genre &genre)
{
    Analysis a;
    const QString name = QString::fromUtf16(genre.name);
    const bool quatrain = genre.lines == 4;
    const bool firstRhymes = rhymes.group >= 0 && rhymes.firstGroups.test(size_t(rhymes.group));
    const QString shape = QStringLiteral("%1言%2句")
                              .arg(genre.lineLength == 5 ? QStringLiteral("五") : QStringLiteral("七"))
                              .arg(chineseNumber(genre.lines));
    a.form = quatrain ? QStringLiteral("古绝（仄韵%1）").arg(name) : QStringLiteral("仄韵%1（古体）").arg(shape);
    a.rhymes = rhymeSummary(table, rhymes, firstRhymes);
    a.findings << (quatrain ? makeFinding(QStringLiteral("古绝"), Severity::Note, 0, 0, nullptr, QString(),
                                          QStringLiteral("押仄声韵的绝句属古绝，不按律绝论粘对平仄"))
                            : makeFinding(QStringLiteral("古体"), Severity::Note, 0, 0, nullptr, QString(),
                                          QStringLiteral("仄韵%1，按古体论，不按律诗论粘对平仄").arg(shape)));
    for (int i = 0; i < rhymes.evenEnds.size(); ++i) {
        const CountedChar *c = rhymes.evenEnds[i];
        if (rhymes.group < 0 || rhymes.evenGroups[i].test(size_t(rhymes.group)) || !c->prosody)
            continue;
        a.findings << makeFinding(
            QStringLiteral("通押"), Severity::Note, 2 * i + 2, genre.lineLength, c, table.shiGroupName(rhymes.group),
            QStringLiteral("「%1」属%2，与%3不同韵（古体可通押）")
                .arg(charText(c->character), groupNames(table, allGroupsOf(*c)), table.shiGroupName(rhymes.group)));
    }
    a.verdict = Verdict::Ancient;
    return a;
}

// "平起首句入韵七绝": 平起/仄起 is the tone of the first line's second character.
QString regulatedFormName(const Genre &genre, Tone firstCoreHead, bool firstRhymes)
{
    const Tone second = secondCharacterTone(genre.lineLength, firstCoreHead);
    return (second == Tone::Level ? QStringLiteral("平起") : QStringLiteral("仄起")) +
           (firstRhymes ? QStringLiteral("首句入韵") : QStringLiteral("首句不入韵")) + QString::fromUtf16(genre.name);
}

// The breaks of the chain and the findings of every line against it, line by line.
QList<Finding> chainFindings(const QList<Clause> &lines, const ToneChain &chain)
{
    QList<Finding> findings;
    for (int i = 0; i < lines.size(); ++i) {
        if (const std::optional<Finding> broken = chainBreak(lines, chain, i))
            findings << *broken;
        findings += chain.judgements[i].findings;
    }
    return findings;
}

}  // namespace

const Genre *genreNamed(const QString &name)
{
    const QString trimmed = store::text::trimBlanks(name);
    static const QList<std::pair<QString, int>> longNames{{QStringLiteral("五言绝句"), 0},
                                                          {QStringLiteral("七言绝句"), 1},
                                                          {QStringLiteral("五言律诗"), 2},
                                                          {QStringLiteral("七言律诗"), 3}};
    for (const Genre &genre : kGenres)
        if (trimmed == QString::fromUtf16(genre.name))
            return &genre;
    for (const auto &[longName, index] : longNames)
        if (trimmed == longName)
            return &kGenres[size_t(index)];
    return nullptr;
}

const Genre *genreOfCount(int characters)
{
    for (const Genre &genre : kGenres)
        if (characters == genre.lineLength * genre.lines)
            return &genre;
    return nullptr;
}

QList<Clause> linesOfGenre(const QList<Clause> &clauses, const Genre &genre)
{
    bool shaped = clauses.size() == genre.lines;
    for (const Clause &c : clauses)
        shaped = shaped && c.size() == genre.lineLength;
    if (shaped)
        return clauses;
    if (characterCount(clauses) != genre.lineLength * genre.lines)
        return {};
    Clause all;
    for (const Clause &c : clauses)
        all += c;
    QList<Clause> lines;
    for (int i = 0; i < genre.lines; ++i)
        lines << all.mid(i * genre.lineLength, genre.lineLength);
    return lines;
}

LineJudgement judgeLine(const Clause &line, int lineNo, Tone coreHead, bool levelEnd, const Clause *next)
{
    return LineJudge(line, lineNo, coreHead, levelEnd, next).judge();
}

VerseRhymes readVerseRhymes(const ProsodyTable &table, const QList<Clause> &lines)
{
    VerseRhymes r;
    const int last = int(lines.first().size()) - 1;
    int obliqueEnds = 0;
    for (int i = 1; i < lines.size(); i += 2) {
        r.evenEnds << &lines[i][last];
        if (lines[i][last].tone == Tone::Oblique)
            ++obliqueEnds;
    }
    r.oblique = obliqueEnds * 2 > int(r.evenEnds.size());
    for (const CountedChar *c : r.evenEnds)
        r.evenGroups << groupsOf(table, *c, r.oblique);
    r.firstEnd = &lines[0][last];
    r.firstGroups = groupsOf(table, *r.firstEnd, r.oblique);
    // The even lines weigh twice the first, which counts only when it does
    // not end on the other tone.
    QList<GroupSet> weighed = r.evenGroups;
    QList<int> weights(r.evenGroups.size(), 2);
    weighed.prepend(r.firstEnd->tone == (r.oblique ? Tone::Level : Tone::Oblique) ? GroupSet() : r.firstGroups);
    weights.prepend(1);
    r.group = mainGroup(table, weighed, weights);
    return r;
}

bool firstLineRhymes(const VerseRhymes &rhymes)
{
    const CountedChar &end = *rhymes.firstEnd;
    if (end.tone == Tone::Either)
        return end.prosody && rhymes.group >= 0 && rhymes.firstGroups.test(size_t(rhymes.group));
    return end.tone == Tone::Level;
}

QString rhymeSummary(const ProsodyTable &table, const VerseRhymes &rhymes, bool withFirst)
{
    QString s;
    if (withFirst)
        s += charText(rhymes.firstEnd->character);
    for (const CountedChar *c : rhymes.evenEnds)
        s += charText(c->character);
    return s + (rhymes.group >= 0 ? QStringLiteral("（%1）").arg(table.shiGroupName(rhymes.group)) : QString());
}

ToneChain bestToneChain(const QList<Clause> &lines, bool firstRhymes)
{
    // Viterbi over the heads of the lines: head 0 oblique, 1 level.
    constexpr double kBreak = 0.9;
    const auto headOf = [](int head) { return head == 0 ? Tone::Oblique : Tone::Level; };
    const int count = int(lines.size());
    QList<std::array<double, 2>> costSoFar(count);
    QList<std::array<int, 2>> cameFrom(count, {0, 0});
    QList<std::array<LineJudgement, 2>> judged(count);
    for (int i = 0; i < count; ++i) {
        const bool levelEnd = (i % 2 == 1) || (i == 0 && firstRhymes);
        const Clause *next = (i % 2 == 0 && i + 1 < count) ? &lines[i + 1] : nullptr;
        for (int head = 0; head < 2; ++head) {
            judged[i][size_t(head)] = judgeLine(lines[i], i + 1, headOf(head), levelEnd, next);
            const double own = judged[i][size_t(head)].cost;
            if (i == 0) {
                costSoFar[0][size_t(head)] = own;
                continue;
            }
            double best = std::numeric_limits<double>::max();
            for (int before = 0; before < 2; ++before) {
                // 对 within a couplet, 粘 between couplets.
                const int chained = (i % 2 == 1) ? 1 - before : before;
                const double cost = costSoFar[i - 1][size_t(before)] + own + (chained == head ? 0.0 : kBreak);
                if (cost < best) {
                    best = cost;
                    cameFrom[i][size_t(head)] = before;
                }
            }
            costSoFar[i][size_t(head)] = best;
        }
    }
    QList<int> heads(count, 0);
    heads[count - 1] = costSoFar[count - 1][0] <= costSoFar[count - 1][1] ? 0 : 1;
    for (int i = count - 1; i > 0; --i)
        heads[i - 1] = cameFrom[i][size_t(heads[i])];
    ToneChain chain;
    for (int i = 0; i < count; ++i) {
        chain.coreHeads << headOf(heads[i]);
        chain.judgements << judged[i][size_t(heads[i])];
    }
    return chain;
}

Tone secondCharacterTone(int lineLength, Tone coreHead) { return lineLength == 5 ? coreHead : opposite(coreHead); }

std::optional<Finding> chainBreak(const QList<Clause> &lines, const ToneChain &chain, int index)
{
    if (index == 0)
        return std::nullopt;
    const bool pair = index % 2 == 1;
    const Tone before = chain.coreHeads[index - 1];
    const Tone chained = pair ? opposite(before) : before;
    if (chained == chain.coreHeads[index])
        return std::nullopt;
    const Tone wantSecond = secondCharacterTone(int(lines[index].size()), chained);
    return makeFinding(pair ? QStringLiteral("失对") : QStringLiteral("失粘"), Severity::Fault, index + 1, 2,
                       &lines[index][1], toneWord(wantSecond),
                       (pair ? QStringLiteral("第%1句与出句失对（第2字应%2声），以下各句按本句重新起算")
                             : QStringLiteral("第%1句与上联失粘（第2字应%2声），以下各句按本句重新起算"))
                           .arg(index + 1)
                           .arg(toneWord(wantSecond)));
}

QList<Finding> evenLineRhymeFindings(const ProsodyTable &table, const VerseRhymes &rhymes, int lineLength)
{
    QList<Finding> findings;
    const QString poemGroup = groupName(table, rhymes.group);
    for (int i = 0; i < rhymes.evenEnds.size(); ++i) {
        const CountedChar &c = *rhymes.evenEnds[i];
        const int lineNo = 2 * i + 2;
        const QString ch = charText(c.character);
        if (!c.prosody || c.prosody->shiGroups.none()) {
            findings << makeFinding(QStringLiteral("未收字"), Severity::Note, lineNo, lineLength, &c, QString(),
                                    c.prosody ? QStringLiteral("韵表未载韵脚「%1」的韵部，未判其韵").arg(ch)
                                              : QStringLiteral("韵脚「%1」不在韵表中，未判其韵").arg(ch));
            continue;
        }
        if (rhymes.group >= 0 && rhymes.evenGroups[i].test(size_t(rhymes.group)))
            continue;
        QString note;
        if (c.tone == Tone::Oblique)
            note = QStringLiteral("韵脚「%1」是仄声（%2），律诗当押平声韵（%3）")
                       .arg(ch, groupNames(table, allGroupsOf(c)), poemGroup);
        else if (const int neighbour = neighbourOf(table, rhymes.group, rhymes.evenGroups[i]); neighbour >= 0)
            note = QStringLiteral("韵脚「%1」属%2，与%3是邻韵；邻韵只可用于首句，此处出韵")
                       .arg(ch, table.shiGroupName(neighbour), poemGroup);
        else
            note = QStringLiteral("韵脚「%1」属%2，不在%3，出韵").arg(ch, groupNames(table, allGroupsOf(c)), poemGroup);
        findings << makeFinding(QStringLiteral("出韵"), Severity::Fault, lineNo, lineLength, &c, poemGroup, note);
    }
    return findings;
}

std::optional<Finding> firstLineRhymeFinding(const ProsodyTable &table, const VerseRhymes &rhymes, int lineLength)
{
    const CountedChar &end = *rhymes.firstEnd;
    const QString ch = charText(end.character);
    const QString poemGroup = groupName(table, rhymes.group);
    if (rhymes.group >= 0 && rhymes.firstGroups.test(size_t(rhymes.group)))
        return makeFinding(QStringLiteral("首句入韵"), Severity::Note, 1, lineLength, &end, poemGroup,
                           QStringLiteral("首句入韵，「%1」属%2").arg(ch, poemGroup));
    if (const int neighbour = neighbourOf(table, rhymes.group, rhymes.firstGroups); neighbour >= 0)
        return makeFinding(QStringLiteral("孤雁出群"), Severity::Licence, 1, lineLength, &end, poemGroup,
                           QStringLiteral("首句借邻韵入韵（「%1」属%2，全诗押%3），称孤雁出群")
                               .arg(ch, table.shiGroupName(neighbour), poemGroup));
    if (end.prosody && end.prosody->shiGroups.any())
        return makeFinding(QStringLiteral("出韵"), Severity::Fault, 1, lineLength, &end, poemGroup,
                           QStringLiteral("首句以平声「%1」（%2）收尾，却不与%3同韵")
                               .arg(ch, groupNames(table, rhymes.firstGroups), poemGroup));
    return std::nullopt;
}

}  // namespace prosody

namespace prosody {

namespace {

bool isAncientGenreName(const QString &name)
{
    static const QStringList names{QStringLiteral("古风"),     QStringLiteral("乐府"), QStringLiteral("古体"),
                                   QStringLiteral("古诗"),     QStringLiteral("五古"), QStringLiteral("七古"),
                                   QStringLiteral("歌行"),     QStringLiteral("杂言"), QStringLiteral("五言古诗"),
                                   QStringLiteral("七言古诗"), QStringLiteral("古绝")};
    return names.contains(name);
}

bool isLongRegulatedName(const QString &name)
{
    static const QStringList names{QStringLiteral("排律"), QStringLiteral("长律"),     QStringLiteral("五排"),
                                   QStringLiteral("七排"), QStringLiteral("五言排律"), QStringLiteral("七言排律")};
    return names.contains(name);
}

// Lines of one length, five or seven, more than eight and even in number:
// the shape of a 排律.  Answers the line length, 0 for another shape.
int longRegulatedShape(const QList<Clause> &clauses)
{
    if (clauses.size() <= 8 || clauses.size() % 2 != 0)
        return 0;
    const qsizetype length = clauses.first().size();
    if (length != 5 && length != 7)
        return 0;
    for (const Clause &c : clauses)
        if (c.size() != length)
            return 0;
    return int(length);
}

// A line of five or seven characters that fits one of the patterns of
// regulated verse (律句): some head and end give it no fault.
bool isRegulatedLine(const Clause &line)
{
    if (line.size() != 5 && line.size() != 7)
        return false;
    const Tone end = line.last().tone;
    for (const bool levelEnd : {true, false}) {
        if (!fits(end, levelEnd ? Tone::Level : Tone::Oblique))
            continue;
        for (const Tone head : {Tone::Level, Tone::Oblique}) {
            const LineJudgement j = judgeLine(line, 1, head, levelEnd, nullptr);
            if (std::none_of(j.findings.cbegin(), j.findings.cend(),
                             [](const Finding &f) { return f.severity == Severity::Fault; }))
                return true;
        }
    }
    return false;
}

// The groups of a rhyme character for ancient verse: every group of either
// tone (rare ones left out by the table).
GroupSet rhymeGroupsOf(const CountedChar &c) { return c.prosody ? c.prosody->shiGroups : GroupSet(); }

// 古风, 乐府 and other ancient verse: the rhymes at the ends of the couplets
// (and of the first line when it rhymes with them), cut where the rhyme
// changes (换韵, a neighbouring group does not change it), and the share of
// 律句 among the lines of five and seven characters.
Analysis ancientVerseAnalysis(const ProsodyTable &table, const QList<Clause> &lines, const QString &label,
                              const QString &why)
{
    Analysis a;
    a.verdict = Verdict::Ancient;
    bool oneLength = true;
    for (const Clause &l : lines)
        oneLength = oneLength && l.size() == lines.first().size();
    const QString shape =
        oneLength ? QStringLiteral("%1言").arg(chineseNumber(int(lines.first().size()))) : QStringLiteral("杂言");
    a.form = QStringLiteral("%1（%2，%3句）").arg(label, shape, chineseNumber(int(lines.size())));
    if (!why.isEmpty())
        a.findings << makeFinding(QStringLiteral("古体"), Severity::Note, 0, 0, nullptr, QString(), why);

    // The rhyme places: the last character of each even line, and of the
    // first line when it shares a group with the second.
    struct Rhyme {
        int line;
        const CountedChar *ch;
    };
    QList<Rhyme> places;
    for (int i = 1; i < lines.size(); i += 2)
        places << Rhyme{i, &lines[i].last()};
    if (lines.size() >= 2 && (rhymeGroupsOf(lines[0].last()) & rhymeGroupsOf(lines[1].last())).any())
        places.prepend(Rhyme{0, &lines[0].last()});

    struct Run {
        QList<Rhyme> rhymes;
        GroupSet groups;
        quint32 sections = 0;  // the 词林正韵 部 the run's rhymes share
    };
    QList<Run> runs;
    for (const Rhyme &r : places) {
        const GroupSet g = rhymeGroupsOf(*r.ch);
        if (g.none()) {
            a.findings << makeFinding(QStringLiteral("未收字"), Severity::Note, r.line + 1, int(lines[r.line].size()),
                                      r.ch, QString(),
                                      QStringLiteral("韵脚「%1」的韵部不明，未判其韵").arg(charText(r.ch->character)));
            if (!runs.isEmpty())
                runs.last().rhymes << r;
            continue;
        }
        const quint32 sections = r.ch->prosody ? r.ch->prosody->ciGroups : 0;
        if (!runs.isEmpty()) {
            Run &last = runs.last();
            if ((last.groups & g).any()) {
                last.groups &= g;
                last.sections &= sections;
                last.rhymes << r;
                continue;
            }
            // Neighbouring level groups, or groups of one 部 of 词林正韵 and
            // one tone (入声九屑 and 入声六月), rhyme together in ancient verse.
            bool near = false;
            for (int x = 0; x < table.shiGroupCount() && !near; ++x)
                for (int y = 0; y < table.shiGroupCount() && !near; ++y)
                    near = last.groups.test(size_t(x)) && g.test(size_t(y)) &&
                           (table.neighbours(x, y) ||
                            ((last.sections & sections) != 0 && table.shiGroupLevel(x) == table.shiGroupLevel(y) &&
                             table.shiGroupName(x).left(2) == table.shiGroupName(y).left(2)));
            if (near) {
                last.sections &= sections;
                a.findings << makeFinding(
                    QStringLiteral("通押"), Severity::Note, r.line + 1, int(lines[r.line].size()), r.ch, QString(),
                    QStringLiteral("「%1」属%2，与%3是邻韵，古体通押")
                        .arg(charText(r.ch->character), groupNames(table, g), groupNames(table, last.groups)));
                last.rhymes << r;
                continue;
            }
        }
        runs << Run{{r}, g, sections};
    }
    QStringList summary;
    for (int k = 0; k < runs.size(); ++k) {
        const Run &run = runs[k];
        QString chars;
        for (const Rhyme &r : run.rhymes)
            chars += charText(r.ch->character);
        // The run's group: the first of its shared groups.
        int group = -1;
        for (int id = 0; id < table.shiGroupCount() && group < 0; ++id)
            if (run.groups.test(size_t(id)))
                group = id;
        const QString name = groupName(table, group);
        summary << (name.isEmpty() ? chars : QStringLiteral("%1（%2）").arg(chars, name));
        if (k > 0) {
            const Rhyme &first = run.rhymes.first();
            a.findings << makeFinding(QStringLiteral("换韵"), Severity::Note, first.line + 1,
                                      int(lines[first.line].size()), first.ch, name,
                                      QStringLiteral("第%1句起换韵，押%2")
                                          .arg(first.line + 1)
                                          .arg(name.isEmpty() ? chars : QStringLiteral("%1（%2）").arg(chars, name)));
        }
    }
    a.rhymes = summary.join(QStringLiteral(" → "));

    int counted = 0, regular = 0;
    for (const Clause &l : lines)
        if (l.size() == 5 || l.size() == 7) {
            ++counted;
            regular += isRegulatedLine(l) ? 1 : 0;
        }
    if (counted > 0)
        a.findings << makeFinding(QStringLiteral("律句"), Severity::Note, 0, 0, nullptr, QString(),
                                  QStringLiteral("五言、七言句 %1 句，其中律句 %2 句（%3%）")
                                      .arg(counted)
                                      .arg(regular)
                                      .arg(qRound(100.0 * regular / counted)));
    a.findings << makeFinding(QStringLiteral("古体"), Severity::Note, 0, 0, nullptr, QString(),
                              runs.size() > 1
                                  ? QStringLiteral("全篇用韵 %1 次换韵：%2").arg(runs.size() - 1).arg(a.rhymes)
                                  : QStringLiteral("全篇一韵到底：%1").arg(a.rhymes));
    std::stable_sort(a.findings.begin(), a.findings.end(), [](const Finding &x, const Finding &y) {
        return x.line != y.line ? x.line < y.line : x.position < y.position;
    });
    return a;
}

// Faults that only the reading of a word makes (the list is of the modern
// language and does not know the sense the poem gives the word: 应为主人 is
// 为 wèi, the list has 为主 wéi zhǔ): `free` holds the findings with those
// characters read either way; a fault not among them becomes a note naming
// the words' readings.
void softenWordFaults(const QList<Clause> &lines, QList<Finding> &findings, const QList<Finding> &free)
{
    const auto key = [](const Finding &f) {
        return QStringLiteral("%1@%2.%3").arg(f.kind).arg(f.line).arg(f.position);
    };
    QSet<QString> faultsWhenFree;
    for (const Finding &f : free)
        if (f.severity == Severity::Fault)
            faultsWhenFree.insert(key(f));
    for (Finding &f : findings) {
        if (f.severity != Severity::Fault || faultsWhenFree.contains(key(f)) || f.line <= 0)
            continue;
        // The word readings of the couplet the fault is in.
        const int first = (f.line - 1) / 2 * 2;
        QStringList readings;
        for (int i = first; i < first + 2 && i < lines.size(); ++i)
            for (const CountedChar &c : lines[i])
                if (c.choice == ReadingChoice::Word)
                    readings
                        << QStringLiteral("「%1」%2（%3声）").arg(charText(c.character), c.syllable, toneWord(c.tone));
        f.note = QStringLiteral("%1：这只在按所在之词读%2时才成立；这些字平仄两读，诗中若取另一读则无误，请按词义核对")
                     .arg(f.note, readings.join(QChar(u'、')));
        f.kind = QStringLiteral("两读");
        f.severity = Severity::Note;
    }
}

bool knowsAnyCharacter(const QList<Clause> &clauses)
{
    for (const Clause &c : clauses)
        for (const CountedChar &ch : c)
            if (ch.prosody)
                return true;
    return false;
}

}  // namespace

}  // namespace prosody

Analysis analyzeRegulatedVerse(const ProsodyTable &table, const QString &content, const QString &genreName)
{
    return analyzeRegulatedVerse(table, content, genreName, QStringList());
}

Analysis analyzeRegulatedVerse(const ProsodyTable &table, const QString &content, const QString &genreName,
                               const QStringList &readings)
{
    using namespace prosody;
    Analysis a;
    QList<Clause> clauses = countedClauses(table, content, false);
    fixReadings(clauses, readings);
    const int characters = characterCount(clauses);
    if (characters > 0 && !knowsAnyCharacter(clauses)) {
        a.message = QStringLiteral("文中没有一个字在韵表中（韵表尚未填入，或不是汉字诗文），无法作详细分析。");
        return a;
    }
    const QString name = store::text::trimBlanks(genreName);
    if (isAncientGenreName(name)) {
        if (clauses.size() < 2) {
            a.message = QStringLiteral("%1至少要有两句，才能分析用韵。").arg(name);
            return a;
        }
        return ancientVerseAnalysis(table, clauses, name, QString());
    }

    const Genre *genre = name.isEmpty() ? genreOfCount(characters) : genreNamed(name);
    Genre longGenre{nullptr, 0, 0};
    const int longLength = longRegulatedShape(clauses);
    if (!genre && longLength > 0 && (name.isEmpty() || isLongRegulatedName(name))) {
        longGenre = Genre{longLength == 5 ? u"五言排律" : u"七言排律", longLength, int(clauses.size())};
        genre = &longGenre;
    }
    if (!genre && name.isEmpty() && clauses.size() >= 4) {
        return ancientVerseAnalysis(
            table, clauses, QStringLiteral("古体"),
            QStringLiteral("本作共%1句%2字，不是律绝或排律的体制，按古体论").arg(clauses.size()).arg(characters));
    }
    if (!genre) {
        a.message = isLongRegulatedName(name)
                        ? QStringLiteral("排律应为八句以上（偶数句）、每句五字或七字，本作不合，无法作详细分析。")
                        : QString();
        if (a.message.isEmpty())
            genreOfText(genreName, characters, &a.message);
        return a;
    }
    const QList<Clause> lines = linesOfGenre(clauses, *genre);
    if (lines.isEmpty()) {
        a.message = countRefusal(*genre, characters);
        return a;
    }
    const VerseRhymes rhymes = readVerseRhymes(table, lines);
    if (rhymes.oblique) {
        if (lines.size() > 8)
            return ancientVerseAnalysis(table, lines, QStringLiteral("古体"),
                                        QStringLiteral("押仄声韵，按古体论，不按排律论粘对平仄"));
        return obliqueRhymedAnalysis(table, rhymes, *genre);
    }

    const bool firstRhymes = firstLineRhymes(rhymes);
    const ToneChain chain = bestToneChain(lines, firstRhymes);
    a.form = regulatedFormName(*genre, chain.coreHeads.first(), firstRhymes);
    a.rhymes = rhymeSummary(table, rhymes, firstRhymes);
    QList<Finding> findings = chainFindings(lines, chain);
    // The faults that only a word's reading makes: judged again with those
    // characters free, what is no fault then becomes a note.
    QList<Clause> released = lines;
    bool anyWord = false;
    for (Clause &l : released)
        for (CountedChar &c : l)
            if (c.choice == ReadingChoice::Word) {
                c.tone = Tone::Either;
                c.choice = ReadingChoice::None;
                anyWord = true;
            }
    if (anyWord)
        softenWordFaults(lines, findings, chainFindings(released, bestToneChain(released, firstRhymes)));
    findings += evenLineRhymeFindings(table, rhymes, genre->lineLength);
    if (firstRhymes)
        if (const std::optional<Finding> first = firstLineRhymeFinding(table, rhymes, genre->lineLength))
            findings << *first;

    // Breaking the shape of regulated verse throughout (most lines not 律句
    // and the chain broken more than once): ancient verse of this length.
    int breaks = 0, regularLines = 0;
    for (int i = 0; i < lines.size(); ++i) {
        breaks += chainBreak(lines, chain, i) ? 1 : 0;
        regularLines += isRegulatedLine(lines[i]) ? 1 : 0;
    }
    if (breaks >= 2 && regularLines * 2 < lines.size() && lines.size() >= 8)
        return ancientVerseAnalysis(table, lines, QStringLiteral("古体"),
                                    QStringLiteral("律句只有 %1 句，失粘、失对 %2 处，全篇不守律诗的体制，按古体论")
                                        .arg(regularLines)
                                        .arg(breaks));

    // In reading order.
    std::stable_sort(findings.begin(), findings.end(), [](const Finding &x, const Finding &y) {
        return x.line != y.line ? x.line < y.line : x.position < y.position;
    });
    a.findings = findings;
    a.verdict = verdictOf(findings);
    return a;
}

// ---------------------------------------------------------------- ci

namespace prosody {

// The pairs the examples of both tune books (词谱各体.jsonl) mix in seven
// or more examples, between 部 of one tone class (docs/metre.md gives the
// counts; the next pair of one class is met in four and is no neighbour).
const std::array<std::pair<int, int>, kMixedSectionPairs> kMixedSections{{{6, 11},
                                                                          {7, 14},
                                                                          {3, 5},
                                                                          {17, 18},
                                                                          {3, 4},
                                                                          {18, 19},
                                                                          {11, 13},
                                                                          {8, 12},
                                                                          {6, 13},
                                                                          {4, 9},
                                                                          {6, 7},
                                                                          {15, 17},
                                                                          {16, 18},
                                                                          {16, 17}}};

// 戈载's examples of 入声作三声 rhyme 曲 玉 谷 竹 with 鱼虞, 寂 掷 碧 with
// 支微齐; the examples of the tune books add 月 雪 歇 with 麻 (车遮) and
// 掠 with 歌.
const std::array<std::pair<int, int>, kEnteringAsOtherTonesPairs> kEnteringAsOtherTones{
    {{15, 4}, {17, 3}, {18, 10}, {16, 9}}};

namespace {

bool isRhymeSymbol(char32_t s) { return s == U'△' || s == U'▲'; }

// The cost table of the clause alignment: cell (i, j) holds the least cost
// of aligning the first i clauses of the poem with the first j of the form,
// and the step (clauses of the poem, clauses of the form) that reached it.
struct AlignmentTable {
    int width = 0;
    QList<double> cost;
    QList<std::pair<signed char, signed char>> step;
    int cell(int poemClauses, int formClauses) const { return poemClauses * width + formClauses; }
};

QList<int> runningTotals(const QList<int> &lengths)
{
    QList<int> totals(lengths.size() + 1, 0);
    for (int i = 0; i < lengths.size(); ++i)
        totals[i + 1] = totals[i] + lengths[i];
    return totals;
}

// What a clause left without a partner costs beside its characters: less
// than the 0.5 of a clause merged into another.
constexpr double kAloneClause = 0.25;

// What a poem clause's tones cost against a form clause of its length: a
// hundredth for each miss, so that of alignments equal by length the one
// where the clauses fit their tones wins (明月夜 with 明月夜 of the form, not
// with the clause after it when the poem lacks that one).
double toneCost(const CiText *text, const QList<int> &poemStart, int poemClause, const TuneForm &form, int formClause)
{
    if (!text)
        return 0;
    const FormClause &fc = form.clauses[formClause];
    int misses = 0;
    for (int k = 0; k < fc.length; ++k) {
        const Tone want = symbolTone(form.symbols[fc.start + k]);
        if (want != Tone::Either && !fits(text->characters[poemStart[poemClause] + k].tone, want))
            ++misses;
    }
    return 0.01 * misses;
}

constexpr double kUnreached = 1e9;

// Every step costs at least twice the characters by which it moves the
// poem's running count against the form's, so a path through a cell costs
// at least what it cost there and twice the distance still to go to the
// final difference; the cells whose least cost exceeds `bound` are left.
AlignmentTable fillAlignment(const QList<int> &poemLengths, const TuneForm &form, const CiText *text,
                             double bound = kUnreached)
{
    const int poemCount = int(poemLengths.size());
    const int formCount = int(form.clauses.size());
    QList<int> formLengths;
    for (const FormClause &fc : form.clauses)
        formLengths << fc.length;
    const QList<int> poemTotal = runningTotals(poemLengths), formTotal = runningTotals(formLengths);
    AlignmentTable t;
    t.width = formCount + 1;
    t.cost = QList<double>((poemCount + 1) * t.width, kUnreached);
    t.step = QList<std::pair<signed char, signed char>>((poemCount + 1) * t.width, {0, 0});
    t.cost[0] = 0;
    double *cost = t.cost.data();
    auto *step = t.step.data();
    const int finalDifference = poemTotal[poemCount] - formTotal[formCount];
    for (int i = 0; i <= poemCount; ++i) {
        for (int j = 0; j <= formCount; ++j) {
            const double here = cost[t.cell(i, j)];
            if (here >= kUnreached || here + 2.0 * std::abs(finalDifference - (poemTotal[i] - formTotal[j])) > bound)
                continue;
            const auto relax = [&](int poemStep, int formStep, double stepCost) {
                const int to = t.cell(i + poemStep, j + formStep);
                if (here + stepCost < cost[to]) {
                    cost[to] = here + stepCost;
                    step[to] = {static_cast<signed char>(poemStep), static_cast<signed char>(formStep)};
                }
            };
            for (int poemRun = 1; poemRun <= 3 && i + poemRun <= poemCount; ++poemRun)
                for (int formRun = 1; formRun <= 3 && j + formRun <= formCount; ++formRun) {
                    const int difference =
                        (poemTotal[i + poemRun] - poemTotal[i]) - (formTotal[j + formRun] - formTotal[j]);
                    const double tones =
                        poemRun == 1 && formRun == 1 && difference == 0 ? toneCost(text, poemTotal, i, form, j) : 0;
                    relax(poemRun, formRun, 0.5 * (poemRun + formRun - 2) + 2.0 * std::abs(difference) + tones);
                }
            // A clause left alone costs a little less than the same clause
            // merged into its neighbour, so a clause the poem lacks is told
            // missing as a whole instead of being spread over the clause beside it.
            if (i < poemCount)
                relax(1, 0, kAloneClause + 2.0 * (poemTotal[i + 1] - poemTotal[i]));
            if (j < formCount)
                relax(0, 1, kAloneClause + 2.0 * form.clauses[j].length);
        }
    }
    return t;
}

// The groups of the best alignment, traced back from its end.
QList<ClauseGroup> alignedGroups(const AlignmentTable &t, int poemCount, int formCount)
{
    QList<ClauseGroup> groups;
    for (int i = poemCount, j = formCount; i > 0 || j > 0;) {
        const auto [poemStep, formStep] = t.step[t.cell(i, j)];
        if (poemStep == 0 && formStep == 0)
            break;
        groups.prepend(ClauseGroup{i - poemStep, i, j - formStep, j});
        i -= poemStep;
        j -= formStep;
    }
    return groups;
}

// The characters and symbols of one clause group.
struct GroupSpan {
    int poemBegin = 0;
    int characters = 0;
    int symbolBegin = 0;
    int symbols = 0;
};

// Where the block of characters more or fewer goes: the offset (from 0 to
// the size of the shorter side) that leaves the fewest tone misses (and
// of equal misses, the fewest characters read in their second tone).  A
// rhyme that ends a clause of the form is kept on the last character of a
// clause of the poem (the rhyme is where the poem's clause ends); leaving
// it without a character or putting another there costs more than any
// tone.
int bestPlaceOfDifference(const CiText &text, const TuneForm &form, const GroupSpan &g)
{
    const int difference = std::abs(g.characters - g.symbols);
    const int common = std::min(g.characters, g.symbols);
    QList<bool> clauseEnd(form.symbols.size(), false);
    for (const FormClause &fc : form.clauses)
        if (fc.length > 0)
            clauseEnd[fc.start + fc.length - 1] = true;
    const auto endsPoemClause = [&](int character) {
        return character + 1 >= text.places.size() ||
               text.places[character + 1].clause != text.places[character].clause;
    };
    constexpr int kToneMiss = 10;
    constexpr int kRhymeAway = 1000;
    int bestOffset = 0, bestMisses = std::numeric_limits<int>::max();
    for (int offset = 0; difference > 0 && offset <= common; ++offset) {
        int misses = 0;
        if (g.symbols > g.characters)
            for (int k = offset; k < offset + difference; ++k)
                if (isRhymeSymbol(form.symbols[g.symbolBegin + k]) && clauseEnd[g.symbolBegin + k])
                    misses += kRhymeAway;
        for (int k = 0; k < common; ++k) {
            const int character = g.poemBegin + (g.characters > g.symbols && k >= offset ? k + difference : k);
            const int symbol = g.symbolBegin + (g.symbols > g.characters && k >= offset ? k + difference : k);
            const Tone want = symbolTone(form.symbols[symbol]);
            const Tone tone = text.characters[character].tone;
            if (want != Tone::Either && !fits(tone, want))
                misses += kToneMiss;
            else if (want != Tone::Either && tone == Tone::Either)
                misses += 1;  // fits only through a second reading: less sure than a character of that tone
            if (isRhymeSymbol(form.symbols[symbol]) && clauseEnd[symbol] && !endsPoemClause(character))
                misses += kRhymeAway;
        }
        if (misses < bestMisses) {
            bestMisses = misses;
            bestOffset = offset;
        }
    }
    return bestOffset;
}

void pairGroup(const CiText &text, const TuneForm &form, const GroupSpan &g, QList<Pairing> &pairs)
{
    const int difference = std::abs(g.characters - g.symbols);
    const int common = std::min(g.characters, g.symbols);
    const bool extra = g.characters > g.symbols, missing = g.symbols > g.characters;
    const int blockAt = bestPlaceOfDifference(text, form, g);
    // Step k of the longer side goes with step `shorter` of the other.
    for (int k = 0; k < common + difference; ++k) {
        if (k >= blockAt && k < blockAt + difference) {
            if (extra)
                pairs << Pairing{g.poemBegin + k, -1};
            else
                pairs << Pairing{-1, g.symbolBegin + k};
            continue;
        }
        const int shorter = k < blockAt ? k : k - difference;
        pairs << Pairing{extra ? g.poemBegin + k : g.poemBegin + shorter,
                         missing ? g.symbolBegin + k : g.symbolBegin + shorter};
    }
}

// A run of missing characters, told once at the character after it.
class MissingRun {
public:
    void add(char32_t symbol)
    {
        ++m_count;
        m_symbols += QChar(char16_t(symbol));
    }
    // Tells the run (if any) at the poem's character `nextPoem`, or at its
    // last one when the run ends the poem (`nextPoem` -1).
    void flush(const CiText &text, int nextPoem, QList<Finding> &findings, bool notes = true)
    {
        if (m_count == 0)
            return;
        const QList<CountedChar> &poem = text.characters;
        const bool inPoem = nextPoem >= 0 && nextPoem < poem.size();
        const CountedChar *c = inPoem ? &poem[nextPoem] : (poem.isEmpty() ? nullptr : &poem.last());
        const int index = inPoem ? nextPoem : int(poem.size()) - 1;
        findings << makeFinding(QStringLiteral("少字"), Severity::Fault, index >= 0 ? text.places[index].clause : 0,
                                index >= 0 ? text.places[index].position : 0, c, m_symbols,
                                notes ? QStringLiteral("此处比词谱少%1字（谱作%2）").arg(m_count).arg(m_symbols)
                                      : QString());
        m_count = 0;
        m_symbols.clear();
    }

private:
    int m_count = 0;
    QString m_symbols;
};

// Judges a character paired with a symbol: its tone, and the tone taken
// from the shi book.
void judgePairedCharacter(const ProsodyTable &table, const CiText &text, const TuneForm &form, const Pairing &pair,
                          PairJudgement &j, bool notes)
{
    const CountedChar &c = text.characters[pair.poemIndex];
    const PlaceInPoem &place = text.places[pair.poemIndex];
    const char32_t symbol = form.symbols[pair.symbol];
    const Tone want = symbolTone(symbol);
    if (want != Tone::Either) {
        const QString ch = notes ? charText(c.character) : QString();
        if (notes && c.prosody && !c.prosody->ciOwn && table.scheme() == RhymeScheme::Pingshui &&
            !j.borrowed.contains(ch))
            j.borrowed += ch;
        if (!fits(c.tone, want)) {
            ++j.toneFaults;
            j.findings << makeFinding(
                QStringLiteral("平仄"), Severity::Fault, place.clause, place.position, &c, toneWord(want),
                notes ? QStringLiteral("「%1」应%2而%3").arg(ch, toneWord(want), toneWord(c.tone)) : QString());
        }
    }
    if (isRhymeSymbol(symbol))
        j.rhymes << RhymeAt{pair.poemIndex, pair.symbol};
}

// A stanza starts between two rhymes (after the first, up to the second).
bool stanzaBetween(const QList<bool> &stanzaAt, const RhymeAt &before, const RhymeAt &after)
{
    for (int s = before.symbol + 1; s <= after.symbol; ++s)
        if (stanzaAt[s])
            return true;
    return false;
}

// The first sentence of a description ("双调七十字，前后段各八句，五平韵").
QString formSummary(const TuneForm &f)
{
    for (const QString &sentence : f.description.split(QChar(u'。'), Qt::SkipEmptyParts))
        if (!sentence.startsWith(QStringLiteral("又名")))
            return sentence;
    return f.description;
}

// The form that fits best among those nearest in character count.
struct FormChoice {
    int index = -1;
    CiFit fit;
    int sameCount = 0;  // forms fitted with the poem's character count
    int nearest = 0;    // the least count difference of the forms looked at
};

// The tone a form ends its rhymes on (the tone of its last rhyme), Either
// for a form without rhymes.
Tone lastRhymeTone(const TuneForm &form)
{
    for (qsizetype i = form.symbols.size() - 1; i >= 0; --i)
        if (isRhymeSymbol(form.symbols[i]))
            return symbolTone(form.symbols[i]);
    return Tone::Either;
}

// A ci ends on its rhyme: a poem whose last character has one tone only is
// never judged against a form whose last rhyme has the other.
bool rhymeToneAllows(const CiText &text, const TuneForm &form)
{
    if (text.characters.isEmpty())
        return true;
    const Tone poem = text.characters.last().tone;
    const Tone want = lastRhymeTone(form);
    return poem == Tone::Either || want == Tone::Either || poem == want;
}

FormChoice bestFittingForm(const ProsodyTable &table, const CiText &text, const QList<TuneForm> &forms,
                           bool byRhymeTone)
{
    FormChoice choice;
    const qsizetype characters = text.characters.size();
    const auto countDiffOf = [&](const TuneForm &f) { return int(std::abs(characters - f.symbols.size())); };
    int nearest = std::numeric_limits<int>::max();
    for (const TuneForm &f : forms)
        if (!byRhymeTone || rhymeToneAllows(text, f))
            nearest = std::min(nearest, countDiffOf(f));
    choice.nearest = nearest;
    // The division and the faults weigh together: a clause the poem's text
    // punctuates otherwise (0.5) is less than a tone against the form (1),
    // a character more or fewer than the form (2, within the division) or
    // a rhyme out of its 部 (2), for the punctuation of a text is its
    // editor's.  So a form a character longer with one tone against it
    // beats a form of the poem's count with many; of equal costs the form
    // nearer in count wins.
    const auto key = [&](const CiFit &f, int index) {
        return std::make_tuple(f.division + f.toneFaults + 2.0 * f.rhymeMisses, f.countDiff, f.division, f.rhymeMisses,
                               f.toneFaults, forms[index].priority, index);
    };
    // The division alone is the least a form can cost, and it is at least
    // twice the count difference: the forms are aligned in order of count
    // difference and judged in order of division, and none whose least
    // cost is beyond the best cost found so far is aligned or judged.
    struct Candidate {
        int index;
        ClauseAlignment alignment;
    };
    // A form a fifth longer or shorter than the poem is another form (see
    // tooFarFromForm): it is weighed only when no form is nearer, and then
    // only those nearest in count.
    const auto withinReach = [&](const TuneForm &f) { return countDiffOf(f) * 5 <= int(f.symbols.size()); };
    bool anyWithinReach = false;
    for (const TuneForm &f : forms)
        if ((!byRhymeTone || rhymeToneAllows(text, f)) && withinReach(f))
            anyWithinReach = true;
    QList<int> order;
    for (int i = 0; i < forms.size(); ++i)
        if ((!byRhymeTone || rhymeToneAllows(text, forms[i])) &&
            (anyWithinReach ? withinReach(forms[i]) : countDiffOf(forms[i]) == nearest))
            order << i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int x, int y) { return countDiffOf(forms[x]) < countDiffOf(forms[y]); });
    // The forms are compared by what their fits cost, without the notes'
    // texts; the one chosen is fitted again with them.
    std::optional<ClauseAlignment> chosenAlignment;
    for (qsizetype from = 0; from < order.size();) {
        const int diff = countDiffOf(forms[order[from]]);
        if (choice.index >= 0 && 2.0 * diff > std::get<0>(key(choice.fit, choice.index)))
            break;
        std::vector<Candidate> candidates;
        qsizetype to = from;
        for (; to < order.size() && countDiffOf(forms[order[to]]) == diff; ++to) {
            candidates.push_back({order[to], alignClauses(text.clauseLengths, forms[order[to]], &text)});
            if (diff == nearest && nearest == 0)
                ++choice.sameCount;
        }
        from = to;
        std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &x, const Candidate &y) {
            return x.alignment.division < y.alignment.division;
        });
        for (const Candidate &c : candidates) {
            if (choice.index >= 0 && c.alignment.division > std::get<0>(key(choice.fit, choice.index)))
                break;
            CiFit fit = fitForm(table, text, forms[c.index], c.alignment, false);
            if (choice.index < 0 || key(fit, c.index) < key(choice.fit, choice.index)) {
                choice.fit = std::move(fit);
                choice.index = c.index;
                chosenAlignment = c.alignment;
            }
        }
    }
    if (chosenAlignment)
        choice.fit = fitForm(table, text, forms[choice.index], *chosenAlignment);
    return choice;
}

// A form a fifth longer or shorter is another form of the tune that the
// book does not hold, not a text with a few characters more or less.
bool tooFarFromForm(const FormChoice &choice, const TuneForm &form)
{
    return choice.fit.countDiff * 5 > int(form.symbols.size());
}

QString farFormRefusal(const TuneForm &form, const QList<TuneForm> &forms, qsizetype characters)
{
    QStringList sizes;
    for (const TuneForm &f : forms)
        if (!sizes.contains(QString::number(f.symbols.size())))
            sizes << QString::number(f.symbols.size());
    return QStringLiteral("词谱中「%1」所存各体（%2字）与本作（%3字）相差太远，当是词谱未收的另一体，无法对照。")
        .arg(form.name, sizes.join(QChar(u'、')))
        .arg(characters);
}

QString otherToneRefusal(const CiText &text, const QList<TuneForm> &forms)
{
    const bool level = text.characters.last().tone == Tone::Level;
    return QStringLiteral(
               "本作押%1声韵（末字「%2」），词谱中「%3」所存各体都押%4声韵，当是词谱未收的另一体，无法对照。")
        .arg(level ? QStringLiteral("平") : QStringLiteral("仄"), charText(text.characters.last().character),
             forms.first().name, level ? QStringLiteral("仄") : QStringLiteral("平"));
}

// How the form was chosen: by count alone or by clauses and rhymes too,
// and under which name of the tune.
QString formChoiceNote(const FormChoice &choice, const TuneForm &form, qsizetype formCount, qsizetype characters)
{
    QString why;
    if (choice.fit.countDiff == 0) {
        why = formCount == 1 ? QStringLiteral("词谱只存此一体，字数相合")
              : choice.sameCount == 1
                  ? QStringLiteral("词谱存%1体，只有此体字数相合").arg(formCount)
                  : QStringLiteral("词谱存%1体，%2体字数相合，此体句读与韵位最合").arg(formCount).arg(choice.sameCount);
    } else if (choice.sameCount > 0) {
        why =
            QStringLiteral("词谱存%1体，%2体字数相合，但此体（%3字）多字少字与平仄、韵脚合起来不合之处最少（本作%4字）")
                .arg(formCount)
                .arg(choice.sameCount)
                .arg(form.symbols.size())
                .arg(characters);
    } else {
        why = QStringLiteral("词谱存%1体，没有字数相合的（本作%2字，此体%3字），%4")
                  .arg(formCount)
                  .arg(characters)
                  .arg(form.symbols.size())
                  .arg(choice.fit.countDiff == choice.nearest
                           ? QStringLiteral("取最接近的一体")
                           : QStringLiteral("此体多字少字与平仄、韵脚合起来不合之处最少"));
    }
    if (form.priority == 1)
        why += QStringLiteral("；此体在词谱中名「%1」，与所给词牌同调异名").arg(form.name);
    else if (form.priority == 2)
        why += QStringLiteral("；取相关词牌「%1」").arg(form.name);
    return why;
}

}  // namespace

CiText ciText(const ProsodyTable &table, const QString &content)
{
    return ciTextOf(countedClauses(table, content, true));
}

CiText ciTextOf(QList<Clause> clauses)
{
    CiText text;
    text.clauses = std::move(clauses);
    for (int i = 0; i < text.clauses.size(); ++i) {
        text.clauseLengths << int(text.clauses[i].size());
        for (int k = 0; k < text.clauses[i].size(); ++k) {
            // In ci a character has the tones of both books: a reading the
            // shi book gives and the ci book lacks still counts.
            CountedChar &c = text.clauses[i][k];
            if (c.prosody && c.prosody->ciOwn && c.prosody->ci != c.prosody->shi)
                c.tone = Tone::Either;
            text.characters << text.clauses[i][k];
            text.places << PlaceInPoem{i + 1, k + 1};
        }
    }
    return text;
}

ClauseAlignment alignClauses(const QList<int> &poemClauseLengths, const TuneForm &form, const CiText *text)
{
    const int poemCount = int(poemClauseLengths.size());
    const int formCount = int(form.clauses.size());
    // Most texts align within a few clauses merged or left of the least the
    // counts allow: the table is filled within that first, and whole only
    // when the best alignment costs more.
    int poemCharacters = 0, formCharacters = 0;
    for (int length : poemClauseLengths)
        poemCharacters += length;
    for (const FormClause &fc : form.clauses)
        formCharacters += fc.length;
    const double bound = 2.0 * std::abs(poemCharacters - formCharacters) + 8.0;
    AlignmentTable t = fillAlignment(poemClauseLengths, form, text, bound);
    if (t.cost[t.cell(poemCount, formCount)] > bound)
        t = fillAlignment(poemClauseLengths, form, text);
    ClauseAlignment a{0, alignedGroups(t, poemCount, formCount)};
    // The division counts the clauses and characters only, not the tones.
    for (const ClauseGroup &g : a.groups) {
        int poemChars = 0, formChars = 0;
        for (int i = g.poemBegin; i < g.poemEnd; ++i)
            poemChars += poemClauseLengths[i];
        for (int j = g.formBegin; j < g.formEnd; ++j)
            formChars += form.clauses[j].length;
        const int poemRun = g.poemEnd - g.poemBegin, formRun = g.formEnd - g.formBegin;
        a.division += poemRun == 0 || formRun == 0
                          ? kAloneClause + 2.0 * (poemChars + formChars)
                          : 0.5 * (poemRun + formRun - 2) + 2.0 * std::abs(poemChars - formChars);
    }
    return a;
}

Tone symbolTone(char32_t symbol)
{
    return (symbol == U'○' || symbol == U'△')   ? Tone::Level
           : (symbol == U'●' || symbol == U'▲') ? Tone::Oblique
                                                : Tone::Either;
}

QList<Pairing> pairCharacters(const CiText &text, const TuneForm &form, const QList<ClauseGroup> &groups)
{
    const QList<int> clauseStart = runningTotals(text.clauseLengths);
    const int formCount = int(form.clauses.size());
    QList<Pairing> pairs;
    for (const ClauseGroup &g : groups) {
        GroupSpan span;
        span.poemBegin = clauseStart[g.poemBegin];
        span.characters = clauseStart[g.poemEnd] - span.poemBegin;
        span.symbolBegin = g.formBegin < formCount ? form.clauses[g.formBegin].start : int(form.symbols.size());
        const int symbolEnd = g.formEnd > g.formBegin
                                  ? form.clauses[g.formEnd - 1].start + form.clauses[g.formEnd - 1].length
                                  : span.symbolBegin;
        span.symbols = symbolEnd - span.symbolBegin;
        pairGroup(text, form, span, pairs);
    }
    return pairs;
}

PairJudgement judgePairs(const ProsodyTable &table, const CiText &text, const TuneForm &form,
                         const QList<Pairing> &pairs, bool notes)
{
    PairJudgement j;
    MissingRun missing;
    for (const Pairing &pair : pairs) {
        if (pair.poemIndex < 0) {
            missing.add(form.symbols[pair.symbol]);
            continue;
        }
        missing.flush(text, pair.poemIndex, j.findings, notes);
        if (pair.symbol < 0) {
            const CountedChar &c = text.characters[pair.poemIndex];
            const PlaceInPoem &place = text.places[pair.poemIndex];
            j.findings << makeFinding(
                QStringLiteral("多字"), Severity::Fault, place.clause, place.position, &c, QString(),
                notes ? QStringLiteral("「%1」比词谱多出（疑为衬字、领字或衍文）").arg(charText(c.character))
                      : QString());
            continue;
        }
        judgePairedCharacter(table, text, form, pair, j, notes);
    }
    missing.flush(text, -1, j.findings, notes);
    return j;
}

QList<bool> rhymeChangesOf(const ProsodyTable &table, const TuneForm &form)
{
    if (form.example.isEmpty())
        return {};
    const CiText example = ciText(table, form.example);
    if (example.characters.size() != form.symbols.size())
        return {};
    // A 部 with those it is mixed with.
    const auto widened = [](quint32 sections) {
        quint32 w = sections;
        for (const auto &[a, b] : kMixedSections) {
            if (sections & (1u << a))
                w |= 1u << b;
            if (sections & (1u << b))
                w |= 1u << a;
        }
        return w;
    };
    const auto sectionsAt = [&](int i) {
        const CharProsody *p = example.characters[i].prosody;
        return p ? p->ciGroups : 0u;
    };
    QList<bool> changes(form.symbols.size(), false);
    char32_t runSymbol = 0;
    quint32 current = 0;
    for (int i = 0; i < form.symbols.size(); ++i) {
        const char32_t symbol = form.symbols[i];
        if (!isRhymeSymbol(symbol))
            continue;
        const quint32 here = sectionsAt(i);
        if (symbol != runSymbol) {
            runSymbol = symbol;
            current = widened(here);
            continue;
        }
        if (here == 0)
            continue;
        if (current == 0 || (current & here)) {
            current = current == 0 ? widened(here) : current & widened(here);
            continue;
        }
        int next = i + 1;
        while (next < form.symbols.size() && (form.symbols[next] != symbol || sectionsAt(next) == 0))
            ++next;
        if (next < form.symbols.size() && (widened(here) & sectionsAt(next))) {
            changes[i] = true;
            current = widened(here);
        }
    }
    return changes;
}

namespace {

// rhymeChangesOf reads the form's example through the table: kept per
// table and form, as a batch meets the same forms again and again.
QList<bool> keptRhymeChangesOf(const ProsodyTable &table, const TuneForm &form)
{
    // Found by where the example's and the pattern's texts are held, not by
    // hashing them: each entry holds the texts too, so while it is kept no
    // other text can be held there, and the same place is the same text.
    struct Entry {
        QString example, pattern;
        QList<bool> changes;
    };
    struct Kept {
        std::mutex mutex;
        QHash<const ProsodyTable *, QHash<std::pair<const QChar *, const QChar *>, Entry>> changes;
    };
    static Kept kept;
    const std::lock_guard lock(kept.mutex);
    auto &ofTable = kept.changes[&table];
    const std::pair key{form.example.constData(), form.pattern.constData()};
    if (const auto it = ofTable.constFind(key); it != ofTable.cend())
        return it->changes;
    if (ofTable.size() > 20000)
        ofTable.clear();
    return ofTable.insert(key, Entry{form.example, form.pattern, rhymeChangesOf(table, form)})->changes;
}

}  // namespace

QList<RhymeRun> rhymeRuns(const TuneForm &form, const QList<RhymeAt> &rhymes, const QList<bool> &changes)
{
    QList<bool> stanzaAt(form.symbols.size(), false);
    for (const FormClause &fc : form.clauses)
        if (fc.stanzaStart && fc.start < stanzaAt.size())
            stanzaAt[fc.start] = true;
    QList<RhymeRun> runs;
    int begin = 0;
    while (begin < rhymes.size()) {
        const char32_t symbol = form.symbols[rhymes[begin].symbol];
        int end = begin + 1;
        while (end < rhymes.size() && form.symbols[rhymes[end].symbol] == symbol) {
            if (form.changesRhyme && stanzaBetween(stanzaAt, rhymes[end - 1], rhymes[end]))
                break;
            if (!changes.isEmpty() && stanzaBetween(changes, rhymes[end - 1], rhymes[end]))
                break;
            ++end;
        }
        runs << RhymeRun{begin, end};
        begin = end;
    }
    return runs;
}

int runGroup(const CiText &text, const QList<RhymeAt> &rhymes, const RhymeRun &run)
{
    std::array<int, 32> count{};
    for (int r = run.begin; r < run.end; ++r)
        if (const CharProsody *p = text.characters[rhymes[r].poemIndex].prosody)
            for (int bit = 0; bit < 32; ++bit)
                if (p->ciGroups & (1u << bit))
                    ++count[size_t(bit)];
    const int most = *std::max_element(count.begin(), count.end());
    if (most == 0)
        return -1;
    // Ties: the group of the earliest rhyme.
    for (int r = run.begin; r < run.end; ++r)
        if (const CharProsody *p = text.characters[rhymes[r].poemIndex].prosody)
            for (int bit = 0; bit < 32; ++bit)
                if ((p->ciGroups & (1u << bit)) && count[size_t(bit)] == most)
                    return bit;
    return -1;
}

int mixedSectionOf(int section, quint32 sections)
{
    for (const auto &[a, b] : kMixedSections) {
        if (section == a && (sections & (1u << b)))
            return b;
        if (section == b && (sections & (1u << a)))
            return a;
    }
    return 0;
}

int enteringStandInOf(int section, quint32 sections)
{
    for (const auto &[entering, other] : kEnteringAsOtherTones) {
        if (section == entering && (sections & (1u << other)))
            return other;
        if (section == other && (sections & (1u << entering)))
            return entering;
    }
    return 0;
}

RunJudgement judgeRhymeRun(const ProsodyTable &table, const CiText &text, const TuneForm &form,
                           const QList<RhymeAt> &rhymes, const RhymeRun &run, bool notes)
{
    RunJudgement j;
    const int group = runGroup(text, rhymes, run);
    const bool level = form.symbols[rhymes[run.begin].symbol] == U'△';
    QString chars;
    for (int r = run.begin; r < run.end; ++r) {
        const CountedChar &c = text.characters[rhymes[r].poemIndex];
        if (notes)
            chars += charText(c.character);
        if (group < 0 || !c.prosody || c.prosody->ciGroups == 0 || (c.prosody->ciGroups & (1u << group)))
            continue;
        QStringList own;
        for (int bit = 0; notes && bit < 32; ++bit)
            if (c.prosody->ciGroups & (1u << bit))
                own << table.ciGroupName(bit);
        const PlaceInPoem &place = text.places[rhymes[r].poemIndex];
        if (table.scheme() == RhymeScheme::Pingshui) {
            if (const int mixed = mixedSectionOf(group, c.prosody->ciGroups); mixed > 0) {
                j.findings << makeFinding(
                    QStringLiteral("通押"), Severity::Licence, place.clause, place.position, &c,
                    table.ciGroupName(group),
                    notes ? QStringLiteral("韵脚「%1」属%2，与同段韵脚（%3）邻部通押，宋词常见")
                                .arg(charText(c.character), table.ciGroupName(mixed), table.ciGroupName(group))
                          : QString());
                continue;
            }
            if (const int other = level ? 0 : enteringStandInOf(group, c.prosody->ciGroups); other > 0) {
                const bool enteringHere = other > group;
                j.findings << makeFinding(
                    QStringLiteral("通押"), Severity::Licence, place.clause, place.position, &c,
                    table.ciGroupName(group),
                    enteringHere ? QStringLiteral("韵脚「%1」是入声（%2），词中入声可作上去声，与同段韵脚（%3）相押")
                                       .arg(charText(c.character), table.ciGroupName(other), table.ciGroupName(group))
                                 : QStringLiteral("同段韵脚是入声（%1），词中入声可作上去声，与韵脚「%2」（%3）相押")
                                       .arg(table.ciGroupName(group), charText(c.character), table.ciGroupName(other)));
                continue;
            }
        }
        j.findings << makeFinding(
            QStringLiteral("出韵"), Severity::Fault, place.clause, place.position, &c, table.ciGroupName(group),
            notes ? QStringLiteral("韵脚「%1」属%2，与同段韵脚（%3）不同部")
                        .arg(charText(c.character), own.join(QChar(u'、')), table.ciGroupName(group))
                  : QString());
    }
    if (!notes)
        return j;
    j.summary = chars + (group >= 0 ? QStringLiteral("（%1%2）")
                                          .arg(table.ciGroupName(group),
                                               level ? QStringLiteral("平声") : QStringLiteral("仄声"))
                                    : QString());
    return j;
}

CiFit fitForm(const ProsodyTable &table, const CiText &text, const TuneForm &form)
{
    return fitForm(table, text, form, alignClauses(text.clauseLengths, form, &text));
}

CiFit fitForm(const ProsodyTable &table, const CiText &text, const TuneForm &form, const ClauseAlignment &alignment,
              bool notes)
{
    CiFit fit;
    fit.countDiff = std::abs(int(text.characters.size()) - int(form.symbols.size()));
    fit.division = alignment.division;
    const PairJudgement pairs = judgePairs(table, text, form, pairCharacters(text, form, alignment.groups), notes);
    fit.findings = pairs.findings;
    fit.toneFaults = pairs.toneFaults;

    // Rhymes: each run of one tone in one group.
    QStringList summaries;
    for (const RhymeRun &run : rhymeRuns(form, pairs.rhymes, keptRhymeChangesOf(table, form))) {
        const RunJudgement judged = judgeRhymeRun(table, text, form, pairs.rhymes, run, notes);
        fit.findings += judged.findings;
        for (const Finding &f : judged.findings)
            fit.rhymeMisses += f.severity == Severity::Fault ? 1 : 0;
        summaries << judged.summary;
    }
    fit.rhymes = summaries.join(QStringLiteral("；"));
    if (!pairs.borrowed.isEmpty())
        fit.findings << makeFinding(QStringLiteral("按诗韵"), Severity::Note, 0, 0, nullptr, QString(),
                                    QStringLiteral("词林正韵未收「%1」，按平水韵定其平仄").arg(pairs.borrowed));
    // In reading order, the notes of the whole poem last.
    std::stable_sort(fit.findings.begin(), fit.findings.end(), [](const Finding &x, const Finding &y) {
        if ((x.line == 0) != (y.line == 0))
            return y.line == 0;
        return x.line != y.line ? x.line < y.line : x.position < y.position;
    });
    return fit;
}

}  // namespace prosody

Analysis analyzeCi(const ProsodyTable &table, const QString &content, const QList<TuneForm> &forms)
{
    return forms.isEmpty() ? analyzeCiText(table, prosody::CiText(), forms)
                           : analyzeCiText(table, prosody::ciText(table, content), forms);
}

Analysis analyzeCiText(const ProsodyTable &table, const prosody::CiText &text, const QList<TuneForm> &forms)
{
    using namespace prosody;
    Analysis a;
    if (forms.isEmpty()) {
        a.message = QStringLiteral("词谱中没有找到这个词牌，无法作详细分析。");
        return a;
    }
    if (text.characters.isEmpty()) {
        a.message = QStringLiteral("没有可分析的文字。");
        return a;
    }
    // Forms of the poem's rhyme tone first; only when none of them is near
    // (a poem that lacks its last rhyme ends on another tone) every form.
    FormChoice choice = bestFittingForm(table, text, forms, true);
    if (choice.index < 0 || tooFarFromForm(choice, forms[choice.index])) {
        const FormChoice any = bestFittingForm(table, text, forms, false);
        if (!tooFarFromForm(any, forms[any.index]))
            choice = any;
        else if (choice.index < 0) {
            a.message = otherToneRefusal(text, forms);
            return a;
        }
    }
    const TuneForm &form = forms[choice.index];
    if (tooFarFromForm(choice, form)) {
        a.message = farFormRefusal(form, forms, text.characters.size());
        return a;
    }
    const QString summary = formSummary(form);
    a.form = summary.isEmpty() ? form.name : form.name + QStringLiteral("（") + summary + QStringLiteral("）");
    a.formNote = formChoiceNote(choice, form, forms.size(), text.characters.size());
    a.rhymes = choice.fit.rhymes;
    a.findings = choice.fit.findings;
    a.verdict = verdictOf(a.findings);
    return a;
}

// ---------------------------------------------------------------- text

QString findingPlace(const Finding &f)
{
    if (f.line <= 0)
        return QString();
    return f.position > 0 ? QStringLiteral("第%1句第%2字").arg(f.line).arg(f.position)
                          : QStringLiteral("第%1句").arg(f.line);
}

QString analysisText(const Analysis &a, RhymeScheme scheme)
{
    if (a.verdict == Verdict::Refused)
        return a.converted.isEmpty() ? a.message : a.converted + QLatin1Char('\n') + a.message;
    QString t = QStringLiteral("详细分析（依%1）：%2\n").arg(rhymeSchemeName(scheme), a.form);
    if (!a.converted.isEmpty())
        t += a.converted + QLatin1Char('\n');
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
        const QString where = findingPlace(f);
        t += mark + QStringLiteral(" 【") + f.kind + QStringLiteral("】") +
             (where.isEmpty() ? QString() : where + QStringLiteral("：")) + f.note + QLatin1Char('\n');
    }
    return t;
}

QString analysisJson(const Analysis &a)
{
    return QString::fromUtf8(QJsonDocument(analysisJsonObject(a)).toJson(QJsonDocument::Compact));
}

QJsonObject analysisJsonObject(const Analysis &a)
{
    QJsonObject o;
    o.insert(QStringLiteral("verdict"), verdictName(a.verdict));
    o.insert(QStringLiteral("form"), a.form);
    if (!a.formNote.isEmpty())
        o.insert(QStringLiteral("formNote"), a.formNote);
    o.insert(QStringLiteral("rhymes"), a.rhymes);
    if (a.verdict == Verdict::Refused)
        o.insert(QStringLiteral("message"), a.message);
    if (!a.converted.isEmpty())
        o.insert(QStringLiteral("converted"), a.converted);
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
    return o;
}

// ---------------------------------------------------------------- store

namespace {

// The UTF-16 offset of each code point of a text, and one past the end.
QList<int> codePointOffsets(const QString &text)
{
    QList<int> out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        out << int(i);
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    out << int(text.size());
    return out;
}

// Moves the findings' positions from the converted text to the text given,
// character for character (when the conversion changed the number of
// characters, the positions past the change are left out).
void mapPositions(Analysis &a, const QString &converted, const QString &given)
{
    const QList<int> from = codePointOffsets(converted), to = codePointOffsets(given);
    for (Finding &f : a.findings) {
        if (f.textPos < 0)
            continue;
        const qsizetype index = from.indexOf(f.textPos);
        f.textPos = index >= 0 && index < to.size() - 1 && from.size() == to.size() ? to[index] : -1;
    }
}

}  // namespace

Analysis detailedAnalysisWith(store::Store &store, const ProsodyTable &table, const QString &content,
                              const QString &genre, const QString &tuneOrTitle,
                              const std::function<QList<TuneForm>(const QString &)> &formsOf,
                              const std::function<const ProsodyTable &(const QString &)> &tableFor,
                              const store::WordReadings *words)
{
    const QString g = store::text::trimBlanks(genre);
    const bool ci = g == QStringLiteral("词") || (g.isEmpty() && !store::text::trimBlanks(tuneOrTitle).isEmpty());

    // Characters the table lacks: perhaps traditional ones, converted as the import converts them.
    const ProsodyTable *t = &table;
    QString text = content;
    bool lacking = false;
    QList<prosody::Clause> clauses = prosody::countedClauses(*t, content, ci);
    for (const prosody::Clause &c : clauses)
        for (const prosody::CountedChar &ch : c)
            lacking = lacking || !ch.prosody;
    if (lacking && !t->isEmpty()) {
        const QString simple = simplifiedText(content);
        if (simple != content) {
            text = simple;
            if (tableFor)
                t = &tableFor(simple);
            clauses = prosody::countedClauses(*t, text, ci);
        }
    }
    Analysis a;
    bool known = false;
    for (const prosody::Clause &c : clauses)
        for (const prosody::CountedChar &ch : c)
            known = known || ch.prosody;
    if (!clauses.isEmpty() && !known)
        a.message = QStringLiteral("文中没有一个字在韵表中（韵表尚未填入，或不是汉字诗文），无法作详细分析。");
    else if (ci)
        a = analyzeCiText(*t, prosody::ciTextOf(std::move(clauses)), formsOf(tuneOrTitle));
    else
        a = analyzeRegulatedVerse(
            *t, text, g, words ? words->readingsOf(text) : store::WordReadings::loadFor(store, text).readingsOf(text));
    if (text != content) {
        a.converted = QStringLiteral("原文含繁体字，已按导入诗词时的规则（OpenCC 繁体转简体）转为简体字后分析。");
        mapPositions(a, text, content);
    }
    return a;
}

Analysis detailedAnalysis(store::Store &store, const QString &content, const QString &genre, const QString &tuneOrTitle,
                          RhymeScheme scheme)
{
    const ProsodyTable &table = ProsodyTable::of(store, scheme);
    return detailedAnalysisWith(
        store, table, content, genre, tuneOrTitle,
        [&store](const QString &tune) { return TuneBook::of(store).forms(tune); }, nullptr);
}

DetailedAnalyser::DetailedAnalyser(store::Store &store, RhymeScheme scheme) : m_store(store), m_scheme(scheme) {}

DetailedAnalyser::~DetailedAnalyser() = default;

Analysis DetailedAnalyser::analyse(const QString &content, const QString &genre, const QString &tuneOrTitle)
{
    const ProsodyTable &table = ProsodyTable::of(m_store, m_scheme);
    // The word readings serve regulated verse only: read at the first poem
    // that is not a ci (as detailedAnalysisWith tells them apart).
    const QString g = store::text::trimBlanks(genre);
    const bool ci = g == QStringLiteral("词") || (g.isEmpty() && !store::text::trimBlanks(tuneOrTitle).isEmpty());
    if (!ci && !m_words)
        m_words = std::make_unique<store::WordReadings>(store::WordReadings::loadForAnyText(m_store));
    // A batch names the same tunes again and again: their forms are kept
    // here, which spares asking the book whether the store changed.
    const auto formsOf = [this](const QString &tune) {
        auto it = m_forms.constFind(tune);
        if (it == m_forms.cend()) {
            if (m_forms.size() > 4000)
                m_forms.clear();
            it = m_forms.insert(tune, TuneBook::of(m_store).forms(tune));
        }
        return it.value();
    };
    return detailedAnalysisWith(m_store, table, content, genre, tuneOrTitle, formsOf, nullptr, m_words.get());
}

}  // namespace qinvera::composition
