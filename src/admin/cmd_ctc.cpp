#include "admin/commands.h"
#include "admin/ctc.h"
#include "admin/options.h"
#include "store/store.h"

namespace qinvera::admin {

int cmdBuildCtc(const QStringList &args)
{
    QHash<QString, QString> opt;
    QString e;
    if (!parseOptions(args, {}, opt, &e)) {
        err(e + QLatin1Char('\n'));
        return 2;
    }
    const QString home = store::defaultHomeDir();
    store::Store st;
    if (!st.open(home, &e)) {
        err(QStringLiteral("无法打开主目录的数据库“%1”：%2\n").arg(home, e));
        return 1;
    }
    out(QStringLiteral("正在由诗库中的律诗生成对仗词表 ctc……\n"));
    CtcSummary s;
    if (!buildCtc(st, &s, &e)) {
        err(QStringLiteral("生成对仗词表失败：%1\n").arg(e));
        return 1;
    }
    out(QStringLiteral("对仗词表 ctc：由 %1 首律诗得 %2 对\n").arg(s.poems).arg(s.pairs));
    return 0;
}

}  // namespace qinvera::admin
