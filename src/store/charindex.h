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
// The fields the index covers.
bool covers(const QString &field);
// Creates the index and its triggers when missing, filling it from the
// poems already stored.
bool ensure(Database &db, QString *error = nullptr);
bool present(Database &db);
// Bulk loads: drop the triggers, then rebuild the whole index once.
bool suspend(Database &db);
bool resume(Database &db, QString *error = nullptr);
// The FTS5 phrase for a literal text: every character one token.
QString phrase(const QString &text);

}  // namespace charindex
}  // namespace qinvera::store
