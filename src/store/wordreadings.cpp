/*
 * Gives the characters of a text their pronunciation from a table of words, so that a character
 * with several readings takes the one its word calls for. The loaders read word and syllable rows
 * from the store and pass them through add(), which alone decides what is kept. readingsOf() then
 * finds the kept words in a text, drops those that contradict each other and writes out the
 * syllables of the rest. Lengths and places count code points, not UTF-16 units, throughout.
 */
#include "store/wordreadings.h"

#include <QSet>
#include <algorithm>

#include "store/store.h"
#include "store/text.h"

namespace qinvera::store {

namespace {

// The text as code points, each with its place among the characters.
QList<char32_t> codePoints(QStringView text)
{
    QList<char32_t> out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A surrogate without its partner is kept as a code point of its own, so malformed text
        // shifts no later place.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        out << c;
    }
    return out;
}

// Each code point has 32 bits of the key to itself, so two different pairs never share a key.
inline quint64 pairKey(char32_t first, char32_t second) { return quint64(first) << 32 | second; }

// The caller must make sure that at + length does not pass the end of cps.
QString wordAt(const QList<char32_t> &cps, qsizetype at, int length)
{
    return QString::fromUcs4(cps.constData() + at, length);
}

}  // namespace

// The first accepted entry for a word wins and later ones are ignored, so the order in which rows
// arrive matters. Single characters are refused, as they have no context to settle a reading.
void WordReadings::add(const QString &word, const QString &syllables)
{
    const QString w = word.trimmed();
    const QList<char32_t> cps = codePoints(w);
    const int length = int(cps.size());
    if (length < 2 || length > maxWordLength || m_words.contains(w))
        return;
    // The syllables as split on blanks, counted without splitting.
    qsizetype parts = 0;
    // A syllable starts at a non-blank that is first or follows a blank: "cháng  xiāng", with two
    // blanks between, still counts as 2.
    for (qsizetype i = 0; i < syllables.size(); ++i)
        if (syllables[i] != QLatin1Char(' ') && (i == 0 || syllables[i - 1] == QLatin1Char(' ')))
            ++parts;
    if (parts != length)
        return;
    m_words.insert(w, syllables);
    // Updated only once the word is accepted, this bounds how many lengths readingsOf() tries from
    // a given pair.
    int &longest = m_longestFrom[pairKey(cps[0], cps[1])];
    longest = qMax(longest, length);
}

WordReadings WordReadings::fromRows(const QList<QPair<QString, QString>> &rows)
{
    WordReadings r;
    for (const auto &row : rows)
        r.add(row.first, row.second);
    return r;
}

WordReadings WordReadings::load(Store &s)
{
    WordReadings r;
    if (!s.isOpen())
        return r;
    const bool showDeleted = s.settings().showDeleted();
    Statement st =
        s.db().prepare(QStringLiteral("SELECT \"词语\", \"拼音\", _del FROM poemcy ORDER BY rowid"), nullptr, false);
    // A read that fails part way gives no readings rather than some.
    if (st.forEachRow([&] {
              if (showDeleted || st.int64(2) == 0)
                  r.add(st.text(0), st.text(1));
          }).failed())
        return WordReadings();
    return r;
}

WordReadings WordReadings::loadForAnyText(Store &s)
{
    WordReadings r;
    if (!s.isOpen())
        return r;
    const bool showDeleted = s.settings().showDeleted();
    Statement st =
        s.db().prepare(QStringLiteral("SELECT \"词语\", \"拼音\", _del FROM poemcy ORDER BY rowid"), nullptr, false);
    // The word is tested before add() trims it, so an entry with a blank around it is left out
    // here, though load() accepts it.
    const auto ofHan = [](const QString &w) {
        const QList<char32_t> cps = codePoints(w);
        return std::all_of(cps.cbegin(), cps.cend(), [](char32_t c) { return text::isHan(c); });
    };
    // A read that fails part way gives no readings rather than some.
    if (st.forEachRow([&] {
              if (!showDeleted && st.int64(2) != 0)
                  return;
              const QString w = st.text(0);
              if (ofHan(w))
                  r.add(w, st.text(1));
          }).failed())
        return WordReadings();
    return r;
}

