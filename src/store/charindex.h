#pragma once
// The character index of the poem table: an FTS5 index with one token per
// character over 题目, 作者, 年代 and 内容, kept current by triggers.  It
// answers containment ("月"$内容) without reading every poem: a phrase of
// single-character tokens matches exactly where the text contains it.
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <vector>

struct sqlite3;

namespace qinvera::store {

class Database;

namespace charindex {

// Registers the one-character tokenizer on a connection.
bool registerTokenizer(sqlite3 *db);
// The fields the index covers, and how many there are.
bool covers(const QString &field);
constexpr int kFieldCount = 4;
// Creates the index and its triggers when missing, filling it from the
// poems already stored.  An index marked out of date is left as it is.
bool ensure(Database &db, QString *error = nullptr);
// True when the index is current: its triggers are in place and it carries
// no out-of-date mark (a search may use it).
bool present(Database &db);
// True when the index exists but cannot be trusted: marked out of date, a
// trigger missing, or fewer poems indexed than stored.
bool stale(Database &db);
// Fills the whole index again from the poems, restores the triggers, merges
// the segments and clears the mark, in one transaction.
bool rebuild(Database &db, QString *error = nullptr);
// Bulk loads: suspend() marks the index out of date and drops the triggers
// (one transaction); resume() rebuilds it.  A kill between the two leaves
// the mark, which the start-up check and reindex find.
bool suspend(Database &db, QString *error = nullptr);
bool resume(Database &db, QString *error = nullptr);
// The other end of a suspension for a small load that only appended poems
// to a library whose index was current: the poems after `lastRowid` are
// added to the index in one pass, the triggers restored and the mark
// cleared, in one transaction (the index of the poems before is kept).
bool resumeAppended(Database &db, qint64 lastRowid, QString *error = nullptr);
// The FTS5 phrase for a literal text: every character one token.
QString phrase(const QString &text);

// The whole index of a bulk load, built on a thread of its own beside the
// writer (which then has only the poem records to write): the poems stored
// before start() are read through a read-only connection of the builder's
// own, the new ones are handed over as they are stored; the index grows in a
// scratch database (every poem in one in-memory pass, one segment) and
// install() puts it in place of the library's in one transaction, with the
// triggers and without the out-of-date mark.  Between suspend() and
// install() the library's index stays marked, so a kill leaves what reindex
// repairs.
class Builder {
public:
    struct Row {
        qint64 rowid = 0;
        QByteArrayView title, author, era, content;  // UTF-8, kept alive by the batch's owner
    };
    explicit Builder(Database &db);
    ~Builder();  // stops the thread; the scratch file goes
    Builder(const Builder &) = delete;
    Builder &operator=(const Builder &) = delete;

    // Starts the thread; false when the scratch database cannot be made.
    bool start(QString *error = nullptr);
    // Starts the thread on the poems of another database file instead (a
    // restore's backup, which replaces the library's poems whole): the
    // builder reads every poem of its poem table itself, and nothing is
    // handed over with add().
    bool startFrom(const QString &poemFile, QString *error = nullptr);
    // Poems stored since, in rowid order; `owner` holds their texts and is
    // released on the builder's thread once they are indexed.
    void add(std::vector<Row> rows, std::shared_ptr<const void> owner);
    // No more poems: the builder writes its index out while the caller goes
    // on with other work.
    void finish();
    // Waits for the thread and installs the index.  False, leaving the
    // library's index marked out of date (for rebuild() to mend), on an
    // error or when another connection wrote to the library meanwhile.
    bool install(QString *error = nullptr);

private:
    struct Work;
    bool startReading(const QString &path, qint64 upTo, QString *error);
    Database &m_db;
    std::unique_ptr<Work> m_work;
};

}  // namespace charindex
}  // namespace qinvera::store
