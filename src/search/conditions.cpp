/*
 * Keeps condition texts in one table, each found again by its description. All methods share that
 * table's work area and clear its filter before they read or seek, so a filter set there by other
 * code does not survive a call. A seek makes the record current, and the read or mark that follows
 * acts on that record.
 */
#include "search/conditions.h"
#include "store/fields.h"

#include "store/store.h"
#include "store/text.h"

namespace qinvera::search {

namespace {
const QString kTable = QStringLiteral("poemtj");
const QString kDesc = store::fields::description;
const QString kCond = store::fields::condition;
}  // namespace

QStringList SavedConditions::descriptions()
{
    store::WorkArea &a = m_store.area(kTable);
    a.clearFilter();
    a.clearOrder();
    QStringList out;
    for (const auto &r : a.rows(0, 1 << 30, {kDesc}))
        out << r.values.value(0).toString();
    return out;
}

std::optional<QString> SavedConditions::conditionOf(const QString &description)
{
    store::WorkArea &a = m_store.area(kTable);
    a.clearFilter();
    if (!a.seek(store::text::rtrimBlanks(description), QStringLiteral("sm")))
        return std::nullopt;
    return a.text(kCond);
}

SavedConditions::SaveResult SavedConditions::save(const QString &description, const QString &condition, QString *error)
{
    if (exists(description))
        return SaveResult::Exists;
    store::WorkArea &a = m_store.area(kTable);
    // append answers 0 when no record was added; *error is passed on to it and stays untouched
    // when the description already exists.
    if (a.append({{kDesc, store::text::trimBlanks(description)}, {kCond, condition}}, error) == 0)
        return SaveResult::Failed;
    return SaveResult::Saved;
}

bool SavedConditions::remove(const QString &description)
{
    const QString exact = store::text::trimBlanks(description);
    if (exact.isEmpty())
        return false;
    store::WorkArea &a = m_store.area(kTable);
    a.clearFilter();
    if (!a.seekExact({exact}, QStringLiteral("sm")))
        return false;
    return a.mark();
}

}  // namespace qinvera::search
