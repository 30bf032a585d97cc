// qinvera-admin verify: the checks of every database file of the home
// folder, one line each; exit 1 when any fails.
#include <QDir>

#include "admin/commands.h"
#include "admin/verify.h"
#include "store/store.h"

namespace qinvera::admin {

int cmdVerify(const QStringList &args)
{
    if (!args.isEmpty()) {
        err(QStringLiteral("多余的参数“%1”（unexpected argument）\n").arg(args.first()));
        return 2;
    }
    const QString home = store::defaultHomeDir();
    out(QStringLiteral("主目录：%1\n").arg(QDir::toNativeSeparators(home)));
    const QList<VerifyCheck> checks = verifyHome(home);
    int failed = 0;
    for (const VerifyCheck &c : checks) {
        failed += !c.ok;
        out(QStringLiteral("%1  %2：%3  %4\n")
                .arg(c.ok ? QStringLiteral("通过") : QStringLiteral("失败"), c.file, c.what, c.detail));
    }
    if (failed) {
        err(QStringLiteral("%1 项检查未通过。\n").arg(failed));
        return 1;
    }
    out(QStringLiteral("全部 %1 项检查通过。\n").arg(checks.size()));
    return 0;
}

}  // namespace qinvera::admin
