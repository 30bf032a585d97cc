// qinvera-admin frequency / count: the character frequency and the count
// statistics of the poems a condition selects, with the code of the
// statistics screens, printed tab-separated with a header line.
#include "admin/commands.h"
#include <QRegularExpression>

#include "admin/options.h"
#include "statistics/counts.h"
#include "statistics/frequency.h"
#include "store/store.h"

namespace qinvera::admin {

namespace {

bool openStore(store::Store &st)
{
    QString e;
    if (!st.open(store::defaultHomeDir(), &e)) {
        err(e + QLatin1Char('\n'));
        return false;
    }
    printOpenNotices(st);
    return true;
}

}  // namespace

int cmdFrequency(const QStringList &args)
{
    QHash<QString, QString> o;
    if (!parseCommandOptions(args, {QStringLiteral("--condition"), QStringLiteral("--top")}, o))
        return kExitUsage;
    QString e;
    int top = 0;
    if (o.contains(QStringLiteral("--top"))) {
        bool ok = false;
        top = o.value(QStringLiteral("--top")).toInt(&ok);
        if (!ok || top < 1) {
            err(QStringLiteral("--top 后应是正整数（--top needs a positive number）\n"));
            return 2;
        }
    }
    store::Store st;
    if (!openStore(st))
        return 1;
    store::WorkArea &poem = st.poem();
    if (!poem.setFilter(o.value(QStringLiteral("--condition")), &e)) {
        err(e + QLatin1Char('\n'));
        return 2;
    }
    const statistics::FrequencyResult r = statistics::countRecordSet(poem, 0);
    if (!r.error.isEmpty()) {
        err(QStringLiteral("统计中断：%1\n").arg(r.error));
        return 1;
    }
    out(statistics::frequencyTsv(r, top));
    return 0;
}

int cmdCount(const QStringList &args)
{
    QHash<QString, QString> o;
    if (!parseCommandOptions(args, {QStringLiteral("--condition"), QStringLiteral("--by")}, o))
        return kExitUsage;
    QString e;
    statistics::CountRequest req;
    req.condition = o.value(QStringLiteral("--condition"));
    // --by 作者, or several fields joined by commas (年代,作者); the item
    // captions (按作者) serve as well.
    for (QString f :
         o.value(QStringLiteral("--by")).split(QRegularExpression(QStringLiteral("[,，]")), Qt::SkipEmptyParts)) {
        f = f.trimmed();
        const QString byCaption = statistics::countItemField(f);
        if (!byCaption.isEmpty())
            f = byCaption;
        bool known = false;
        for (const statistics::CountItem &i : statistics::countItems())
            known = known || i.field == f;
        if (!known) {
            err(QStringLiteral("不能按“%1”统计，可选：作者、年代、体裁、类别（--by 作者|年代|体裁|类别）\n").arg(f));
            return 2;
        }
        req.groupFields << f;
    }
    store::Store st;
    if (!openStore(st))
        return 1;
    const auto r = statistics::countPoems(st, req, &e);
    if (!r) {
        err(e + QLatin1Char('\n'));
        return 2;
    }
    out(statistics::countTsv(*r));
    return 0;
}

}  // namespace qinvera::admin
