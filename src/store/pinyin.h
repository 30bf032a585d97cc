#pragma once
// Pinyin of single characters from the Unicode Han database (the file
// Unihan_Readings.txt of Debian's unicode-data, plain or bzip2-compressed),
// and the initials table behind pinyinInitials.
#include <QHash>
#include <QString>
#include <QStringList>

namespace qinvera::store {
class Database;
}

namespace qinvera::store::pinyin {

// The readings file of this machine: $QINVERA_UNIHAN when set, else
// /usr/share/unicode/Unihan_Readings.txt(.bz2); empty when none exists.
QString defaultUnihanPath();

// Reads the Mandarin readings of every character that has one: kMandarin
// (its first value is the most common reading), then the further readings
// of the modern dictionaries (kXHC1983, kTGHZ2013) and of the historical
// one (kHanyuPinyin), without repeats, with tone marks.  With `rare` given,
// a reading only the historical dictionary gives (月 rù) goes there instead
// when the character has modern readings.  A path ending in ".bz2" is
// decompressed while reading.
bool readUnihan(const QString &path, QHash<char32_t, QStringList> &readings, QString *error = nullptr,
                QHash<char32_t, QStringList> *rare = nullptr);

// Upper-case initial letter of a pinyin syllable ("ǎi" → 'A', "lǜ" → 'L'),
// a null QChar when it does not begin with a Latin letter.
QChar initialOf(const QString &syllable);

// The 7194 slots of the initials table (level-1 runs, 11 blanks, the
// level-2 rows); slot q (from 1) belongs to GB2312 code hi,lo with
// q = 100 × hi + lo − 17760.  Built once per run.
const QString &initialsTable();

// The level-2 rows (first bytes D8 to F7) computed from a readings map:
// each row's 94 characters (the initial of the most common reading, a blank
// for a character without one) and 6 blanks, the last row without them.
QString levelTwoRows(const QHash<char32_t, QStringList> &readings);

// Initial of the most common Mandarin reading of a character outside
// GB2312, from the Han database of this machine (read once per run on the
// first call); a null QChar when there is none.
QChar mandarinInitial(char32_t c);

// The initials of the Chinese characters outside GB2312 from a library's
// own readings (the first reading of each character of its table py), in
// place of the Han database for pinyinInitials: a few thousand rows of the
// library instead of decompressing the database.  Empty when the table is
// empty (the Han database is then the only source); false with the error
// when the read fails.
bool initialsOutsideGb2312(Database &db, QHash<char32_t, QChar> *initials, QString *error = nullptr);

}  // namespace qinvera::store::pinyin
