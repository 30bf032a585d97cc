#include "admin/commands.h"

namespace qinvera::admin {

int cmdCheck(const QStringList &)
{
    err(QStringLiteral("此命令尚未完成\n"));
    return 1;
}

int cmdToneMarks(const QStringList &)
{
    err(QStringLiteral("此命令尚未完成\n"));
    return 1;
}

} // namespace qinvera::admin