WordReadings WordReadings::loadFor(Store &s, QStringView text)
{
    WordReadings r;
    if (!s.isOpen())
        return r;
    const QList<char32_t> cps = codePoints(text);
    // Words are of Han characters: the substrings of each run of them.
    QSet<QString> candidates;
    // For 长相思 this yields 长相, 长相思 and 相思, given a maxWordLength of at least 3. The set keeps a
    // repeated phrase from being looked up twice.
    for (qsizetype i = 0; i < cps.size(); ++i) {
        qsizetype run = 0;
        while (i + run < cps.size() && run < maxWordLength && text::isHan(cps[i + run]))
            ++run;
        for (int n = 2; n <= run; ++n)
            candidates.insert(wordAt(cps, i, n));
    }
    if (candidates.isEmpty())
        return r;
    const bool showDeleted = s.settings().showDeleted();
    Statement st =
        s.db().prepare(QStringLiteral("SELECT \"词语\", \"拼音\", _del FROM poemcy WHERE \"词语\" = ? ORDER BY rowid"),
                       nullptr, false);
    if (!st.isValid())
        return r;
    // A QSet has no fixed order; sorting makes the sequence of lookups repeatable.
    QStringList sorted(candidates.begin(), candidates.end());
    sorted.sort();
    for (const QString &w : sorted) {
        st.reset();
        st.bind(1, w);
        const ReadResult read = st.forEachRow([&] {
            if (!showDeleted && st.int64(2) != 0)
                return true;
            r.add(st.text(0), st.text(1));
            return false;
        });
        if (read.failed())
            return WordReadings();
    }
    return r;
}

// The result has one entry per code point, empty where no kept word gives a reading; its indexes
// differ from those of the text after a surrogate pair.
QStringList WordReadings::readingsOf(QStringView text) const
{
    const QList<char32_t> cps = codePoints(text);
    const qsizetype n = cps.size();
    QStringList out(n);
    if (m_words.isEmpty())
        return out;

    struct Hit {
        qsizetype at;
        QStringList syllables;
    };
    QList<Hit> hits;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        // A pair that begins no word gives 0, which skips the inner loop.
        const int longest = m_longestFrom.value(pairKey(cps[i], cps[i + 1]), 0);
        for (int len = 2; len <= longest && i + len <= n; ++len) {
            const auto it = m_words.constFind(wordAt(cps, i, len));
            if (it != m_words.constEnd())
                hits << Hit{i, syllablesOf(it.value())};
        }
    }

    // Words that disagree with another word on a shared character are set aside.
    QList<bool> kept(hits.size(), true);
    // Every pair is compared, even when one word is already set aside, so a dropped word can still
    // drop others and the outcome does not depend on the order of pairs.
    for (qsizetype a = 0; a < hits.size(); ++a)
        for (qsizetype b = a + 1; b < hits.size(); ++b) {
            const Hit &x = hits[a], &y = hits[b];
            const qsizetype from = qMax(x.at, y.at);
            // The shared range is empty when the words do not meet. With 长相思 at 0 and 相思 at 1 it
            // runs from 1 to 3, and k = 1 compares the second syllable of the first with the first
            // of the second.
            const qsizetype to = qMin(x.at + x.syllables.size(), y.at + y.syllables.size());
            for (qsizetype k = from; k < to; ++k)
                if (x.syllables.at(k - x.at) != y.syllables.at(k - y.at)) {
                    // A word inside a longer one yields to it (长相思 over 长相);
                    // words that only overlap both give way.
                    const qsizetype xEnd = x.at + x.syllables.size(), yEnd = y.at + y.syllables.size();
                    const bool xHoldsY = x.at <= y.at && yEnd <= xEnd;
                    const bool yHoldsX = y.at <= x.at && xEnd <= yEnd;
                    if (xHoldsY && x.syllables.size() > y.syllables.size())
                        kept[b] = false;
                    else if (yHoldsX && y.syllables.size() > x.syllables.size())
                        kept[a] = false;
                    else
                        kept[a] = kept[b] = false;
                    // One differing syllable settles the pair.
                    break;
                }
        }
    // The words left agree wherever they overlap, so the order of writing is immaterial. Staying
    // within the list relies on the check in add() for one syllable per character.
    for (qsizetype h = 0; h < hits.size(); ++h)
        if (kept[h])
            for (qsizetype k = 0; k < hits[h].syllables.size(); ++k)
                out[hits[h].at + k] = hits[h].syllables.at(k);
    return out;
}

}  // namespace qinvera::store
