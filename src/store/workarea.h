#pragma once
// A work area: the shared cursor over one table.  Every screen that works
// on a table uses the same work area, so the condition, the order and the
// current record are shared (the poem browser and the screens it opens see
// one record pointer).
//
// The record set is the records that pass the condition in force (and are
// not marked deleted, unless marked records are visible), in the order of
// the current tag (record-number order when none).  The pointer is on a
// record, or at the end position (after the last record: every field reads
// empty), and the before-first flag is raised when a move backwards ran past
// the first record (the pointer then stays on the first record).
//
// Errors: every read and write first clears the work area's error and
// raises it when SQLite refuses a statement (a locked or damaged database, a
// missing collation, a condition that does not compile).  A refused read
// leaves the pointer at the end position, as a read that found nothing does,
// so that a loop over the records stops and no field holds a stale value;
// failed() is what tells the two apart.  Check it wherever "nothing found"
// would otherwise be said to the user, and show errorMessage() instead.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <sqlite3.h>
#include <vector>

#include "store/condition.h"
#include "store/database.h"
#include "store/runsettings.h"
#include "store/schema.h"

namespace qinvera::store {

class WorkArea {
public:
    WorkArea(Database &db, const TableDef &def, RunSettings &settings);

    const TableDef &def() const { return m_def; }
    const QString &name() const { return m_def.name; }
    Database &db() { return m_db; }
    RunSettings &settings() { return m_settings; }

    // ---- errors (see the opening comment)
    bool failed() const { return m_error.isError(); }
    const DbError &error() const { return m_error; }
    // The sentence for the user, naming the table and the cause.
    QString errorMessage() const;

    // Lets containment tests use the poem table's character index.
    void setCharIndex(bool on)
    {
        m_charIndex = on;
        ++m_localGeneration;
    }
    bool charIndex() const { return m_charIndex; }

    // ---- condition
    // Parses and applies a condition text; an empty text clears it.  On a
    // bad text answers false with the message in *error, and the condition
    // in force stays.  The pointer does not move.
    [[nodiscard]] bool setFilter(const QString &conditionText, QString *error = nullptr);
    void clearFilter();
    QString filter() const { return m_filter.text(); }
    bool hasFilter() const { return !m_filter.isEmpty(); }

    // ---- order
    // Sets the controlling tag ("" = record-number order).  False for an
    // unknown tag (the order stays).  The pointer stays on its record.
    [[nodiscard]] bool setOrder(const QString &tag);
    // Record-number order (always possible).
    void clearOrder() { (void)setOrder(QString()); }
    QString order() const { return m_order; }

    // ---- movement (a refused read: the end position and failed())
    void goFirst();
    void goLast();
    void next();   // from the last record: end position
    void prior();  // from the first record: before-first, stays on it; from the end: last record
    // Goes to a record by number, whatever the condition; false when there
    // is no such record or the read was refused (the pointer then goes to
    // the end position; failed() tells which).
    [[nodiscard]] bool goTo(qint64 recno);
    void goEnd();
    // Goes back to a record remembered before a detour (recno(), 0 for the
    // end position): for a record gone in the meantime, or a refused read
    // (failed()), the end position.
    void returnTo(qint64 recno);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    qint64 recno() const { return m_recno; }  // 0 at the end position

    // ---- seek by tag, under the run-wide text equality: the first record
    // of the record set, in the tag's order, whose key equals `keys` (the
    // leading fields of the tag; a text key under prefix equality matches a
    // key that begins with it).  Found: the pointer is on it.  Not found, or
    // refused (failed()): the end position.  `tag` empty: the controlling tag.
    [[nodiscard]] bool seek(const QVariantList &keys, const QString &tag = QString());
    [[nodiscard]] bool seek(const QVariant &key, const QString &tag = QString())
    {
        return seek(QVariantList{key}, tag);
    }
    // Whole-text equality regardless of the run-wide mode.
    [[nodiscard]] bool seekExact(const QVariantList &keys, const QString &tag = QString());

    // ---- locate and continue
    // Goes to the first record of the record set that satisfies the
    // condition; false (end position) when none or refused (failed()).  A
    // bad condition answers false with *error set and the pointer does not
    // move.
    [[nodiscard]] bool locate(const QString &conditionText, QString *error = nullptr);
    // Next record after the current one that satisfies the last locate's
    // condition; false (end position) when none or refused (failed()).
    [[nodiscard]] bool continueLocate();
    bool found() const { return m_found; }
    QString locateCondition() const { return m_locate.text(); }

    // ---- counts (0 and failed() when refused)
    [[nodiscard]] qint64 count();     // records of the record set
    [[nodiscard]] qint64 countAll();  // every record of the table, marked ones included

    // ---- fields of the current record, read from memory: empty values at
    // the end position (so also after a refused read) and for a name the
    // table does not have (which is logged).
    QVariant value(const QString &field) const;
    QString text(const QString &field) const { return value(field).toString(); }
    qint64 number(const QString &field) const { return value(field).toLongLong(); }
    double real(const QString &field) const { return value(field).toDouble(); }
    bool logical(const QString &field) const { return value(field).toBool(); }
    bool isMarked() const { return m_marked; }
    // Re-reads the current record (after another writer changed it).
    void refresh();

    // ---- writing
    // Replaces named fields of the current record (widths enforced).  False
    // at the end position, for an unknown field and when refused.
    [[nodiscard]] bool replace(const QVariantMap &values, QString *error = nullptr);
    [[nodiscard]] bool replace(const QString &field, const QVariant &v, QString *error = nullptr)
    {
        return replace(QVariantMap{{field, v}}, error);
    }
    // Appends a record (automatic number assigned in the same transaction)
    // and makes it current.  Answers its record number, 0 on failure.
    [[nodiscard]] qint64 append(const QVariantMap &values = {}, QString *error = nullptr);
    // Sets or clears the deletion mark of the current record; false at the
    // end position and when refused.
    [[nodiscard]] bool mark();
    [[nodiscard]] bool unmark();

