/*
 * Runs one search over a work area: checks the condition, drops the filter if asked, records the
 * search in poemxt, then moves the area.
 */
#include "reading/poemsearchlogic.h"

#include "store/poemxt.h"
#include "store/store.h"

namespace qinvera::reading {

SearchOutcome searchLocate(store::Store &store, store::WorkArea &area, const QString &condition, bool allRecords,
                           QString *error)
{
    // A condition that does not parse returns here, before the filter or the stored settings
    // change.
    if (!condition.trimmed().isEmpty() && !store::Condition::parse(condition, area.def(), error))
        return SearchOutcome::Invalid;
    if (allRecords)
        area.clearFilter();
    store::Poemxt(store).set({{QStringLiteral("当前库"), area.name().toUpper()}, {QStringLiteral("当前定位条件"), condition}});
    if (condition.trimmed().isEmpty()) {
        area.goFirst();
        return SearchOutcome::Empty;
    }
    return area.locate(condition, error) ? SearchOutcome::Located : SearchOutcome::NotFound;
}

} // namespace qinvera::reading
