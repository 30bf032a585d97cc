#include "composition/versecheck.h"

#include <array>

#include "store/text.h"

namespace qinvera::composition {

namespace {

const QString kLevel = QStringLiteral("平");
const QString kOblique = QStringLiteral("仄");

const std::array<GenreTable, 4> &genres()
{
    static const std::array<GenreTable, 4> tables{{
        {QStringLiteral("五绝"),
         {2, 4, 7, 9, 12, 14, 17, 19},
         QStringLiteral("平仄仄平仄平平仄"),
         {4, 7, 12, 19},
         {10, 20}},
        {QStringLiteral("七绝"),
         {2, 4, 6, 9, 11, 13, 16, 18, 20, 23, 25, 27},
         QStringLiteral("平仄平仄平仄仄平仄平仄平"),
         {4, 9, 13, 16, 20, 25},
         {14, 28}},
        {QStringLiteral("五律"),
         {2, 4, 7, 9, 12, 14, 17, 19, 22, 24, 27, 29, 32, 34, 37, 39},
         QStringLiteral("平仄仄平仄平平仄平仄仄平仄平平仄"),
         {4, 7, 12, 19, 24, 27, 32, 39},
         {10, 20, 30, 40}},
        {QStringLiteral("七律"),
         {2, 4, 6, 9, 11, 13, 16, 18, 20, 23, 25, 27, 30, 32, 34, 37, 39, 41, 44, 46, 48, 51, 53, 55},
         QStringLiteral("平仄平仄平仄仄平仄平仄平平仄平仄平仄仄平仄平仄平"),
         {4, 9, 13, 16, 20, 25, 32, 37, 41, 44, 48, 53},
         {14, 28, 42, 56}},
    }};
    return tables;
}

// Tone of a record in the rhyme book as a decision: Level, Oblique, or
// Either for "重" and every other value.
inline Tone shiTone(const RhymeRecord *r) { return r ? r->shi : Tone::Either; }

inline const QString &toneName(Tone t) { return t == Tone::Oblique ? kOblique : kLevel; }

inline Tone other(Tone t) { return t == Tone::Level ? Tone::Oblique : Tone::Level; }

const RhymeRecord *at(const RhymeTable &table, const QList<char32_t> &seq, int pos)
{
    if (pos < 1 || pos > seq.size())
        return nullptr;
    return table.find(seq[pos - 1]);
}

QString charText(char32_t c) { return QString::fromUcs4(&c, 1); }

// The group of a rhyme character as its report line shows it: a character
// the table lacks, or holds without a group, is said to have none.
QString groupText(const RhymeRecord *r)
{
    const QString group = r ? store::text::trimBlanks(r->shiGroup) : QString();
    return group.isEmpty() ? QStringLiteral("（韵表中没有此字的韵部）") : r->shiGroup;
}

inline void appendChar(QString &s, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        s += QChar(QChar::highSurrogate(c));
        s += QChar(QChar::lowSurrogate(c));
    } else {
        s += QChar(char16_t(c));
    }
}

}  // namespace

bool isSkippedMark(char32_t c)
{
    switch (c) {
    case U'？':
    case U'。':
    case U'！':
    case U'（':
    case U'《':
    case U'》':
    case U'“':
    case U'”':
    case U'）':
    case U'，':
        return true;
    default:
        return false;
    }
}

bool isSkippedCiMark(char32_t c) { return isSkippedMark(c) || c == U'、' || c == U'；' || c == U'：'; }

QList<char32_t> checkedCharacters(const QString &content, bool ciMarks)
{
    QList<char32_t> out;
    out.reserve(content.size());
    const qsizetype n = content.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = content.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && content.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(content.at(i), content.at(i + 1));
            ++i;
        }
        if (c < 0x80)  // single-byte characters are passed over
            continue;
        if (ciMarks ? isSkippedCiMark(c) : isSkippedMark(c))
            continue;
        out.append(c);
    }
    return out;
}

const GenreTable *findGenre(const QString &genre, store::TextEquality eq)
{
    for (const GenreTable &g : genres())
        if (store::textEquals(genre, g.name, eq))
            return &g;
    return nullptr;
}

