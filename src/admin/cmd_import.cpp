#include "admin/commands.h"

namespace qinvera::admin {

int cmdImportCorpus(const QStringList &)
{
    err(QStringLiteral("此命令尚未完成\n"));
    return 1;
}

} // namespace qinvera::admin
