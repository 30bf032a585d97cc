#include "reading/searchlocate.h"

#include "shell/context.h"
#include "store/poemxt.h"
#include "store/prompt.h"
#include "store/store.h"

namespace qinvera::reading {

SearchOutcome searchLocate(store::Store &store, store::WorkArea &area, const QString &condition, bool allRecords,
                           QString *error)
{
    if (!condition.trimmed().isEmpty() && !store::Condition::parse(condition, area.def(), error))
        return SearchOutcome::Invalid;
    if (allRecords)
        area.clearFilter();
    store::Poemxt(store).set(
        {{QStringLiteral("当前库"), area.name().toUpper()}, {QStringLiteral("当前定位条件"), condition}});
    if (condition.trimmed().isEmpty()) {
        area.goFirst();
        return SearchOutcome::Empty;
    }
    return area.locate(condition, error) ? SearchOutcome::Located : SearchOutcome::NotFound;
}

void locateNext(shell::Context &ctx, store::WorkArea &area)
{
    if (area.found() && !area.eof()) {
        area.continueLocate();
        return;
    }
    if (!ctx.prompt().ask(QStringLiteral("已到库尾，从头再找吗？")))
        return;
    store::Poemxt xt(ctx.store());
    const QString table = xt.text(QStringLiteral("当前库"));
    const QString cond = xt.text(QStringLiteral("当前定位条件"));
    QString text = area.hasFilter() ? QStringLiteral("当前筛选条件是：%1\n").arg(area.filter())
                                    : QStringLiteral("在所有记录中定位。\n");
    text += QStringLiteral("当前定位条件是：%1\n如需变更请选择“搜索”！").arg(cond);
    ctx.prompt().info(text);
    if (table == area.name().toUpper() && !cond.trimmed().isEmpty())
        area.locate(cond);
    else
        area.goFirst();
}

}  // namespace qinvera::reading
