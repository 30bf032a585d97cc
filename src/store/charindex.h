#pragma once
// The character index of the poem table: an FTS5 index with one token per
// character over 题目, 作者, 年代 and 内容, kept current by triggers.  It
// answers containment ("月"$内容) without reading every poem: a phrase of
// single-character tokens matches exactly where the text contains it.
#include <QString>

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
// The FTS5 phrase for a literal text: every character one token.
QString phrase(const QString &text);

}  // namespace charindex
}  // namespace qinvera::store
