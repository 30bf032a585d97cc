#include "shell/resources.h"

#include <QDir>
#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE must be used at global scope.
static void registerShellResources() { Q_INIT_RESOURCE(shell); }

namespace qinvera::shell {

void initResources()
{
    static const bool done = [] {
        registerShellResources();
        return true;
    }();
    (void)done;
}

}  // namespace qinvera::shell
