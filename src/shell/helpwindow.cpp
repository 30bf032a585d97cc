#include "shell/helpwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "shell/context.h"
#include "shell/resources.h"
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
    window->raise();
    window->activateWindow();
}

}  // namespace qinvera::shell
