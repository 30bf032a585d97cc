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
class mainwindow;
class log;

class Application : public QObject {
    Q_OBJECT
public:
    // Records the main window's title, sets cmainwindcaption, creates the
    // Environment and runs its set().
    Application(Context &ctx, mainwindow *main, log *background);
    ~Application() override;

    QString cmainwindcaption = kMainCaption;
    QString coldwindcaption;
    bool lquitting = false;
    bool lisclean = false;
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
    bool cleanup();
    void cleanup2();
    // Whether a window other than the background window is open.
    bool otherWindowOpen() const;

private:
    void commitData(QSessionManager &manager);

    Context &m_ctx;
    QPointer<mainwindow> m_main;
    QPointer<log> m_log;
    Environment m_env;
    QEventLoop m_wait;
};

} // namespace qinvera::shell