    // ---- grids and other readers
    struct Row {
        qint64 recno = 0;
        bool marked = false;
        QVariantList values;
    };
    // Rows [offset, offset+limit) of the record set with the given fields
    // (none, and failed(), when refused).
    [[nodiscard]] QList<Row> rows(qint64 offset, int limit, const QStringList &fields);
    // Every row of the record set in its order (at most `limit`, none when
    // negative), read from one statement: `row` sees the statement on each
    // row, its columns the record number, the mark and then `fields`, and
    // answers false to stop.  The texts are read as they lie (rawText()),
    // with no copy of the record set.  False, with failed(), when refused.
    [[nodiscard]] bool forEachRow(const QStringList &fields, qint64 limit,
                                  const std::function<bool(const Statement &)> &row);
    // Index of a record in the record set, -1 when it is not in it (and,
    // with failed(), when refused).
    [[nodiscard]] qint64 positionOf(qint64 recno);
    // The WHERE text (with its parameters) of the record set: condition,
    // mark visibility and unique tag; "1" when nothing restricts.
    const CompiledCondition &where();
    // The ORDER BY text of the current order (without the keywords).
    QString orderBy(bool reversed = false) const;
    // The record a seek or locate statement found (found()), or the end.
    bool readFound(Statement &st);
    // goFirst (last false) and goLast.
    void goToEnd(bool last);
    // FROM text: the table with alias t.
    QString from() const;
    // The record-number column ("t.rowid", or the view's own).
    QString ridColumn() const;

    // Converts a value to what a field stores (widths, trailing blanks,
    // line breaks, numbers, logicals).
    static QVariant normalize(const FieldDef &f, const QVariant &v);
    // The empty value of a field's kind.
    static QVariant emptyValue(const FieldDef &f);

private:
    // The one builder of the statements that read the table: the columns
    // (empty: the record number, the mark and every field), the table as t,
    // the WHERE text, the order (empty: none) and the LIMIT clause (empty:
    // none).
    struct Select {
        QString columns;
        QString where = QStringLiteral("1");
        QString orderBy;
        QString limit;
    };
    QString selectSql(const Select &s) const;
    // Steps a prepared one-record read: true when a record was loaded.
    // False when there was none, or when the statement was refused (the
    // error is then raised); the caller places the pointer.
    bool readRecord(Statement &st);
    // The first column of a one-value read as a number; nothing (error
    // raised) when refused.
    std::optional<qint64> readNumber(const QString &sql, const QVariantList &params = {});
    void raise(const DbError &e);
    QString selectList() const;
    void loadFrom(Statement &st);
    void setEnd();
    bool moveRelative(bool forward);
    const TagDef *currentTag() const;
    // SQL texts and the compiled condition are kept until the condition,
    // the order or a run-wide setting changes.
    void checkCache();
    template <typename F>
    const QString &cachedSql(const QString &key, F build);
    bool seekImpl(const QVariantList &keys, const QString &tag, bool exact);
    bool setMark(bool on);
    bool locateFrom(bool fromStart);
    // False (with the message of a faulty condition) when SQLite refuses
    // the compiled condition.
    bool acceptedBySqlite(const Condition &c, QString *error);
    // The read of a containment search in record order straight from the
    // character index (nothing when the index cannot answer it).
    std::optional<CompiledCondition> indexOrderedRead(const QString &columns, bool reversed, const QString &limit);

    // The whole match of a containment search in record order, read once
    // from the character index: the record numbers of the record set,
    // ascending.  The count, the grid, the first and last record and the
    // steps share it while neither the search nor the data changes (this
    // connection's changes and the file's data version are compared).
    // With `build` false only a match already read is answered.  Nothing
    // when the index cannot answer the search or the read was refused (the
    // caller's own read then reports the error).
    const std::vector<qint64> *indexMatch(bool build);
    // The first and last record and the grid read the match when the index
    // would otherwise walk much of its lists to find the first matches (a
    // phrase of several characters); a search of single characters finds
    // them at once and reads the match only for steps.
    bool matchPays();
    // Loads the record with this number (false: gone, or refused).
    bool loadRecno(qint64 recno);
    struct Match {
        bool valid = false;
        qint64 changes = -1, dataVersion = -1;
        std::vector<qint64> recnos;
    };
    Match m_match;

    Database &m_db;
    const TableDef &m_def;
    RunSettings &m_settings;
    Condition m_filter;
    Condition m_locate;
    QString m_order;
    qint64 m_recno = 0;
    bool m_bof = true, m_eof = true, m_found = false, m_marked = false;
    // The current record as read, converted only when a field is asked for.
    struct RawValue {
        int type = SQLITE_NULL;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT or SQLITE_NULL
        qint64 i = 0;
        double d = 0;
        int offset = 0, bytes = 0;  // text: a slice of m_rowText
    };
    QList<RawValue> m_raw;
    QByteArray m_rowText;
    QVariant rawValue(int field) const;
    void bindRaw(Statement &st, int pos, int field) const;
    quint64 m_localGeneration = 1;
    quint64 m_cacheSettingsGen = 0, m_cacheLocalGen = 0;
    QHash<QString, QString> m_sqlCache;
    CompiledCondition m_where;
    bool m_whereValid = false;
    bool m_charIndex = false;
    DbError m_error;
};

}  // namespace qinvera::store
