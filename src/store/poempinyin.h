#pragma once
// The pinyin line of a whole poem: for each line of the text, the pinyin
// of its Chinese characters, each character of several readings read by
// the word it stands in (长 of 长相思 cháng, 还 of 照我还 huán): a short
// list of words of the poems most read, then the phrase reading list
// (store::WordReadings), and otherwise by its first reading in table py.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace qinvera::store {

class Store;

namespace poempinyin {

// The words that fix a reading of a character of several readings (word,
// syllables separated by blanks).
const QList<QPair<QString, QString>> &wordList();

// One syllable per code point of `text` fixed by the words of `words`
// (leftmost longest word first), empty where no word covers it.
QStringList wordReadings(const QString &text, const QList<QPair<QString, QString>> &words);

// The pinyin of each line of the poem: syllables separated by blanks, a
// character without a reading shown as itself; punctuation left out.
QStringList poemPinyin(Store &store, const QString &content);

}  // namespace poempinyin
}  // namespace qinvera::store
