// qinvera-admin search: the poems a condition finds, through the same work
// area, condition compiler and character index as the browser; with
// --quick the condition is built exactly as the browser's quick search
// builds it.
#include "admin/commands.h"
#include "admin/options.h"
#include "search/quicksearch.h"
#include "store/fields.h"
#include "store/store.h"

namespace qinvera::admin {

namespace {

constexpr int kBlock = 4096;

QString cleanCell(QString s)
{
    s.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

}  // namespace

int cmdSearch(const QStringList &args)
{
    QString condition, quick, field = QStringLiteral("全部");
    bool count = false, isQuick = false, hasCondition = false;
    qint64 limit = -1;
    QString e;
    for (int i = 0; i < args.size() && e.isEmpty(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--count")) {
            count = true;
        } else if (a == QLatin1String("--quick")) {
            if (!hasValue)
                e = QStringLiteral("--quick 后缺少要搜索的文字");
            else
                quick = args[++i], isQuick = true;
        } else if (a == QLatin1String("--field")) {
            if (!hasValue)
                e = QStringLiteral("--field 后缺少栏目");
            else
                field = args[++i];
        } else if (a == QLatin1String("--limit")) {
            bool ok = false;
            limit = hasValue ? args[++i].toLongLong(&ok) : -1;
            if (!ok || limit < 0)
                e = QStringLiteral("--limit 后应为不小于 0 的整数");
        } else if (a.startsWith(QLatin1String("--"))) {
            e = QStringLiteral("未知的选项“%1”").arg(a);
        } else if (!hasCondition) {
            condition = a;
            hasCondition = true;
        } else {
            e = QStringLiteral("只能给出一个条件");
        }
    }
    if (e.isEmpty() && isQuick == hasCondition)
        e = QStringLiteral("请给出一个条件，或用 --quick 给出快速搜索的文字（二者选一）");
    if (e.isEmpty() && isQuick && !search::quickSearchEntries().contains(field))
        e = QStringLiteral("未知的搜索栏目“%1”（可用：%2）")
                .arg(field, search::quickSearchEntries().join(QStringLiteral("、")));
    if (!e.isEmpty()) {
        err(e + QStringLiteral("\n用法：qinvera-admin search 条件 [--count] [--limit 条数]\n"
                               "      qinvera-admin search --quick 文字 [--field 栏目] [--count] [--limit 条数]\n"));
        return 2;
    }
    if (isQuick)
        condition = search::quickSearchCondition(quick, field);

    store::Store st;
    if (!st.openReadOnly(store::defaultHomeDir(), &e)) {
        err(QStringLiteral("无法打开数据库：%1\n").arg(e));
        return 1;
    }
    store::WorkArea &poem = st.poem();
    if (!poem.setFilter(condition, &e)) {
        err(e + QLatin1Char('\n'));
        return kExitUsage;
    }
    if (count) {
        const qint64 n = poem.count();
        if (poem.failed()) {
            err(poem.errorMessage() + QLatin1Char('\n'));
            return 1;
        }
        out(QStringLiteral("%1\n").arg(limit >= 0 ? std::min(n, limit) : n));
        return 0;
    }
    namespace f = store::fields;
    const QStringList columns{f::number, f::title, f::author, f::era};
    qint64 shown = 0;
    for (qint64 offset = 0; limit < 0 || shown < limit; offset += kBlock) {
        const int want = limit < 0 ? kBlock : int(std::min<qint64>(kBlock, limit - shown));
        const QList<store::WorkArea::Row> rows = poem.rows(offset, want, columns);
        if (poem.failed()) {
            err(poem.errorMessage() + QLatin1Char('\n'));
            return 1;
        }
        QString block;
        for (const store::WorkArea::Row &r : rows)
            block += QStringLiteral("%1\t%2\t%3\t%4\n")
                         .arg(r.values.value(0).toLongLong())
                         .arg(cleanCell(r.values.value(1).toString()), cleanCell(r.values.value(2).toString()),
                              cleanCell(r.values.value(3).toString()));
        out(block);
        shown += rows.size();
        if (rows.size() < want)
            break;
    }
    return 0;
}

}  // namespace qinvera::admin
