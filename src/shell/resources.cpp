#include "shell/resources.h"

#include <QtCore/qglobal.h>
#include <QDir>

// Q_INIT_RESOURCE must be used at global scope.
static void registerShellResources()
{
    Q_INIT_RESOURCE(shell);
}

namespace qinvera::shell {

void initResources()
{
    static const bool done = [] {
        registerShellResources();
        return true;
    }();
    (void)done;
}

} // namespace qinvera::shell
