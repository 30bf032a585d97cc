#pragma once
// The line index of the library (for 飞花令): every verse line of every
// poem, found by the characters it holds and their place in the line.
//
// A line is a run of characters between punctuation (，。？！；：、 and line
// breaks), of its Chinese characters only.  The index keeps, for each
// character, line length and place, the lines where the character stands
// there (poem rowid and line number, packed as varints in one blob), so a
// question such as "花, 2nd of a 7-character line" reads one row.  Lines
// of poems written since the index was built are found through a list of
// changed poems (kept by triggers) and read from the poems themselves, so
// the answer is always that of a scan of the library.
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace qinvera::store {

class Database;

namespace verseindex {

// The verse lines of a text, as the index counts them.
QStringList lines(const QString &content);

// What to look for: the characters (traditional ones are taken in their
// simplified form), the place in the line where they begin (1-based, 0 for
// anywhere) and the length of the line (0 for any).
struct Query {
    QString text;
    int position = 0;
    int length = 0;
};
// A line found: its poem (rowid and the poem's title, author, era and
// 出处), its number in the poem (from 0) and its characters.
struct Hit {
    qint64 rowid = 0;
    int line = 0;
    QString text, title, author, era, source;
    bool operator==(const Hit &o) const { return rowid == o.rowid && line == o.line && text == o.text; }
};
// The characters of a query as the lines hold them (Chinese characters
// only, simplified); empty when there are none.
QString searchedText(const QString &typed);
// Whether a line holds the query.
bool matches(const QString &line, const QString &text, int position, int length);

// True when the index has been built (else find() falls back to a scan).
bool present(Database &db);
// The lines of the library holding the query, in poem and line order,
// poems marked deleted left out; false with the error on a database error.
bool find(Database &db, const Query &q, QList<Hit> &hits, QString *error = nullptr);
// The number of lines find() answers (without reading the poems when the
// index alone knows it).
bool count(Database &db, const Query &q, qint64 &n, QString *error = nullptr);
// The same answer by reading every poem (what the index must agree with).
bool scan(Database &db, const Query &q, QList<Hit> &hits, QString *error = nullptr);
// From how many candidate lines find() reads the poems on several threads
// (1,500 unless set); answers the number before.  For tests.
qsizetype setParallelReadFrom(qsizetype lines);
// The number of poems changed since the index was built.
qint64 changedPoems(Database &db);

// Builds the whole index from the poems stored, in one transaction.
bool rebuild(Database &db, QString *error = nullptr);
// A bulk load drops the triggers first (suspend()); its Builder installs
// the index at the end, triggers and all.
bool suspend(Database &db, QString *error = nullptr);

// The index of a bulk load built on a thread of its own: the poems are
// handed over as they are stored (their texts kept alive by `owner`), and
// install() writes the index (with the poems stored before, read then).
class Builder {
public:
    struct Row {
        qint64 rowid = 0;
        QByteArrayView content;  // UTF-8
    };
    Builder();
    ~Builder();
    Builder(const Builder &) = delete;
    Builder &operator=(const Builder &) = delete;
    void start();
    // Instead of start(): the index of the poems of another database file
    // (a backup about to be restored), read on the thread with a connection
    // of its own; install() then writes it alone.
    void startFrom(const QString &path);
    void add(std::vector<Row> rows, std::shared_ptr<const void> owner);
    void finish();
    // Waits for the thread and writes the index in place of the old one.
    bool install(Database &db, QString *error = nullptr);

private:
    struct Work;
    std::unique_ptr<Work> m_work;
};

}  // namespace verseindex
}  // namespace qinvera::store
