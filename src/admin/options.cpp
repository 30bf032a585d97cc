#include "admin/options.h"

namespace qinvera::admin {

bool parseOptions(const QStringList &args, const QStringList &known, QHash<QString, QString> &values, QString *error)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (!known.contains(a)) {
            *error = a.startsWith(QLatin1String("--")) ? QStringLiteral("不认识的选项“%1”（unknown option）").arg(a)
                                                       : QStringLiteral("多余的参数“%1”（unexpected argument）").arg(a);
            return false;
        }
        if (i + 1 >= args.size() || args[i + 1].startsWith(QLatin1String("--"))) {
            *error = QStringLiteral("选项“%1”后面缺少值（%1 needs a value）").arg(a);
            return false;
        }
        values.insert(a, args[++i]);
    }
    return true;
}

}  // namespace qinvera::admin
