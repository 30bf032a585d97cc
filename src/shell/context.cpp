#include "shell/context.h"

#include <QDialog>

namespace qinvera::shell {

int ScreenRunner::run(QDialog *screen) { return screen->exec(); }

}  // namespace qinvera::shell
