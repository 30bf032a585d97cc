#pragma once
// Showing a print layout: in preview when 打印方式 of poemxt is 1, otherwise
// printed after the printer dialog.  Both dialogs go through the screen runner.
#include <QString>

class QWidget;
namespace qinvera::shell {
class Context;
}

namespace qinvera::reading {

void printLayout(shell::Context &ctx, QWidget *parent, const QString &html, const QString &title);

} // namespace qinvera::reading
