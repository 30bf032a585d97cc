#pragma once
// Rules shared by the catalogue's entry screens: how a box's value is
// compared with the stored field when the box is left, the fixed era
// lists, and the look-ups by text under the run-wide text equality that do
// not move a shared work area.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace qinvera::store {
class Store;
class WorkArea;
}  // namespace qinvera::store

namespace qinvera::catalogue {

// How a box's value is compared with its stored field.
enum class Compare {
    Exact,           // any difference counts
    TrailingBlanks,  // trailing blanks ignored
    BothEnds         // leading and trailing blanks ignored
};

// True when `box` differs from `stored` under the rule.
bool differs(const QString &box, const QString &stored, Compare rule);

// Whether a name box's text begins with a Latin letter: then it is read as
// pinyin initials (拼音码).
bool beginsWithLatinLetter(const QString &text);

// The era list of the poem and author entry screens (18 values).
const QStringList &entryEras();
// The shorter era list of the batch-modify dialog (14 values).
const QStringList &batchEras();

// The values of one field of a table in record order (marked records
// left out), without moving the table's work area.
QStringList fieldValues(store::Store &store, const QString &table, const QString &field);

// Record numbers of the records of `table` whose fields equal the values
// (field, value, field, value, …) under the run-wide text equality, marked
// records only while they are visible, in record order.  The table's work
// area does not move.
QList<qint64> recordsWhere(store::Store &store, const QString &table, const QStringList &fieldsAndValues);

// Sets or clears the deletion mark of one record; the work area's pointer
// comes back to the record it was on (or the end position).
bool toggleDeletionMark(store::WorkArea &area, qint64 recno);

// Where a work area stands: its condition, its order and its record, to be
// put back after another window restricted, ordered or moved it.
struct AreaPlace {
    QString filter, order;
    qint64 recno = 0;  // 0: the end position
    static AreaPlace of(store::WorkArea &area);
    void restore(store::WorkArea &area) const;
};

// Runs `write` inside one transaction: every write it makes is kept only
// when it answers true and the commit succeeds; otherwise all of it is
// undone.  The work areas of `tables` re-read their current records
// afterwards, whichever way it went.
template <typename Write>
bool atomically(store::Store &store, const QStringList &tables, Write write, QString *error);

// The save of an entry screen, in one transaction: a new record is appended
// first, then the fields `values()` answers (worked out inside the
// transaction, from the record as it stands) are written into it.  On a
// failure nothing is kept and the pointer goes back to the record shown
// before; on success the area re-reads the record.
template <typename Values>
bool saveEntryRecord(store::Store &store, store::WorkArea &area, bool isNew, Values values, QString *error);

}  // namespace qinvera::catalogue

#include "catalogue/editrules_impl.h"
