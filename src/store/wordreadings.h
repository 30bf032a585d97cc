#pragma once
// Readings fixed by words: the table poemcy (词语, 拼音) holds words in which
// a character of several modern readings has one reading, e.g. 正月
// "zhēng yuè", 看守 "kān shǒu".  For a text, each character gets the
// syllable a word of the list covering it gives, or nothing when no word
// decides it.
//
// Overlapping words: a character is decided when every listed word that
// covers it there gives it the same syllable.  Words that disagree on a
// character they share (长相 "zhǎng xiàng" and 相思 "xiāng sī" in 长相思)
// decide none of their characters, so no reading is claimed that one of
// the words rules out.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace qinvera::store {

class Store;

class WordReadings {
public:
    // The whole table (deleted rows only when they are shown).
    static WordReadings load(Store &s);
    // Only the words that occur in `text`: the substrings of the text up to
    // the longest word length are looked up by the 词语 index.
    static WordReadings loadFor(Store &s, QStringView text);
    // The words loadFor() can find for any text, read in one pass: the
    // words written in Han characters alone (loadFor looks a word up as the
    // text has it).  For every text, readingsOf() then answers what
    // loadFor(s, text).readingsOf(text) answers; for a run over many texts.
    static WordReadings loadForAnyText(Store &s);
    // From rows given directly (word, syllables separated by blanks); rows
    // whose syllable count is not the word's length are left out.
    static WordReadings fromRows(const QList<QPair<QString, QString>> &rows);

    bool isEmpty() const { return m_words.isEmpty(); }
    qsizetype size() const { return m_words.size(); }
    // The syllables of a listed word, empty when it is not listed.
    QStringList readingOf(const QString &word) const { return syllablesOf(m_words.value(word)); }

    // One entry per character of `text` (a character is one code point; a
    // surrogate pair counts once): the syllable with tone marks a covering
    // word fixes, or an empty string.
    QStringList readingsOf(QStringView text) const;

    // The longest word length the table can hold, in characters.
    static constexpr int maxWordLength = 12;

private:
    void add(const QString &word, const QString &syllables);
    static QStringList syllablesOf(const QString &joined) { return joined.split(QLatin1Char(' '), Qt::SkipEmptyParts); }
    // Each word's syllables as stored (one text, blanks between), split
    // when a text holds the word: a table of forty thousand words is three
    // times fewer blocks to make and free.
    QHash<QString, QString> m_words;
    // The longest word that opens with two given characters (the first in
    // the high half): no longer one is looked up at a place that opens so.
    QHash<quint64, int> m_longestFrom;
};

}  // namespace qinvera::store
