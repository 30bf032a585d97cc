#pragma once
// mainstar: the whole run.  start() takes the start-up steps in their order
// (single copy, screen size, home folder, main window, shared state, splash,
// background window, sign-in, application object); exec() runs the main
// loop until the quit request is accepted.
#include "store/prompt.h"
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
class ScreenRunner;
class BackgroundWindow;
class MainWindow;

struct StartOptions {
    QString home;                     // empty: store::defaultHomeDir()
    std::optional<QSize> screenSize;  // empty: the primary screen's size
    bool splash = true;
    int splashMs = 3000;
    int afterSplashMs = 3000;
    std::unique_ptr<MusicPort> music;    // empty: no music (the program hands in the sound player)
    std::optional<MenuActions> actions;  // empty: MenuActions::shellCommands()
};

class ProgramRun {
public:
    enum class Outcome { Running, SecondCopy, SmallScreenRefused, StoreFailed };

    // `runner` null: the Qt runner (screens wait in their own loop).
    ProgramRun(store::Prompt &prompt, ScreenRunner *runner, StartOptions options);
    ~ProgramRun();

    Outcome start();
    // Application.do with the event wait; answers the program's exit code.
    int exec();

    Context *context() { return m_ctx.get(); }
    MainWindow *mainWindow() { return m_main.get(); }
    BackgroundWindow *background() { return m_background; }
    Application *application() { return m_app.get(); }
    store::Store *store() { return m_store.get(); }
    const MenuActions &actions() const { return m_actions; }
    MenuActions &actions() { return m_actions; }

    // The lock file that keeps a second copy out.
    static QString lockPath(const QString &home);

private:
    store::Prompt &m_prompt;
    ScreenRunner *m_runner;
    StartOptions m_opts;
    MenuActions m_actions;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<store::Store> m_store;
    std::unique_ptr<Context> m_ctx;
    std::unique_ptr<MainWindow> m_main;
    BackgroundWindow *m_background = nullptr;  // owned by the main window
    std::unique_ptr<Application> m_app;
};

}  // namespace qinvera::shell
