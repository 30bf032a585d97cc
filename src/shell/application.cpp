#include "shell/application.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSessionManager>
#include <QToolBar>

#include "shell/backgroundwindow.h"
#include "shell/context.h"
#include "shell/mainmenu.h"
#include "shell/mainwindow.h"
#include "shell/menuactions.h"
#include "store/maintenance.h"
#include "store/prompt.h"
#include "store/store.h"

namespace qinvera::shell {

Application::Application(Context &ctx, MainWindow *main, BackgroundWindow *background)
    : m_ctx(ctx), m_main(main), m_background(background), m_env(ctx.store().settings())
{
    if (m_main) {
        previousCaption = m_main->windowTitle();
        m_main->setWindowTitle(mainCaption);
        m_main->quitRequest = [this] { return end(); };
    }
    m_env.set();
    // The session's shutdown runs the quit request too.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &Application::commitData);
}

Application::~Application()
{
    if (!cleanedUp)
        closeOtherWindows();
    if (m_main)
        m_main->quitRequest = nullptr;
    m_env.reset();
}

void Application::buildMenu()
{
    if (!m_main)
        return;
    buildMainMenu(m_main->menuBar(), m_ctx);
    m_main->menuBar()->setEnabled(true);
    m_main->menuBar()->show();
}

void Application::loopPass()
{
    store::checkPoemIndexes(m_ctx.store(), m_ctx.prompt());
    const QString initial = readRunValues(m_ctx.store(), m_ctx.state());
    if (m_ctx.state().firstScreenPending) {
        m_ctx.state().firstScreenPending = false;
        runCommand(m_ctx, firstScreenCommand(initial));
    }
}

void Application::run(bool wait)
{
    buildMenu();
    for (;;) {
        loopPass();
        if (!wait)
            return;
        if (!quitting)
            m_wait.exec();
        if (closeOtherWindows()) {
            restoreMainWindowAtExit();
            return;
        }
        quitting = false;
        connect(qApp, &QGuiApplication::commitDataRequest, this, &Application::commitData, Qt::UniqueConnection);
    }
}

bool Application::otherWindowOpen() const
{
    if (m_ctx.openScreens > 0)
        return true;
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (!w->isVisible() || w == m_main)
            continue;
        if (qobject_cast<QDialog *>(w))
            return true;
    }
    return false;
}

bool Application::end()
{
    if (!confirmQuit(m_ctx.prompt(), otherWindowOpen()))
        return false;
    quitting = true;
    // The shutdown handler is removed; the background window's music stops.
    disconnect(qApp, &QGuiApplication::commitDataRequest, this, &Application::commitData);
    if (m_background)
        m_background->stopMusic();
    m_wait.quit();
    return true;
}

bool Application::closeOtherWindows()
{
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (!w->isVisible() || w == m_main || qobject_cast<QToolBar *>(w) || qobject_cast<QMenu *>(w))
            continue;
        if (!w->close())
            return false;
    }
    return true;
}

void Application::restoreMainWindowAtExit()
{
    if (m_main) {
        m_main->setWindowTitle(previousCaption.isEmpty() ? mainCaption : previousCaption);
        m_main->menuBar()->clear();
        m_main->closing = true;
    }
    m_wait.quit();
    cleanedUp = true;
}

void Application::commitData(QSessionManager &manager)
{
    if (quitting)
        return;
    if (!manager.allowsInteraction()) {
        if (otherWindowOpen())
            manager.cancel();
        return;
    }
    const bool accepted = end();
    manager.release();
    if (!accepted)
        manager.cancel();
}

}  // namespace qinvera::shell
