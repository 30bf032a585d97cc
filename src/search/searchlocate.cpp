/*
 * Runs a search over a work area and repeats it later. searchLocate stores the table name and
 * condition in the system settings, and locateNext reads them back when it has to start over. In
 * both, failed() on the work area tells a refused search from one that merely found nothing.
 */
#include "search/searchlocate.h"

#include "shell/context.h"
#include "store/prompt.h"
#include "store/store.h"
#include "store/systemsettings.h"

namespace qinvera::search {

SearchOutcome searchLocate(store::Store &store, store::WorkArea &area, const QString &condition, bool allRecords,
                           QString *error)
{
    // Parsing comes before any change, so an unreadable condition leaves the filter, the stored
    // settings and the position alone.
    if (!condition.trimmed().isEmpty() && !store::Condition::parse(condition, area.def(), error))
        return SearchOutcome::Invalid;
    if (allRecords)
        area.clearFilter();
    (void)store.systemSettings().update([&](store::SystemSettingsValues &v) {
        v.locateTable = area.name().toUpper();
        v.locateCondition = condition;
    });
    if (condition.trimmed().isEmpty()) {
        area.goFirst();
        return SearchOutcome::Empty;
    }
    if (area.locate(condition, error))
        return SearchOutcome::Located;
    if (area.failed()) {
        if (error)
            *error = area.errorMessage();
        return SearchOutcome::Refused;
    }
    return SearchOutcome::NotFound;
}

void locateNext(shell::Context &ctx, store::WorkArea &area)
{
    if (area.found() && !area.eof()) {
        // Running out of matches gives no message here; only a failure does.
        if (!area.continueLocate() && area.failed())
            ctx.prompt().warning(area.errorMessage());
        return;
    }
    if (!ctx.prompt().ask(QStringLiteral("已到库尾，从头再找吗？")))
        return;
    const store::SystemSettingsValues &xt = ctx.store().systemSettings().values();
    // Copies, so the condition reported is the one searched for, even if the settings change while
    // the notice is open.
    const QString table = xt.locateTable;
    const QString cond = xt.locateCondition;
    QString text = area.hasFilter() ? QStringLiteral("当前筛选条件是：%1\n").arg(area.filter())
                                    : QStringLiteral("在所有记录中定位。\n");
    // Each part fills its own %1 before joining, so a %1 inside the filter text is not replaced.
    text += QStringLiteral("当前定位条件是：%1\n如需变更请选择“搜索”！").arg(cond);
    ctx.prompt().info(text);
    if (table == area.name().toUpper() && !cond.trimmed().isEmpty())
        (void)area.locate(cond);  // not found: the end position, as at the first search
    else
        area.goFirst();
    if (area.failed())
        ctx.prompt().warning(area.errorMessage());
}

}  // namespace qinvera::search
