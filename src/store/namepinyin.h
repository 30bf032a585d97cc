#pragma once
// The pinyin index of authors and titles: every distinct 作者 and 题目 of
// the library with the pinyin of its characters (toneless, ü as v) run
// together ("libai") and their initials ("lb"), so that a reader who types
// pinyin finds a poet or a poem without a scan of the library.  Readings
// come from the per-character table py (its first reading, and for a
// character with several readings the others too, a few spellings a name).
// The index is filled at import, at seed and when the indexes are rebuilt.
#include <QString>
#include <QStringList>

namespace qinvera::store {

class Database;

namespace namepinyin {

enum class Kind { Author = 0, Title = 1 };

// The typed text as the index spells pinyin: tone marks and tone digits
// dropped, ü as v, blanks and apostrophes dropped, lower case.  Empty when
// the text holds anything but pinyin (a Chinese character, punctuation).
QString normalized(const QString &typed);
// True when the typed text is pinyin (normalized() not empty).
inline bool isPinyin(const QString &typed) { return !normalized(typed).isEmpty(); }

// The spellings of a name: full syllables and initials, one pair per
// combination of readings (at most eight), the first from the first
// readings.  `readings` gives each character's readings (toneless).
struct Spelling {
    QString full, initials;
};

// Fills the whole index again from the poems (one transaction).
bool rebuild(Database &db, QString *error = nullptr);
// True when the index exists.
bool present(Database &db);
// The names whose full pinyin or initials equal the typed pinyin; when
// none does, those that begin with it.  At most `limit`, shortest first.
QStringList find(Database &db, Kind kind, const QString &typed, int limit = 50);

}  // namespace namepinyin
}  // namespace qinvera::store
