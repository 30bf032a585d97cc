#include "shell/mainwindow.h"

#include <QCloseEvent>

#include "shell/lifecycle.h"

namespace qinvera::shell {

mainwindow::mainwindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainwindow"));
    setWindowTitle(kMainCaption);
    resize(1024, 700);
}

void mainwindow::closeEvent(QCloseEvent *e)
{
    if (closing || !quitRequest) {
        e->accept();
        return;
    }
    // The close box is the menu command 退出Qinvera.
    e->ignore();
    quitRequest();
}

} // namespace qinvera::shell
