#include "composition/metre.h"

namespace qinvera::composition {

shell::Message gljy(store::Store &, const QString &, const QString &)
{
    return shell::Message::info(QStringLiteral("正在建造中"));
}

shell::Message gljyc(store::Store &, const QString &, const QString &)
{
    return shell::Message::info(QStringLiteral("正在建造中"));
}

QString toneMarkPage(store::Store &, const QString &, const QString &content, const QString &) { return content; }

} // namespace qinvera::composition
