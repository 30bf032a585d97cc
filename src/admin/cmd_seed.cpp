#include <QDir>
#include <QFileInfo>

#include "admin/commands.h"
#include "admin/options.h"
#include "admin/progress.h"
#include "admin/seed.h"
#include "store/datafolders.h"
#include "store/store.h"
#include "store/writelock.h"

namespace qinvera::admin {

int cmdSeed(const QStringList &args)
{
    QHash<QString, QString> opt;
    if (!parseCommandOptions(args, {QStringLiteral("--reference"), QStringLiteral("--corpus")}, opt))
        return kExitUsage;
    QString e;
    // Without --reference the pack that ships with the program is used.
    QString reference = opt.value(QStringLiteral("--reference"));
    if (!opt.contains(QStringLiteral("--reference")))
        reference = store::defaultReferenceDir();
    if (!reference.isEmpty() && !checkReference(reference, &e)) {
        err(QStringLiteral("%1，未做任何改动。\n").arg(e));
        return 1;
    }
    const QString home = store::defaultHomeDir();
    store::WriteLock lock;
    store::Store st;
    if (const auto refused = openHomeForWriting(lock, st, home, QStringLiteral("无法建立主目录与数据库“%1”：%2\n")))
        return *refused;
    out(QStringLiteral("主目录：%1\n").arg(QDir::toNativeSeparators(home)));
    SeedOptions o;
    o.referenceDir = reference;
    // Without --corpus the starter library's files that ship with the program.
    o.corpusDir =
        opt.contains(QStringLiteral("--corpus")) ? opt.value(QStringLiteral("--corpus")) : store::defaultStarterDir();
    Progress progress;
    o.progress = [&progress](const QString &line) { progress.update(line); };
    QStringList report;
    const bool ok = seed(st, o, &report, &e);
    progress.clear();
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
