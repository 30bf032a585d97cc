#include "shell/helpwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "shell/context.h"
#include "shell/resources.h"
#include "shell/windowplacement.h"
#include "store/store.h"

namespace qinvera::shell {

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("helpwindow"));
    setWindowTitle(QStringLiteral("Qinvera 使用说明"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(false);
    m_browser->setOpenLinks(true);
    lay->addWidget(m_browser);
    resize(720, 560);
}

QUrl helpStartPage(const QString &home)
{
    const QFileInfo own(QDir(home).filePath(QStringLiteral("HELP/index.html")));
    if (own.isFile())
        return QUrl::fromLocalFile(own.absoluteFilePath());
    return QUrl(QStringLiteral("qrc:/help/index.html"));
}

QRect helpWindowPlace(const QRect &frame, const QRect &menuBar, const QRect &area)
{
    if (!menuBar.isValid() || !frame.intersects(menuBar))
        return frame;
    QRect below = area;
    below.setTop(std::max(area.top(), menuBar.bottom() + 1));
    return clampedToArea(frame.translated(0, below.top() - frame.top()), below);
}

namespace {

// Moves the help window off the main menu bar, keeping it inside the screen.
void keepOffMenuBar(QWidget *help, QWidget *main)
{
    auto *window = qobject_cast<QMainWindow *>(main);
    QWidget *bar = window ? window->menuWidget() : nullptr;
    if (!bar || !bar->isVisible() || !help->screen())
        return;
    const QRect menu(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    const QRect frame = help->frameGeometry();
    const QRect to = helpWindowPlace(frame, menu, help->screen()->availableGeometry());
    if (to == frame)
        return;
    help->resize(help->size() - (frame.size() - to.size()));
    help->move(to.topLeft());
}

}  // namespace

void openHelp(Context &ctx)
{
    initResources();
    static QPointer<HelpWindow> window;
    if (!window) {
        window = new HelpWindow(ctx.mainWindow);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->browser()->setSource(helpStartPage(ctx.store().homeDir()));
    }
    window->show();
    keepOffMenuBar(window, ctx.mainWindow);
    window->raise();
    window->activateWindow();
}

}  // namespace qinvera::shell
