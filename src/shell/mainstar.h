#pragma once
// mainstar: the whole run.  start() takes the start-up steps in their order
// (single copy, screen size, home folder, main window, shared state, splash,
// background window, sign-in, application object); exec() runs the main
// loop until the quit request is accepted.
#include <QLockFile>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

#include "shell/menuactions.h"
#include "shell/music.h"

namespace qinvera::store {
class Store;
}

namespace qinvera::shell {

class Application;
class Context;
class Prompt;
class ScreenRunner;
class log;
class mainwindow;

struct StartOptions {
    QString home;                     // empty: store::defaultHomeDir()
    std::optional<QSize> screenSize;  // empty: the primary screen's size
    bool splash = true;
    int splashMs = 3000;
    int afterSplashMs = 3000;
    std::unique_ptr<MusicPort> music;  // empty: the system's player
    std::optional<MenuActions> actions;  // empty: MenuActions::standard()
};

class Mainstar {
public:
    enum class Outcome { Running, SecondCopy, SmallScreenRefused, StoreFailed };

    // `runner` null: the Qt runner (screens wait in their own loop).
    Mainstar(Prompt &prompt, ScreenRunner *runner, StartOptions options);
    ~Mainstar();

    Outcome start();
    // Application.do with the event wait; answers the program's exit code.
    int exec();

    Context *context() { return m_ctx.get(); }
    mainwindow *mainWindow() { return m_main.get(); }
    log *background() { return m_log; }
    Application *application() { return m_app.get(); }
    store::Store *store() { return m_store.get(); }
    const MenuActions &actions() const { return m_actions; }
    MenuActions &actions() { return m_actions; }

    // The lock file that keeps a second copy out.
    static QString lockPath(const QString &home);

private:
    Prompt &m_prompt;
    ScreenRunner *m_runner;
    StartOptions m_opts;
    MenuActions m_actions;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<store::Store> m_store;
    std::unique_ptr<Context> m_ctx;
    std::unique_ptr<mainwindow> m_main;
    log *m_log = nullptr;  // owned by the main window
    std::unique_ptr<Application> m_app;
};

} // namespace qinvera::shell