store::Message regulatedVerseReport(const RhymeTable &table, const QString &content, const QString &genre,
                                    store::TextEquality eq)
{
    const GenreTable *g = findGenre(genre, eq);
    if (!g)
        return store::Message::info(
            QStringLiteral("很遗憾，本软件目前仅对五绝、七绝、五律、七律作格律校验，对于%1还无能为力。").arg(genre));

    const QList<char32_t> seq = checkedCharacters(content, false);

    // Start: the first checked character with a plain tone decides.
    bool decided = false;
    Tone start = Tone::Level;
    for (int pos : g->checked) {
        const Tone t = shiTone(at(table, seq, pos));
        if (t == Tone::Either)
            continue;
        decided = true;
        start = g->flips.contains(pos) ? other(t) : t;
        break;
    }
    const bool obliqueStart = decided && start == Tone::Oblique;

    // Rhymes.
    QString rhymeChars;
    QList<const RhymeRecord *> rhymeRecs;
    int level = 0, oblique = 0;
    for (int pos : g->rhymes) {
        const RhymeRecord *r = at(table, seq, pos);
        if (!r)
            continue;
        rhymeRecs.append(r);
        appendChar(rhymeChars, r->ch);
        if (r->shi == Tone::Level)
            ++level;
        else if (r->shi == Tone::Oblique)
            ++oblique;
    }

    QString text;
    text.reserve(400);
    text += QStringLiteral("本分析结果依据的是平水韵，仅供参考：\n\n");
    if (!decided)
        text += QStringLiteral("难以确定是\"平起\"还是\"仄起\"！\n");
    else {
        text += QStringLiteral("这是一首");
        text += toneName(start);
        text += QChar(u'起');
        text += g->name;
        text += QStringLiteral("。\n");
    }
    text += QStringLiteral("韵脚分别是\"");
    text += rhymeChars;
    text += level >= oblique ? QStringLiteral("\"，押的是平声韵。\n") : QStringLiteral("\"，押的是仄声韵。\n");
    for (const RhymeRecord *r : rhymeRecs) {
        appendChar(text, r->ch);
        text += QStringLiteral(" 韵部是：");
        text += groupText(r);
        text += QLatin1Char('\n');
    }
    text += QStringLiteral("韵部\"");
    if (!rhymeRecs.isEmpty())
        text += store::text::trimBlanks(rhymeRecs.last()->ciGroup);
    text += QStringLiteral("\"可通押。\n\n");

    bool anyVerdict = false;
    for (int k = 0; k < g->checked.size(); ++k) {
        const int pos = g->checked[k];
        const RhymeRecord *r = at(table, seq, pos);
        const Tone t = shiTone(r);
        if (t == Tone::Either)
            continue;
        Tone expected = g->levelStart.at(k) == kLevel.at(0) ? Tone::Level : Tone::Oblique;
        if (obliqueStart)
            expected = other(expected);
        if (t == expected)
            continue;
        anyVerdict = true;
        text += QChar(u'第');
        text += QString::number(pos);
        text += QStringLiteral("字应为");
        text += toneName(expected);
        text += QStringLiteral("声，");
        appendChar(text, r->ch);
        text += QChar(u'为');
        text += toneName(t);
        text += QStringLiteral("声，不合律。\n");
    }
    if (!anyVerdict)
        text += QStringLiteral("平仄未发现有不合律的地方。");
    store::Message m;
    m.title = QStringLiteral("分析结果");
    m.text = std::move(text);
    return m;
}

QString tuneNameOf(const QString &title)
{
    QString name = store::text::ltrimBlanks(title);
    for (QChar mark : {QChar(u' '), QChar(u'.'), QChar(u'/'), QChar(u'·')}) {
        const qsizetype i = name.indexOf(mark);
        if (i >= 0)
            name.truncate(i);
    }
    return name;
}

store::Message ciReport(const RhymeTable &table, const QString &content, const QString &pattern)
{
    // Symbols of the pattern; everything else in it is layout.
    QList<char32_t> symbols;
    for (QChar ch : pattern) {
        const char32_t c = ch.unicode();
        if (c == U'○' || c == U'●' || c == U'⊙' || c == U'△' || c == U'▲')
            symbols.append(c);
    }
    if (store::text::trimBlanks(pattern).trimmed().isEmpty())
        return store::Message::warning(QStringLiteral("很遗憾！本软件中尚未输入该词牌的格律信息！"));

    const QList<char32_t> seq = checkedCharacters(content, true);
    if (seq.size() != symbols.size())
        return store::Message::warning(QStringLiteral("您的作品有%1字，该词牌要求%2字。字数不合，请检查后再校验")
                                           .arg(seq.size())
                                           .arg(symbols.size()));

    QStringList rhymeChars;
    QString rhymeLines, verdicts;
    for (int n = 0; n < seq.size(); ++n) {
        const char32_t c = seq[n];
        const char32_t sym = symbols[n];
        const RhymeRecord *r = table.find(c);
        const Tone tone = r ? r->ci : Tone::Either;
        const QString ch = charText(c);
        if (sym == U'△' || sym == U'▲') {
            rhymeChars << ch;
            rhymeLines +=
                QStringLiteral("韵脚【") + ch + QStringLiteral("】的韵部是：") + groupText(r) + QLatin1Char('\n');
        }
        const bool wantLevel = sym == U'○' || sym == U'△';
        const bool wantOblique = sym == U'●' || sym == U'▲';
        if (wantLevel && tone == Tone::Oblique)
            verdicts += QStringLiteral("第%1字应为平声,\"%2\"为仄声，不合律！\n").arg(n + 1).arg(ch);
        else if (wantOblique && tone == Tone::Level)
            verdicts += QStringLiteral("第%1字应为仄声,\"%2\"为平声，不合律！\n").arg(n + 1).arg(ch);
    }
    QString text = QStringLiteral("韵脚分别是：【") + rhymeChars.join(QStringLiteral("、")) + QStringLiteral("】\n") +
                   rhymeLines + QLatin1Char('\n');
    text += verdicts.isEmpty() ? QStringLiteral("平仄未发现有不合律的地方。") : verdicts;
    // An all-clear report is no warning.
    return verdicts.isEmpty() ? store::Message::info(text) : store::Message::warning(text);
}

}  // namespace qinvera::composition
