#include "catalogue/editrules.h"

#include "store/condition.h"
#include "store/schema.h"
#include "store/text.h"
#include "store/workarea.h"

namespace qinvera::catalogue {

namespace text = store::text;

bool differs(const QString &box, const QString &stored, Compare rule)
{
    switch (rule) {
    case Compare::Exact:
        return text::normalizeLineBreaks(box) != text::normalizeLineBreaks(stored);
    case Compare::TrailingBlanks:
        return text::rtrimBlanks(text::normalizeLineBreaks(box)) !=
               text::rtrimBlanks(text::normalizeLineBreaks(stored));
    case Compare::BothEnds:
        return text::trimBlanks(text::normalizeLineBreaks(box)) != text::trimBlanks(text::normalizeLineBreaks(stored));
    }
    return true;
}

bool beginsWithLatinLetter(const QString &s)
{
    if (s.isEmpty())
        return false;
    const QChar c = s.front();
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

const QStringList &entryEras()
{
    static const QStringList eras =
        QStringLiteral("先秦,秦,汉,魏晋,南北,隋,唐,宋,南宋,北宋,辽,金,元,明,清,近代,现代,当代").split(QLatin1Char(','));
    return eras;
}

const QStringList &batchEras()
{
    static const QStringList eras =
        QStringLiteral("先秦,秦,汉,魏晋,南北,唐,宋,南宋,北宋,元,明,清,近代,当代").split(QLatin1Char(','));
    return eras;
}

QStringList fieldValues(store::Store &store, const QString &table, const QString &field)
{
    QStringList out;
    const store::TableDef *def = store::schema::find(table);
    if (!def || !def->field(field))
        return out;
    store::Statement st = store.db().prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 0 ORDER BY rowid")
            .arg(store::quoteIdent(field), def->sqlName(), store::quoteIdent(store::kDeletedColumn)));
    // Choices only: a list that cannot be read offers none rather than part.
    if (st.forEachRow([&] { out << st.text(0); }).failed())
        return {};
    return out;
}

QList<qint64> recordsWhere(store::Store &store, const QString &table, const QStringList &fieldsAndValues)
{
    QList<qint64> out;
    const store::TableDef *def = store::schema::find(table);
    if (!def)
        return out;
    // The condition compiler owns the run-wide equality; the value goes in
    // as a literal of the condition and leaves it as a bound parameter.
    QStringList terms;
    for (int i = 0; i + 1 < fieldsAndValues.size(); i += 2)
        terms << fieldsAndValues[i] + QStringLiteral("=") + store::conditionLiteral(fieldsAndValues[i + 1]);
    const auto cond = store::Condition::parse(terms.join(QStringLiteral(" .and. ")), *def);
    if (!cond)
        return out;
    const store::CompiledCondition c = cond->compile(store.settings().equality());
    QString sql = QStringLiteral("SELECT t.rowid FROM %1 AS t WHERE (%2)").arg(def->sqlName(), c.sql);
    if (!store.settings().showDeleted())
        sql += QStringLiteral(" AND t.%1 = 0").arg(store::quoteIdent(store::kDeletedColumn));
    sql += QStringLiteral(" ORDER BY t.rowid");
    store::Statement st = store.db().prepare(sql, nullptr, false);
    st.bindAll(c.params);
    if (st.forEachRow([&] { out << st.int64(0); }).failed())
        return {};
    return out;
}

bool toggleDeletionMark(store::WorkArea &area, qint64 recno)
{
    const qint64 back = area.eof() ? 0 : area.recno();
    bool ok = area.goTo(recno) && (area.isMarked() ? area.unmark() : area.mark());
    area.returnTo(back);
    return ok;
}

AreaPlace AreaPlace::of(store::WorkArea &area) { return {area.filter(), area.order(), area.eof() ? 0 : area.recno()}; }

void AreaPlace::restore(store::WorkArea &area) const
{
    (void)area.setFilter(filter);
    (void)area.setOrder(order);
    if (recno > 0)
        (void)area.goTo(recno);
}

}  // namespace qinvera::catalogue
