#pragma once
// The locate of the search dialog findRecord over a table's work area.
#include <QString>

namespace qinvera::store {
class Store;
class WorkArea;
}  // namespace qinvera::store
namespace qinvera::shell {
class Context;
}

namespace qinvera::search {

enum class SearchOutcome { Located, NotFound, Empty, Invalid, Refused };

// "定位": with `allRecords` the condition in force is cleared first (and
// stays cleared); the table name (in capitals) and the condition go into
// 当前库 and 当前定位条件 of poemxt; then the first record of the record set
// that satisfies the condition becomes current.  An empty condition makes
// the first record current.  A condition that cannot be read answers
// Invalid with *error set, and nothing moves.  A database that refuses the
// search (locked, damaged) answers Refused with the reason in *error.
SearchOutcome searchLocate(store::Store &store, store::WorkArea &area, const QString &condition, bool allRecords,
                           QString *error = nullptr);

// locateNext (查找下一个) on a table: continues the last locate while it
// succeeded and a record is current; otherwise asks "已到库尾，从头再找吗？"
// and on Yes reports the conditions and searches again from the first
// record (by 当前定位条件 when the table is 当前库).
void locateNext(shell::Context &ctx, store::WorkArea &area);

inline const QString kNothingFound = QStringLiteral("此次查询未找到任何记录。请试另一个查询。");

}  // namespace qinvera::search
