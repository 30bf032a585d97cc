/*
 * Keeps a current record over one table or view and moves it with SQL built from a filter, an
 * order tag and the setting that hides marked records. Moves, seeks and searches fetch one row,
 * which loadFrom() copies into a raw buffer that value() answers from; rows(), count() and
 * positionOf() leave that record alone. SQL texts and the record numbers matched in the character
 * index are cached: a change of settings, filter or order drops both, and a change in the data
 * makes the match be read again. Moves, counts and writes clear m_error first, so a failure must
 * be asked for before the next call.
 */
#include "store/workarea.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "store/text.h"

namespace qinvera::store {

namespace {
// The highest code point. Put after a prefix it gives an upper bound for the texts that open with
// it: in code point order "李白" lies between "李" and "李" followed by this character.
const QString kMaxChar = QString::fromUcs4(U"\U0010FFFF", 1);
// Up to this many marked records are tested one by one when a search
// counted in the character index is reduced by the marked ones it holds.
constexpr qint64 kFewMarked = 2000;

// An empty list gives "1", a condition that holds for each row, so the result can stand after
// WHERE and further conditions can be joined to it without a test for emptiness.
QString joinAnd(const QStringList &parts)
{
    if (parts.isEmpty())
        return QStringLiteral("1");
    return parts.join(QStringLiteral(" AND "));
}
}  // namespace

WorkArea::WorkArea(Database &db, const TableDef &def, RunSettings &settings)
    : m_db(db), m_def(def), m_settings(settings)
{}

// ------------------------------------------------------------------ helpers

QString WorkArea::ridColumn() const { return m_def.isView() ? QStringLiteral("t._rid") : QStringLiteral("t.rowid"); }

// The alias t is fixed: conditions, order and column lists built elsewhere in this class name
// their columns as t.something and fail to prepare without it.
QString WorkArea::from() const { return m_def.sqlName() + QStringLiteral(" AS t"); }

// The order of these columns is a contract with loadFrom(), which reads by position: record number
// at 0, mark at 1, then the fields of the definition from 2 on.
QString WorkArea::selectList() const
{
    QStringList cols{ridColumn(), QStringLiteral("t.") + kDeletedColumn};
    for (const FieldDef &f : m_def.fields)
        cols << QStringLiteral("t.") + quoteIdent(f.name);
    return cols.join(QStringLiteral(", "));
}

QString WorkArea::selectSql(const Select &s) const
{
    // The three texts go in through one arg() call, which replaces all markers in a single pass.
    // With chained calls, a %1 inside the condition itself would be taken for a marker.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(s.columns.isEmpty() ? selectList() : s.columns, from(), s.where);
    if (!s.orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + s.orderBy;
    if (!s.limit.isEmpty())
        sql += QStringLiteral(" LIMIT ") + s.limit;
    return sql;
}

// An error object that carries no error is replaced by a general one. readNumber() passes such an
// object when a query gives no row, and m_error would otherwise show no failure.
void WorkArea::raise(const DbError &e)
{
    m_error = e.isError() ? e : DbError{.code = SQLITE_ERROR, .message = QStringLiteral("unknown error")};
    qWarning("table %s: %s (SQLite code %d)", qPrintable(m_def.name), qPrintable(m_error.message), m_error.code);
}

QString WorkArea::errorMessage() const
{
    if (!failed())
        return QString();
    return QStringLiteral("无法读写表“%1”：%2").arg(m_def.name, m_error.userMessage());
}

// False has two meanings here: no row, or a failed read, which also sets m_error. In both cases
// the current record stays as it was, so the caller decides whether to go to the end position.
bool WorkArea::readRecord(Statement &st)
{
    bool found = false;
    if (const auto read = st.readRow(found); read.failed()) {
        raise(read.error());
        return false;
    }
    if (found)
        loadFrom(st);
    return found;
}

// A failure gives nullopt and sets m_error. The public counts turn that into a plain number such
// as 0 or -1, so their callers tell a real zero from a failure only by the error.
std::optional<qint64> WorkArea::readNumber(const QString &sql, const QVariantList &params)
{
    Statement st = m_db.prepare(sql);
    st.bindAll(params);
    bool found = false;
    const auto read = st.readRow(found);
    if (found)
        return st.int64(0);
    raise(read.error());  // a count always answers a row: none is a failure
    return std::nullopt;
}

const TagDef *WorkArea::currentTag() const { return m_order.isEmpty() ? nullptr : m_def.tag(m_order); }

// Keeps one record for each key of a unique tag, the one with the lowest rowid. The inner query
// looks at the whole table, without regard to the filter or the marks. For records 4 and 9 with
// the same key, only 4 passes.
static QString uniqueClause(const TableDef &def, const TagDef &tag)
{
    QStringList eq;
    // arg() replaces both %1 at once, so a field f gives u.f = t.f, the key of the inner row
    // against that of the outer one.
    for (const QString &f : tag.fields)
        eq << QStringLiteral("u.%1 = t.%1").arg(quoteIdent(f));
    return QStringLiteral("t.rowid = (SELECT min(u.rowid) FROM %1 AS u WHERE %2)")
        .arg(def.sqlName(), eq.join(QStringLiteral(" AND ")));
}

// Two counters are compared because the settings change outside this object, while filter and
// order change inside it. Nothing has to notify the work area: the next use of a cached text finds
// the difference and drops the texts, the condition and the index match together.
void WorkArea::checkCache()
{
    if (m_cacheSettingsGen != m_settings.generation() || m_cacheLocalGen != m_localGeneration) {
        m_sqlCache.clear();
        m_whereValid = false;
        m_match.valid = false;
        m_cacheSettingsGen = m_settings.generation();
        m_cacheLocalGen = m_localGeneration;
    }
}

// The key must name whatever shapes the SQL text apart from filter, order and settings, since
// those clear the cache by their counters. Values are not part of the text; they are bound at each
// use. The reference returned points into the cache, so it must not be kept across a change that
// clears it.
template <typename F>
const QString &WorkArea::cachedSql(const QString &key, F build)
{
    checkCache();
    auto it = m_sqlCache.find(key);
    if (it == m_sqlCache.end())
        it = m_sqlCache.insert(key, build());
    return it.value();
}

// The filter's parameters are the only ones in the result. Callers put this condition first in
// their WHERE and append their own parameters after w.params, so that the question marks and the
// values keep the same order.
const CompiledCondition &WorkArea::where()
{
    checkCache();
    if (m_whereValid)
        return m_where;
    CompiledCondition &out = m_where;
    out = CompiledCondition();
    QStringList parts;
    if (!m_settings.showDeleted())
        parts << QStringLiteral("t.") + kDeletedColumn + QStringLiteral(" = 0");
    const TagDef *tag = currentTag();
    // The clause compares t.rowid, whereas a view is addressed by its _rid column, so a unique tag
    // does not thin out a view.
    if (tag && tag->unique && !m_def.isView())
        parts << uniqueClause(m_def, *tag);
    if (!m_filter.isEmpty()) {
        const CompiledCondition c = m_filter.compile(m_settings.equality(), m_charIndex);
        parts << c.sql;
        out.params = c.params;
    }
    out.sql = joinAnd(parts);
    m_whereValid = true;
    return out;
}

// Direction is the tag's own, flipped when reversed: a descending tag read in reverse comes out
// ascending. The record number closes the list in the same direction, which makes the order total,
// so records with equal keys have a fixed sequence that moves and positions can rely on.
QString WorkArea::orderBy(bool reversed) const
{
    const TagDef *tag = currentTag();
    QStringList cols;
    const bool desc = (tag && tag->descending) != reversed;
    const QString dir = desc ? QStringLiteral(" DESC") : QString();
    if (tag)
        for (const QString &f : tag->fields)
            cols << QStringLiteral("t.") + quoteIdent(f) + dir;
    cols << ridColumn() + dir;
    return cols.join(QStringLiteral(", "));
}

// Copies the row out of the statement, so the record outlives it. Texts stay UTF-8 in one shared
// buffer, each field holding offset and length: "ab" followed by "詩" gives offsets 0 and 2 with
// lengths 2 and 3. A type without a branch here, such as NULL, keeps only its type and is read as
// an invalid QVariant.
void WorkArea::loadFrom(Statement &st)
{
    m_recno = st.int64(0);
    m_marked = st.int64(1) != 0;
    const int n = int(m_def.fields.size());
    m_raw.resize(n);
    m_rowText.resize(0);
    for (int i = 0; i < n; ++i) {
        RawValue &r = m_raw[i];
        r.type = st.columnType(i + 2);
        if (r.type == SQLITE_INTEGER) {
            r.i = st.int64(i + 2);
        } else if (r.type == SQLITE_FLOAT) {
            r.d = st.real(i + 2);
        } else if (r.type == SQLITE_TEXT) {
            int bytes = 0;
            const char *p = st.rawText(i + 2, &bytes);
            r.offset = int(m_rowText.size());
            r.bytes = bytes;
            m_rowText.append(p, bytes);
        }
    }
    m_eof = false;
}

// Record number 0 together with m_eof stands for "no record". m_bof, m_found and m_error are left
// untouched, because their values depend on how the end was reached; the callers set them.
void WorkArea::setEnd()
{
    m_recno = 0;
    m_eof = true;
    m_marked = false;
    m_raw.clear();
    m_rowText.resize(0);
}

// Decodes a text on each call. After setEnd() the list of raw values is empty, so the range check
// also covers the end position.
QVariant WorkArea::rawValue(int field) const
{
    if (field < 0 || field >= m_raw.size())
        return QVariant();
    const RawValue &r = m_raw[field];
    switch (r.type) {
    case SQLITE_INTEGER:
        return r.i;
    case SQLITE_FLOAT:
        return r.d;
    case SQLITE_TEXT:
        return QString::fromUtf8(m_rowText.constData() + r.offset, r.bytes);
    default:
        return QVariant();
    }
}

// Binds a key value with the storage type it was read with, and a text as its own bytes without a
// detour through QString, so the comparison in moveRelative() meets exactly the stored value.
void WorkArea::bindRaw(Statement &st, int pos, int field) const
{
    if (field < 0 || field >= m_raw.size()) {
        st.bind(pos, QVariant());
        return;
    }
    const RawValue &r = m_raw[field];
    switch (r.type) {
    case SQLITE_INTEGER:
        st.bind(pos, r.i);
        break;
    case SQLITE_FLOAT:
        st.bind(pos, r.d);
        break;
    case SQLITE_TEXT:
        st.bindText(pos, m_rowText.constData() + r.offset, r.bytes);
        break;
    default:
        st.bind(pos, QVariant());
    }
}

// What value() shows for a field when there is no record. The type follows the field, so a caller
// can use the result without testing for the end first.
QVariant WorkArea::emptyValue(const FieldDef &f)
{
    switch (f.kind) {
    case FieldKind::Char:
    case FieldKind::Memo:
        return QString();
    case FieldKind::Number:
        return f.decimals > 0 ? QVariant(0.0) : QVariant(qint64(0));
    case FieldKind::Logical:
        return false;
    case FieldKind::DateTime:
        return QDateTime();
    }
    return QVariant();
}

// Brings a value into the form in which it is stored. seekImpl() passes its keys for fields that
// are not text through here too, so that a sought number or date is compared in the same form as
// the written one.
QVariant WorkArea::normalize(const FieldDef &f, const QVariant &v)
{
    switch (f.kind) {
    case FieldKind::Char: {
        QString s = v.isValid() ? v.toString() : QString();
        s = text::normalizeLineBreaks(s);
        return text::cutToWidth(text::rtrimBlanks(s), f.width);
    }
    case FieldKind::Memo:
        return text::normalizeLineBreaks(v.isValid() ? v.toString() : QString());
    case FieldKind::Number: {
        if (!v.isValid() || v.isNull())
            return emptyValue(f);
        if (f.decimals == 0) {
            // Integers are passed on as they are. Through a double they would lose digits beyond
            // 2^53; other values take that way and are rounded, halves away from zero, so 2.5
            // becomes 3 and -2.5 becomes -3.
            if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt ||
                v.typeId() == QMetaType::ULongLong)
                return v.toLongLong();
            return qint64(std::llround(v.toDouble()));
        }
        // Rounds to the decimals of the field: with 2 decimals, 3.14159 becomes 314.159, then 314,
        // then 3.14.
        const double scale = std::pow(10.0, f.decimals);
        return std::round(v.toDouble() * scale) / scale;
    }
    case FieldKind::Logical:
        return v.toBool() ? qint64(1) : qint64(0);
    case FieldKind::DateTime:
        // Dates are stored as text with the largest unit first, so they sort by time as plain
        // text. value() parses the same pattern, and the two must change together. An invalid or
        // empty date is stored as NULL.
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().isValid() ? QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                            : QVariant();
        return v.isValid() && !v.toString().isEmpty() ? QVariant(v.toString()) : QVariant();
    }
    return v;
}

// ---------------------------------------------------------------- condition

bool WorkArea::acceptedBySqlite(const Condition &c, QString *error)
{
    // The parser's bounds keep every condition within what SQLite takes;
    // should SQLite still refuse one, it is reported as a faulty condition,
    // never read as an empty result.
    const CompiledCondition w = c.compile(m_settings.equality(), m_charIndex);
    if (w.sql.isEmpty())
        return true;
    // The statement is only prepared and never stepped: that is enough for SQLite to refuse a
    // faulty text, and no record is read.
    Statement st = m_db.prepare(selectSql({.columns = QStringLiteral("1"), .where = w.sql}), nullptr, false);
    // A file that cannot be read (locked, damaged) is not the condition's
    // fault: the read that follows reports it.
    if (st.isValid() || st.lastError().primaryCode() != SQLITE_ERROR)
        return true;
    if (error)
        *error = QStringLiteral("查询条件有误：%1\n条件：%2").arg(st.error(), c.text());
    return false;
}

// Parsing and the trial run come before the assignment, so a refused text leaves the old filter in
// force. The record pointer does not move; it may rest on a record the new filter excludes until
// the next move.
bool WorkArea::setFilter(const QString &conditionText, QString *error)
{
    auto c = Condition::parse(conditionText, m_def, error);
    if (!c || !acceptedBySqlite(*c, error))
        return false;
    m_filter = *c;
    ++m_localGeneration;
    return true;
}

void WorkArea::clearFilter()
{
    // Returning early keeps the counter still, and with it the cached texts, when there is nothing
    // to clear.
    if (m_filter.isEmpty())
        return;
    m_filter = Condition();
    ++m_localGeneration;
}

// An empty name means record order. An unknown tag answers false and keeps the present order. As
// with the filter, the current record stays, and the next step goes on from its place in the new
// order.
bool WorkArea::setOrder(const QString &tag)
{
    if (tag.isEmpty()) {
        if (!m_order.isEmpty()) {
            m_order.clear();
            ++m_localGeneration;
        }
        return true;
    }
    const TagDef *t = m_def.tag(tag);
    if (!t)
        return false;
    if (m_order == t->name)
        return true;
    m_order = t->name;
    ++m_localGeneration;
    return true;
}

// ----------------------------------------------------------------- movement

std::optional<CompiledCondition> WorkArea::indexOrderedRead(const QString &columns, bool reversed, const QString &limit)
{
    // A containment search in record order is read from the character
    // index itself, in its rowid order, with the limit: the first rows come
    // at once instead of after the whole match set has been built.
    if (!m_charIndex || m_filter.isEmpty() || currentTag() || m_def.isView())
        return std::nullopt;
    // An empty query means that this filter cannot be answered by the character index, and the
    // caller falls back to the plain condition.
    const QString q = cachedSql(QStringLiteral("indexquery"), [&] { return m_filter.charIndexQuery(); });
    if (q.isEmpty())
        return std::nullopt;
    QString where = QStringLiteral("ci.poem_ci MATCH ?");
    if (!m_settings.showDeleted())
        where += QStringLiteral(" AND t.") + kDeletedColumn + QStringLiteral(" = 0");
    const QString dir = reversed ? QStringLiteral(" DESC") : QString();
    // The limit is SQL text and may hold markers of its own: rows() passes "? OFFSET ?" and binds
    // limit and offset after the query, which is the first parameter. These parameters replace
    // those of where(); they are not added to them.
    return CompiledCondition{
        .sql = QStringLiteral("SELECT %1 FROM main.poem_ci AS ci JOIN %2 AS t ON t.rowid = ci.rowid WHERE %3 "
                              "ORDER BY ci.rowid%4 LIMIT %5")
                   .arg(columns.isEmpty() ? selectList() : columns, m_def.sqlName(), where, dir, limit),
        .params = {q}};
}

// Gives the record numbers of a pure containment search in record order, or null when the caller
// has to go by SQL: another kind of filter, a tag, a view, a failed read, or no current list while
// `build` is false. A failure here is not raised, since the SQL path that follows can still
// answer.
const std::vector<qint64> *WorkArea::indexMatch(bool build)
{
    if (!m_charIndex || m_filter.isEmpty() || currentTag() || m_def.isView())
        return nullptr;
    // This call also runs checkCache(), which drops the match after a change of filter or
    // settings. It must come before m_match.valid is tested, because the two stamps below notice
    // only changes in the data.
    const QString &q = cachedSql(QStringLiteral("indexquery"), [&] { return m_filter.charIndexQuery(); });
    if (q.isEmpty())
        return nullptr;
    // The change counter covers writes through this connection, data_version covers commits by
    // others; neither sees both. They are taken before the match is read, so a commit that arrives
    // during the reading makes the next comparison differ and the list is read again.
    const qint64 changes = sqlite3_total_changes64(m_db.handle());
    Statement version = m_db.prepare(QStringLiteral("PRAGMA main.data_version"));
    bool found = false;
    if (version.readRow(found).failed() || !found)
        return nullptr;
    const qint64 dataVersion = version.int64(0);
    if (m_match.valid && m_match.changes == changes && m_match.dataVersion == dataVersion)
        return &m_match.recnos;
    if (!build)
        return nullptr;
    // Stays false until the list is complete, so a read that breaks off halfway cannot leave a
    // partial list in use.
    m_match.valid = false;
    std::vector<qint64> &ids = m_match.recnos;
    // The moves take front() and back() and search by halves, so the numbers must stand in
    // ascending order. The removal below keeps that order.
    ids.clear();
    Statement st = m_db.prepare(QStringLiteral("SELECT rowid FROM main.poem_ci WHERE poem_ci MATCH ?"));
    st.bind(1, q);
    if (st.forEachRow([&] { ids.push_back(st.int64(0)); }).failed())
        return nullptr;
    if (!m_settings.showDeleted()) {
        // The marked records, through their own index, leave the match
        // (sorted here: an ORDER BY would turn the look-up into a scan).
        Statement marked =
            m_db.prepare(QStringLiteral("SELECT rowid FROM main.poem WHERE %1 <> 0").arg(kDeletedColumn));
        std::vector<qint64> gone;
        if (marked.forEachRow([&] { gone.push_back(marked.int64(0)); }).failed())
            return nullptr;
        std::sort(gone.begin(), gone.end());
        // With matches 3, 5, 8, 9 and marked records 5 and 9, the list becomes 3, 8.
        if (!gone.empty())
            ids.erase(std::remove_if(ids.begin(), ids.end(),
                                     [&](qint64 id) { return std::binary_search(gone.begin(), gone.end(), id); }),
                      ids.end());
    }
    m_match.changes = changes;
    m_match.dataVersion = dataVersion;
    m_match.valid = true;
    return &m_match.recnos;
}

// Decides whether a jump, a count or a first block builds the whole match list. When this is false
// they still use a list that is already up to date, and otherwise take the direct reads.
bool WorkArea::matchPays() { return !m_filter.charIndexTermsAreSingle(); }

// Reads by number alone, without testing the filter, since its numbers come from the match. It
// leaves m_bof and the end position to the caller.
bool WorkArea::loadRecno(qint64 recno)
{
    Statement st = m_db.prepare(
        cachedSql(QStringLiteral("goto"), [&] { return selectSql({.where = ridColumn() + QStringLiteral(" = ?")}); }));
    st.bind(1, recno);
    return readRecord(st);
}

void WorkArea::goFirst() { goToEnd(false); }

void WorkArea::goLast() { goToEnd(true); }

void WorkArea::goToEnd(bool last)
{
    m_error = DbError();
    if (const auto *m = indexMatch(matchPays())) {
        // An empty match and a record that cannot be read end alike: m_bof and m_eof are both set,
        // which is also how an empty table looks in the branch below.
        m_bof = m->empty() || !loadRecno(last ? m->back() : m->front());
        if (m_bof)
            setEnd();
        return;
    }
    const CompiledCondition w = where();
    const auto indexed = indexOrderedRead(QString(), last, QStringLiteral("1"));
    // Only the plain form goes through the cache, under one key for each direction. The reversed
    // order with LIMIT 1 turns "last" into the first row read.
    Statement st =
        m_db.prepare(indexed ? indexed->sql : cachedSql(last ? QStringLiteral("last") : QStringLiteral("first"), [&] {
            return selectSql({.where = w.sql, .orderBy = orderBy(last), .limit = QStringLiteral("1")});
        }));
    st.bindAll(indexed ? indexed->params : w.params);
    if (readRecord(st)) {
        m_bof = false;
    } else {
        setEnd();
        m_bof = true;
    }
}

bool WorkArea::moveRelative(bool forward)
{
    // Steps through a containment search go along its match, read once.
    if (const auto *m = indexMatch(true)) {
        // The current record need not be in the list. With 3, 8, 12 and the pointer on 8, forward
        // gives 12 and backward 3; if 8 has since left the list, the same searches still give 12
        // and 3.
        if (forward) {
            const auto it = std::upper_bound(m->begin(), m->end(), m_recno);
            return it != m->end() && loadRecno(*it);
        }
        const auto it = std::lower_bound(m->begin(), m->end(), m_recno);
        return it != m->begin() && loadRecno(*(it - 1));
    }
    const TagDef *tag = currentTag();
    const CompiledCondition &w = where();
    const QString &sql = cachedSql(forward ? QStringLiteral("next") : QStringLiteral("prior"), [&] {
        const bool desc = tag && tag->descending;
        // Going forward under an ascending tag, or backward under a descending one, looks for
        // larger keys; the other two cases look for smaller ones. The whole key is compared as one
        // row value ending in the record number, so records with equal tag fields are passed one
        // by one, none skipped or repeated.
        const QString cmp = (forward != desc) ? QStringLiteral(">") : QStringLiteral("<");
        QStringList keyCols;
        if (tag)
            for (const QString &f : tag->fields)
                keyCols << QStringLiteral("t.") + quoteIdent(f);
        keyCols << ridColumn();
        const QString after = QStringLiteral("(%1) %2 (%3)")
                                  .arg(keyCols.join(QStringLiteral(", ")), cmp,
                                       QStringList(keyCols.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        // Going back, the order is reversed too, so that LIMIT 1 picks the nearest record before
        // the current one and not the first of the table.
        return selectSql(
            {.where = joinAnd({w.sql, after}), .orderBy = orderBy(!forward), .limit = QStringLiteral("1")});
    });
    Statement st = m_db.prepare(sql);
    st.bindAll(w.params);
    // The values follow the text: those of the filter, then the tag fields in their order, then
    // the record number.
    int pos = int(w.params.size());
    if (tag)
        for (const QString &f : tag->fields)
            bindRaw(st, ++pos, m_def.fieldIndex(f));
    st.bind(++pos, m_recno);
    return readRecord(st);
}

// The end of the records and a failed read both lead to the end position; only m_error tells them
// apart. A loop that runs until the end should therefore ask for the error afterwards.
void WorkArea::next()
{
    m_error = DbError();
    if (m_eof)
        return;
    if (!moveRelative(true))
        setEnd();
    m_bof = false;
}

// From the end position this goes to the last record. On the first record it stays there and sets
// m_bof, so a backward loop has to test m_bof and not m_eof.
void WorkArea::prior()
{
    m_error = DbError();
    if (m_eof) {
        goLast();
        return;
    }
    if (moveRelative(false)) {
        m_bof = false;
    } else if (failed()) {
        // After a failed read the old record is given up, so that it is not mistaken for the first
        // one.
        setEnd();
        m_bof = false;
    } else {
        m_bof = true;  // stays on the first record
    }
}

// Reads the record whether or not filter, marks or a unique tag would hide it. next() and prior()
// then go on from its key, and for that the record need not belong to the visible set.
bool WorkArea::goTo(qint64 recno)
{
    m_error = DbError();
    Statement st = m_db.prepare(
        cachedSql(QStringLiteral("goto"), [&] { return selectSql({.where = ridColumn() + QStringLiteral(" = ?")}); }));
    st.bind(1, recno);
    m_bof = false;
    if (readRecord(st))
        return true;
    setEnd();
    return false;
}

void WorkArea::goEnd()
{
    m_error = DbError();
    setEnd();
    m_bof = false;
}

// Undoes a move with a number saved beforehand. The end position has the number 0, so a saved end
// leads back to the end.
void WorkArea::returnTo(qint64 recno)
{
    if (recno <= 0)
        goEnd();
    else
        (void)goTo(recno);  // gone or refused: goTo leaves the end position (and the error)
}

void WorkArea::refresh()
{
    m_error = DbError();
    if (m_eof || m_recno == 0)
        return;
    // goTo() clears m_bof, but reading the same record again must not change where the pointer
    // stands.
    const bool bof = m_bof;
    if (!goTo(m_recno))
        return;
    m_bof = bof;
}

// --------------------------------------------------------------------- seek

bool WorkArea::seekImpl(const QVariantList &keys, const QString &tagName, bool exact)
{
    m_error = DbError();
    const TagDef *tag = tagName.isEmpty() ? currentTag() : m_def.tag(tagName);
    // No usable tag, no keys or more keys than the tag has fields: this counts as not found and
    // goes to the end, without raising an error. Fewer keys than fields are allowed and match on
    // the leading fields.
    if (!tag || keys.isEmpty() || keys.size() > tag->fields.size()) {
        if (!tagName.isEmpty() && !tag)
            qWarning("table %s has no tag %s", qPrintable(m_def.name), qPrintable(tagName));
        setEnd();
        m_bof = false;
        m_found = false;
        return false;
    }
    const CompiledCondition &w = where();
    const bool prefix = !exact && m_settings.equality() == TextEquality::Prefix;
    // The shape of the look-up decides its SQL text: the tag, the number of
    // keys, and whether the last one is a prefix (an empty prefix matches all).
    QVariantList params = w.params;
    // A look-up with two keys on a tag X gets the key "seek:X:2", with ":prefix" or ":any" added
    // where it applies. Look-ups that differ only in their values thus share one text.
    QString shape = QStringLiteral("seek:") + tag->name + QLatin1Char(':') + QString::number(keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        const FieldDef *f = m_def.field(tag->fields[i]);
        if (f->isText()) {
            const QString v = text::rtrimBlanks(keys[i].toString());
            if (prefix && i == keys.size() - 1) {
                if (v.isEmpty()) {
                    // An empty prefix adds neither a condition nor a value. The builder below
                    // leaves out the same condition by this suffix, and both sides have to agree
                    // or the values bind to the wrong markers.
                    shape += QStringLiteral(":any");
                    continue;
                }
                shape += QStringLiteral(":prefix");
                // Four values for the four markers of the prefix condition. The range narrows the
                // read by the order of the column, and substr() then requires the exact beginning;
                // for "李" that is the first 1 character. The length must count characters as
                // substr() does, not UTF-16 units.
                params << v << (v + kMaxChar) << qint64(text::length(v)) << v;
            } else {
                params << v;
            }
        } else {
            params << normalize(*f, keys[i]);
        }
    }
    const QString &sql = cachedSql(shape, [&] {
        QStringList parts{w.sql};
        // The condition from where() already holds this clause when the current tag is unique, so
        // it is added only when the seek uses a different tag.
        if (tag->unique && (currentTag() != tag) && !m_def.isView())
            parts << uniqueClause(m_def, *tag);
        for (int i = 0; i < keys.size(); ++i) {
            const FieldDef *f = m_def.field(tag->fields[i]);
            const QString col = QStringLiteral("t.") + quoteIdent(f->name);
            if (f->isText() && prefix && i == keys.size() - 1) {
                if (shape.endsWith(QLatin1String(":any")))
                    continue;
                parts << QStringLiteral("%1 >= ? AND %1 <= ? AND substr(%1, 1, ?) = ?").arg(col);
            } else {
                parts << QStringLiteral("%1 = ?").arg(col);
            }
        }
        QStringList ord;
        // The order is that of the tag sought in, so the first of several hits is taken by that
        // tag. Later moves follow the current order again, which may be another one.
        const QString dir = tag->descending ? QStringLiteral(" DESC") : QString();
        for (const QString &f : tag->fields)
            ord << QStringLiteral("t.") + quoteIdent(f) + dir;
        ord << ridColumn() + dir;
        return selectSql(
            {.where = joinAnd(parts), .orderBy = ord.join(QStringLiteral(", ")), .limit = QStringLiteral("1")});
    });
    Statement st = m_db.prepare(sql);
    st.bindAll(params);
    return readFound(st);
}

// Shared end of seek and locate: the record is either found and current, or the pointer is at the
// end. m_found is false after a failure too.
bool WorkArea::readFound(Statement &st)
{
    m_bof = false;
    m_found = readRecord(st);
    if (!m_found)
        setEnd();
    return m_found;
}

bool WorkArea::seek(const QVariantList &keys, const QString &tag) { return seekImpl(keys, tag, false); }

bool WorkArea::seekExact(const QVariantList &keys, const QString &tag) { return seekImpl(keys, tag, true); }

// ------------------------------------------------------------------- locate

bool WorkArea::locateFrom(bool fromStart)
{
    CompiledCondition w = where();
    const CompiledCondition c = m_locate.compile(m_settings.equality(), m_charIndex);
    QStringList parts{w.sql};
    QVariantList params = w.params;
    if (!c.sql.isEmpty()) {
        parts << c.sql;
        params += c.params;
    }
    if (!fromStart) {
        // To continue, only records strictly after the current one in the current order are
        // wanted, so the record found last does not come up again. The key values join the list
        // after those of the filter and the search, as their markers do in the text.
        const TagDef *tag = currentTag();
        const bool desc = tag && tag->descending;
        QStringList keyCols;
        if (tag)
            for (const QString &f : tag->fields) {
                keyCols << QStringLiteral("t.") + quoteIdent(f);
                const int i = m_def.fieldIndex(f);
                params << rawValue(i);
            }
        keyCols << ridColumn();
        params << m_recno;
        parts << QStringLiteral("(%1) %2 (%3)")
                     .arg(keyCols.join(QStringLiteral(", ")), desc ? QStringLiteral("<") : QStringLiteral(">"),
                          QStringList(keyCols.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    }
    // This text is built anew each time: a new search condition does not move the counters, so a
    // cached text could belong to an earlier search.
    Statement st =
        m_db.prepare(selectSql({.where = joinAnd(parts), .orderBy = orderBy(), .limit = QStringLiteral("1")}));
    st.bindAll(params);
    return readFound(st);
}

// Searches from the first record on, wherever the pointer stands. The condition is kept for
// continueLocate(); a refused one leaves the earlier condition and the pointer as they are.
bool WorkArea::locate(const QString &conditionText, QString *error)
{
    m_error = DbError();
    auto c = Condition::parse(conditionText, m_def, error);
    if (!c || !acceptedBySqlite(*c, error))
        return false;
    m_locate = *c;
    return locateFrom(true);
}

bool WorkArea::continueLocate()
{
    m_error = DbError();
    if (m_eof) {
        m_found = false;
        return false;
    }
    return locateFrom(false);
}

// ------------------------------------------------------------------- counts

qint64 WorkArea::count()
{
    m_error = DbError();
    // No condition: the whole table less its marked records, both counted
    // without reading the records (count(*) of the table walks its smallest
    // index; the marked records have an index of their own on poem).
    if (m_filter.isEmpty() && !m_def.isView() && !(currentTag() && currentTag()->unique)) {
        const auto all = readNumber(QStringLiteral("SELECT count(*) FROM %1").arg(m_def.sqlName()));
        if (!all || m_settings.showDeleted())
            return all.value_or(0);
        const auto marked =
            readNumber(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 <> 0").arg(m_def.sqlName(), kDeletedColumn));
        // For 1000 records of which 12 are marked this gives 988. If either count fails the answer
        // is 0 with m_error set.
        return marked ? *all - *marked : 0;
    }
    // A pure containment search is counted in the character index, less the
    // marked records it also holds.  Those are few and have an index of
    // their own (poem_marked), so they are tested with the plain condition
    // instead of a second match; none marked (the usual case) costs one
    // look into that index.
    if (const auto *m = indexMatch(matchPays()))
        return qint64(m->size());
    // A tag that is not unique is allowed here, unlike in indexMatch(), because the order has no
    // bearing on a number. A unique tag hides records the index still counts.
    if (m_charIndex && !m_filter.isEmpty() && !(currentTag() && currentTag()->unique)) {
        const QString q = cachedSql(QStringLiteral("indexquery"), [&] { return m_filter.charIndexQuery(); });
        if (!q.isEmpty()) {
            const auto all = readNumber(QStringLiteral("SELECT count(*) FROM main.poem_ci WHERE poem_ci MATCH ?"), {q});
            if (!all || m_settings.showDeleted())
                return all.value_or(0);
            const auto marked =
                readNumber(QStringLiteral("SELECT count(*) FROM main.poem WHERE %1 <> 0").arg(kDeletedColumn));
            if (!marked)
                return 0;
            if (*marked == 0)
                return *all;
            if (*marked <= kFewMarked) {
                // Compiled with false in place of m_charIndex, so the marked records are tested by
                // the plain condition. With 120 matches in the index, 30 marked records and 4 of
                // those matching, the result is 116.
                const CompiledCondition scan = m_filter.compile(m_settings.equality(), false);
                const auto markedMatching =
                    readNumber(selectSql({.columns = QStringLiteral("count(*)"),
                                          .where = QStringLiteral("t.%1 <> 0 AND %2").arg(kDeletedColumn, scan.sql)}),
                               scan.params);
                return markedMatching ? *all - *markedMatching : 0;
            }
        }
    }
    const CompiledCondition w = where();
    return readNumber(selectSql({.columns = QStringLiteral("count(*)"), .where = w.sql}), w.params).value_or(0);
}

qint64 WorkArea::countAll()
{
    m_error = DbError();
    // Without a WHERE clause SQLite counts the smallest index instead of
    // reading every record.
    if (!m_def.isView())
        return readNumber(QStringLiteral("SELECT count(*) FROM %1").arg(m_def.sqlName())).value_or(0);
    return readNumber(selectSql({.columns = QStringLiteral("count(*)")})).value_or(0);
}

// ------------------------------------------------------------------- fields

QVariant WorkArea::value(const QString &field) const
{
    const int i = m_def.fieldIndex(field);
    if (i < 0) {
        qWarning("table %s has no field %s", qPrintable(m_def.name), qPrintable(field));
        return QVariant();
    }
    const FieldDef &f = m_def.fields[i];
    if (m_eof || i >= m_raw.size())
        return emptyValue(f);
    const QVariant v = rawValue(i);
    // Turns the stored form back into the field's type. NULL becomes false, 0, an invalid date or
    // an empty text, the same values the end position shows.
    switch (f.kind) {
    case FieldKind::Logical:
        return v.toLongLong() != 0;
    case FieldKind::Number:
        return f.decimals > 0 ? QVariant(v.toDouble()) : QVariant(v.toLongLong());
    case FieldKind::DateTime:
        return QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return v.isNull() ? QString() : v.toString();
    }
}

// ------------------------------------------------------------------ writing

bool WorkArea::replace(const QVariantMap &values, QString *error)
{
    m_error = DbError();
    if (m_eof || m_recno == 0) {
        if (error)
            *error = QStringLiteral("没有当前记录，无法修改");
        return false;
    }
    if (m_def.isView()) {
        if (error)
            *error = QStringLiteral("“%1”是视图，不能直接修改").arg(m_def.name);
        return false;
    }
    QStringList sets;
    QVariantList params;
    // Each name is checked before anything is written, so one unknown field makes the whole call
    // fail and the record stays unchanged.
    for (auto it = values.begin(); it != values.end(); ++it) {
        const FieldDef *f = m_def.field(it.key());
        if (!f) {
            if (error)
                *error = QStringLiteral("表“%1”中没有字段“%2”").arg(m_def.name, it.key());
            return false;
        }
        sets << quoteIdent(f->name) + QStringLiteral(" = ?");
        params << normalize(*f, it.value());
    }
    if (sets.isEmpty())
        return true;
    params << m_recno;
    if (!m_db.run(
            QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(m_def.sqlName(), sets.join(QStringLiteral(", "))),
            params)) {
        raise(m_db.lastError());
        if (error)
            *error = QStringLiteral("保存失败：%1").arg(m_error.userMessage());
        return false;
    }
    // Reads the record back because normalize() may have shortened or rounded what was passed. It
    // stays current even if it no longer meets the filter, and a changed tag field moves the
    // starting point of the next step.
    refresh();
    return !failed();
}

qint64 WorkArea::append(const QVariantMap &values, QString *error)
{
    m_error = DbError();
    if (m_def.isView()) {
        if (error)
            *error = QStringLiteral("“%1”是视图，不能追加记录").arg(m_def.name);
        return 0;
    }
    QStringList cols;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const FieldDef *f = m_def.field(it.key());
        if (!f) {
            if (error)
                *error = QStringLiteral("表“%1”中没有字段“%2”").arg(m_def.name, it.key());
            return 0;
        }
        if (f->autoNumber)
            continue;  // automatic numbers are never written
        cols << quoteIdent(f->name);
        params << normalize(*f, it.value());
    }
    const auto fail = [&] {
        raise(m_db.lastError());
        if (error)
            *error = QStringLiteral("追加记录失败：%1").arg(m_error.userMessage());
        return qint64(0);
    };
    Transaction tx(m_db);
    const QString autoField = m_def.autoNumberField();
    if (!autoField.isEmpty()) {
        // The next automatic number is one above the highest found: 42 after 41, and 1 in an empty
        // table, where max() gives NULL.
        const auto n =
            readNumber(selectSql({.columns = QStringLiteral("coalesce(max(t.%1), 0) + 1").arg(quoteIdent(autoField))}));
        if (!n)
            return fail();
        cols << quoteIdent(autoField);
        params << *n;
    }
    // SQLite takes no empty column list, so a record without any given value needs the DEFAULT
    // VALUES form.
    QString sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_def.sqlName())
                                 : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(m_def.sqlName(), cols.join(QStringLiteral(", ")),
                                            QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    if (!m_db.run(sql, params))
        return fail();
    const qint64 recno = m_db.lastInsertRowId();
    if (!tx.commit())
        return fail();
    // The read goes by number, so the new record becomes current even when the filter would hide
    // it.
    if (!goTo(recno) && failed()) {
        // Stored, but it could not be read back: the caller still learns
        // its number, and failed() says why the pointer is at the end.
        if (error)
            *error = errorMessage();
    }
    return recno;
}

// A mark is a flag in the record; no row is removed. For a view the flag is written to its base
// table, with the current record number used as that table's rowid.
bool WorkArea::setMark(bool on)
{
    m_error = DbError();
    if (m_eof || m_recno == 0)
        return false;
    // On the favourites view the mark belongs to the favourite itself.
    const QString table = m_def.isView() ? schema::find(m_def.viewBase)->sqlName() : m_def.sqlName();
    if (!m_db.run(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(table, kDeletedColumn),
                  {qint64(on ? 1 : 0), m_recno})) {
        raise(m_db.lastError());
        return false;
    }
    // The record stays current although marked records may be hidden; the next move leaves it
    // behind. The write also moves the change counter, so a cached index match is read again.
    m_marked = on;
    return true;
}

bool WorkArea::mark() { return setMark(true); }

bool WorkArea::unmark() { return setMark(false); }

// -------------------------------------------------------------------- grids

QList<WorkArea::Row> WorkArea::rows(qint64 offset, int limit, const QStringList &fields)
{
    m_error = DbError();
    QList<Row> out;
    QStringList cols{ridColumn(), QStringLiteral("t.") + kDeletedColumn};
    for (const QString &f : fields) {
        const FieldDef *fd = m_def.field(f);
        // An unknown field is read as NULL and not left out, so that value i of a row still
        // belongs to fields[i].
        cols << (fd ? QStringLiteral("t.") + quoteIdent(fd->name) : QStringLiteral("NULL"));
    }
    const auto fill = [&](Statement &st) {
        Row r;
        r.recno = st.int64(0);
        r.marked = st.int64(1) != 0;
        for (int i = 0; i < fields.size(); ++i)
            r.values << st.value(i + 2);
        out << r;
    };
    // A block past the first reads the match too: the index would walk
    // every match before it to reach its offset.
    if (const auto *m = indexMatch(matchPays() || offset > 0)) {
        // The block's record numbers go in as one bound list: one statement
        // reads them in order.
        QByteArray ids("[");
        // The block is cut at both ends: offset 50 and limit 25 over 60 matches take places 50 to
        // 59. An offset past the end gives "[]" and so no rows.
        for (qint64 i = std::max<qint64>(offset, 0); i < std::min<qint64>(offset + limit, qint64(m->size())); ++i) {
            if (ids.size() > 1)
                ids += ',';
            ids += QByteArray::number((*m)[size_t(i)]);
        }
        ids += ']';
        // IN does not keep the order of the list, so the rows are sorted by record number, which
        // is also the order of the match.
        Statement st =
            m_db.prepare(selectSql({.columns = cols.join(QStringLiteral(", ")),
                                    .where = ridColumn() + QStringLiteral(" IN (SELECT value FROM json_each(?))"),
                                    .orderBy = ridColumn()}));
        st.bind(1, QString::fromLatin1(ids));
        if (const auto read = st.forEachRow([&] { fill(st); }); read.failed()) {
            raise(read.error());
            return {};
        }
        return out;
    }
    const CompiledCondition w = where();
    const auto indexed = indexOrderedRead(cols.join(QStringLiteral(", ")), false, QStringLiteral("? OFFSET ?"));
    Statement st = m_db.prepare(indexed ? indexed->sql
                                        : selectSql({.columns = cols.join(QStringLiteral(", ")),
                                                     .where = w.sql,
                                                     .orderBy = orderBy(),
                                                     .limit = QStringLiteral("? OFFSET ?")}));
    st.bindAll((indexed ? indexed->params : w.params) + QVariantList{qint64(limit), offset});
    if (const auto read = st.forEachRow([&] { fill(st); }); read.failed()) {
        raise(read.error());
        return {};  // a part of the rows would pass for the whole
    }
    return out;
}

// Hands the rows over one at a time without moving the current record: number and mark in columns
// 0 and 1, the fields from 2 on. A negative limit means no limit. On false, some rows may already
// have been handed over, so the caller must not take them for the whole.
bool WorkArea::forEachRow(const QStringList &fields, qint64 limit, const std::function<bool(const Statement &)> &row)
{
    m_error = DbError();
    QStringList cols{ridColumn(), QStringLiteral("t.") + kDeletedColumn};
    for (const QString &f : fields) {
        const FieldDef *fd = m_def.field(f);
        cols << (fd ? QStringLiteral("t.") + quoteIdent(fd->name) : QStringLiteral("NULL"));
    }
    const CompiledCondition w = where();
    Statement st = m_db.prepare(selectSql({.columns = cols.join(QStringLiteral(", ")),
                                           .where = w.sql,
                                           .orderBy = orderBy(),
                                           .limit = limit >= 0 ? QStringLiteral("?") : QString()}),
                                nullptr, false);
    st.bindAll(limit >= 0 ? w.params + QVariantList{limit} : w.params);
    const ReadResult read = st.forEachRow([&] { return row(st); });
    if (read.failed()) {
        raise(read.error());
        return false;
    }
    return true;
}

// Answers a place counted from 0 that fits the offsets of rows(), or -1 when the record is not in
// the visible set or a read fails.
qint64 WorkArea::positionOf(qint64 recno)
{
    m_error = DbError();
    if (const auto *m = indexMatch(true)) {
        const auto it = std::lower_bound(m->begin(), m->end(), recno);
        // In 3, 8, 12 the record 8 has place 1. For 9 the search stops at 12, which is not 9, so
        // the answer is -1.
        return it != m->end() && *it == recno ? qint64(it - m->begin()) : -1;
    }
    const CompiledCondition w = where();
    // Membership is asked first: the count below would also give a number for a record that the
    // filter or the marks hide.
    const auto in = readNumber(selectSql({.columns = QStringLiteral("count(*)"),
                                          .where = joinAnd({w.sql, ridColumn() + QStringLiteral(" = ?")})}),
                               w.params + QVariantList{recno});
    if (!in || *in == 0)
        return -1;
    const TagDef *tag = currentTag();
    const bool desc = tag && tag->descending;
    QStringList keyCols, subCols;
    if (tag)
        for (const QString &f : tag->fields) {
            keyCols << QStringLiteral("t.") + quoteIdent(f);
            subCols << QStringLiteral("u.") + quoteIdent(f);
        }
    keyCols << ridColumn();
    subCols << (m_def.isView() ? QStringLiteral("u._rid") : QStringLiteral("u.rowid"));
    // The inner query fetches the whole key of the record as one row value, so a single parameter
    // is enough. The comparison is turned round for a descending tag and ends in the record
    // number, as orderBy() does; otherwise records with equal keys would get places that differ
    // from their rows.
    const QString before =
        QStringLiteral("(%1) %2 (SELECT %3 FROM %4 AS u WHERE %5 = ?)")
            .arg(keyCols.join(QStringLiteral(", ")), desc ? QStringLiteral(">") : QStringLiteral("<"),
                 subCols.join(QStringLiteral(", ")), m_def.sqlName(), subCols.last());
    return readNumber(selectSql({.columns = QStringLiteral("count(*)"), .where = joinAnd({w.sql, before})}),
                      w.params + QVariantList{recno})
        .value_or(-1);
}

}  // namespace qinvera::store
