#include "shell/application.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSessionManager>
#include <QToolBar>

#include "shell/context.h"
#include "shell/log.h"
#include "shell/mainmenu.h"
#include "shell/mainwindow.h"
#include "shell/menuactions.h"
#include "shell/prompt.h"
#include "store/maintenance.h"
#include "store/store.h"

namespace qinvera::shell {

Application::Application(Context &ctx, mainwindow *main, log *background)
    : m_ctx(ctx), m_main(main), m_log(background), m_env(ctx.store().settings())
{
    if (m_main) {
        coldwindcaption = m_main->windowTitle();
        m_main->setWindowTitle(cmainwindcaption);
        m_main->quitRequest = [this] { return end(); };
    }
    m_env.set();
    // The session's shutdown runs the quit request too.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &Application::commitData);
}

Application::~Application()
{
    if (!lisclean)
        cleanup();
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
    if (m_ctx.state().mpoemfirst) {
        m_ctx.state().mpoemfirst = false;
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
        if (!lquitting)
            m_wait.exec();
        if (cleanup()) {
            cleanup2();
            return;
        }
        lquitting = false;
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
    lquitting = true;
    // The shutdown handler is removed; the background window's music stops.
    disconnect(qApp, &QGuiApplication::commitDataRequest, this, &Application::commitData);
    if (m_log)
        m_log->stopMusic();
    m_wait.quit();
    return true;
}

bool Application::cleanup()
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

void Application::cleanup2()
{
    if (m_main) {
        m_main->setWindowTitle(coldwindcaption.isEmpty() ? cmainwindcaption : coldwindcaption);
        m_main->menuBar()->clear();
        m_main->closing = true;
    }
    m_wait.quit();
    lisclean = true;
}

void Application::commitData(QSessionManager &manager)
{
    if (lquitting)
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

} // namespace qinvera::shell
