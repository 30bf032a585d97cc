#include <QDir>
#include <QFileInfo>

#include "admin/commands.h"
#include "admin/options.h"
#include "admin/seed.h"
#include "store/store.h"

namespace qinvera::admin {

int cmdSeed(const QStringList &args)
{
    QHash<QString, QString> opt;
    QString e;
    if (!parseOptions(args, {QStringLiteral("--reference"), QStringLiteral("--corpus")}, opt, &e)) {
        err(e + QLatin1Char('\n'));
        return 2;
    }
    const QString reference = opt.value(QStringLiteral("--reference"));
    if (!reference.isEmpty() && !checkReference(reference, &e)) {
        err(QStringLiteral("%1，未做任何改动。\n").arg(e));
        return 1;
    }
    const QString home = store::defaultHomeDir();
    store::Store st;
    if (!st.open(home, &e)) {
        err(QStringLiteral("无法建立主目录与数据库“%1”：%2\n").arg(home, e));
        return 1;
    }
    out(QStringLiteral("主目录：%1\n").arg(QDir::toNativeSeparators(home)));
    SeedOptions o;
    o.referenceDir = reference;
    o.corpusDir = opt.value(QStringLiteral("--corpus"));
    o.progress = [](const QString &line) { out(line + QLatin1Char('\n')); };
    QStringList report;
    const bool ok = seed(st, o, &report, &e);
    for (const QString &line : report)
        out(QStringLiteral("  %1\n").arg(line));
    if (!ok) {
        err(QStringLiteral("数据库出错，未能完成：%1\n").arg(e));
        return 1;
    }
    out(QStringLiteral("完成。\n"));
    return 0;
}

}  // namespace qinvera::admin
