#include "admin/commands.h"
#include "admin/options.h"
#include "admin/parallelwords.h"
#include "admin/progress.h"
#include "store/store.h"
#include "store/writelock.h"

namespace qinvera::admin {

int cmdBuildParallelWords(const QStringList &args)
{
    QHash<QString, QString> opt;
    if (!parseCommandOptions(args, {}, opt))
        return kExitUsage;
    store::WriteLock lock;
    store::Store st;
    if (const auto refused = openHomeForWriting(lock, st, store::defaultHomeDir()))
        return *refused;
    Progress progress;
    progress.update(QStringLiteral("正在由诗库中的律诗生成对仗词表 ctc……"));
    ParallelWordsSummary s;
    QString e;
    const bool ok = buildParallelWords(st, &s, &e);
    progress.clear();
    if (!ok) {
        err(QStringLiteral("生成对仗词表失败：%1\n").arg(e));
        return 1;
    }
    out(QStringLiteral("对仗词表 ctc：由 %1 首律诗得 %2 对\n").arg(s.poems).arg(s.pairs));
    return 0;
}

}  // namespace qinvera::admin
