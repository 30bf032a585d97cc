#include "admin/options.h"

#include <algorithm>

#include "admin/commands.h"

namespace qinvera::admin {

QString readOptions(const QStringList &args, const OptionRules &rules, QHash<QString, QString> &values)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const auto option = std::find_if(rules.options.cbegin(), rules.options.cend(),
                                         [&](const OptionRules::Option &o) { return o.name == a; });
        if (option == rules.options.cend()) {
            if (a.startsWith(QLatin1String("--")))
                return rules.unknownOption.arg(a);
            if (const QString refused = rules.plainArgument(a); !refused.isEmpty())
                return refused;
            continue;
        }
        if (!option->takesValue) {
            values.insert(a, QString());
            continue;
        }
        if (i + 1 >= args.size() || (!rules.valueMayBeginWithDashes && args[i + 1].startsWith(QLatin1String("--"))))
            return option->missingValue;
        const QString &value = args[++i];
        values.insert(a, value);
        if (option->checkValue)
            if (const QString refused = option->checkValue(value); !refused.isEmpty())
                return refused;
    }
    return {};
}

bool parseOptions(const QStringList &args, const QStringList &known, QHash<QString, QString> &values, QString *error)
{
    OptionRules rules;
    for (const QString &name : known)
        rules.options.append({name, true, QStringLiteral("选项“%1”后面缺少值（%1 needs a value）").arg(name), {}});
    rules.unknownOption = QStringLiteral("不认识的选项“%1”（unknown option）");
    rules.plainArgument = [](const QString &a) {
        return QStringLiteral("多余的参数“%1”（unexpected argument）").arg(a);
    };
    const QString refused = readOptions(args, rules, values);
    if (refused.isEmpty())
        return true;
    *error = refused;
    return false;
}

bool parseCommandOptions(const QStringList &args, const QStringList &known, QHash<QString, QString> &values)
{
    QString e;
    if (parseOptions(args, known, values, &e))
        return true;
    err(e + QLatin1Char('\n'));
    return false;
}

}  // namespace qinvera::admin
