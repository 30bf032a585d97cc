#pragma once
// The character index of poem texts: an FTS5 table poem_fts over the
// fields 内容, 题目, 作者 and 年代 of poem (external content, kept by
// triggers), tokenised by the tokenizer "qvchar", which makes every letter
// or number character one token, exactly as written (no case folding).
//
// The condition compiler uses it for "t"$field on those fields when every
// character of t is a letter or number: a one-character t is answered by
// the index alone (exact), a longer t by the phrase of its characters
// (which may also match across punctuation) checked again with instr.
#include <QString>

struct sqlite3;

namespace qinvera::store {

class Database;

namespace textindex {

inline constexpr const char *kTable = "poem_fts";

// Registers the tokenizer on a connection (Database::open does it).
bool registerTokenizer(sqlite3 *db);
// Creates poem_fts and its triggers when missing, filling it from poem.
bool ensure(Database &db, QString *error = nullptr);
// True for the fields of poem the index covers.
bool covers(const QString &table, const QString &field);
// True when containment of `needle` can be answered through the index.
bool usable(const QString &needle);
// The FTS5 query for `needle` in one column.
QString matchQuery(const QString &field, const QString &needle);
// The same query as an SQL expression of one bound parameter (the needle).
QString matchExpression(const QString &field);

} // namespace textindex
} // namespace qinvera::store
