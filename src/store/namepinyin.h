#pragma once
// The pinyin index of authors and titles: every distinct 作者 and 题目 of
// the library with the pinyin of its characters (toneless, ü as v) run
// together ("libai") and their initials ("lb"), so that a reader who types
// pinyin finds a poet or a poem without a scan of the library.  Readings
// come from the per-character table py (its first reading, and for a
// character with several readings the others too, a few spellings a name).
// The index is filled at seed and when the indexes are rebuilt; an import
// adds the names of the poems it stores.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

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
// The names of a bulk write spelt on a thread of their own as the poems
// are stored, and written into the index at the end.
class Builder {
public:
    struct Name {
        QByteArray author, title;  // UTF-8, as stored
    };
    // Reads the characters' readings and starts the thread.
    explicit Builder(Database &db);
    ~Builder();
    Builder(const Builder &) = delete;
    Builder &operator=(const Builder &) = delete;
    // The names of poems stored.
    void add(std::vector<Name> names);
    // An author written whole over its cut form: the cut name leaves the
    // index when no poem holds it any more.
    void authorRenamed(const QString &before);
    // Waits for the thread and writes its rows: a new index when `whole`
    // (the names are those of every poem of the library), else beside the
    // rows of the index (built whole when there is none).
    bool install(Database &db, bool whole, QString *error = nullptr);

private:
    void finish();
    struct Work;
    std::unique_ptr<Work> m_work;
};

// True when the index exists.
bool present(Database &db);
// The names whose full pinyin or initials equal the typed pinyin; when
// none does, those that begin with it.  At most `limit`, shortest first.
QStringList find(Database &db, Kind kind, const QString &typed, int limit = 50);

}  // namespace namepinyin
}  // namespace qinvera::store
