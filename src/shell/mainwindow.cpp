#include "shell/mainwindow.h"

#include <QCloseEvent>

#include "shell/closebox.h"
#include "shell/lifecycle.h"

namespace qinvera::shell {

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainwindow"));
    setWindowTitle(kMainCaption);
    resize(1024, 700);
    m_closeBox = std::make_unique<BlockedCloseBox>(this, [this] {
        if (quitRequest)
            quitRequest();
    });
}

MainWindow::~MainWindow() = default;

void MainWindow::closeEvent(QCloseEvent *e)
{
    if (closing) {
        e->accept();
        return;
    }
    // The close box is the menu command 退出Qinvera; before the application
    // object exists (splash, sign-in) there is nothing to quit from.
    e->ignore();
    if (quitRequest)
        quitRequest();
}

}  // namespace qinvera::shell
