#pragma once
// Printing a form's layout as the print options say: 打印方式 1 shows the
// layout in preview (the toolbar hidden meanwhile), any other value prints
// it after the printer dialog.  A form without a layout does nothing.
#include <QString>

class QWidget;

namespace qinvera::shell {
class Context;
}

namespace qinvera::framework {

// Answers false when nothing was shown (empty printLayout or no such layout).
bool printReport(shell::Context &ctx, const QString &printLayout, QWidget *parent, QWidget *toolbar = nullptr);

}  // namespace qinvera::framework
