#pragma once
// The application object of a run: owns the Environment (run-wide settings
// of the table store), builds the main menu, runs the main loop with its
// index check and the first screen, and holds the quit request `end`.
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QString>

#include "shell/lifecycle.h"

class QSessionManager;

namespace qinvera::shell {

class Context;
class MainWindow;
class BackgroundWindow;

class Application : public QObject {
    Q_OBJECT
public:
    // Records the main window's title, sets mainCaption, creates the
    // Environment and runs its set().
    Application(Context &ctx, MainWindow *main, BackgroundWindow *background);
    ~Application() override;

    QString mainCaption = kMainCaption;
    QString previousCaption;
    bool quitting = false;
    bool cleanedUp = false;
    Environment &environment() { return m_env; }

    // Application.do: builds the menu and runs the main loop until the quit
    // is accepted.  With `wait` false (tests) one pass runs and returns
    // without waiting for events.
    void run(bool wait = true);
    // Menu building (the first step of the main loop).
    void buildMenu();
    // One pass of the main loop before the event wait: index check, print
    // values, first screen (once per run).
    void loopPass();
    // The quit request: false when refused (another window is open, or the
    // question is not answered OK).
    bool end();
    bool closeOtherWindows();
    void restoreMainWindowAtExit();
    // Whether a window other than the background window is open.
    bool otherWindowOpen() const;

private:
    void commitData(QSessionManager &manager);

    Context &m_ctx;
    QPointer<MainWindow> m_main;
    QPointer<BackgroundWindow> m_background;
    Environment m_env;
    QEventLoop m_wait;
};

}  // namespace qinvera::shell
