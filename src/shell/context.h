#pragma once
// The shared state of one run, handed to every screen and procedure: the
// table store, the prompt service, the run's values (signed-in member, print
// options, …) and the hooks through which screens reach the main window.
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace qinvera::store {
class Store;
}

namespace qinvera::shell {

class Prompt;

// Values of the run visible to every screen.
struct SharedState {
    QString muser;         // signed-in member
    int gclevel = 0;       // access level (restore needs the administrator level)
    QString gcbf;          // backup mode word
    QString gdbfpath;      // data folder path
    QString mretj;         // description of the applied saved condition
    bool mrezs = true;     // print annotations
    bool mregx = true;     // print impressions
    bool mrecc = true;     // print source
    int mdqfs = 1;         // alignment in print: 1 left, 2 right, 3 centred
    QString mpoemfirst;    // first screen
};

// Opening a screen and waiting for it goes through this, so that tests can
// open a screen without blocking, drive it and close it.
class ScreenRunner {
public:
    virtual ~ScreenRunner() = default;
    // Shows a modal screen; the Qt runner waits (exec) and answers its
    // result, a test runner shows it and answers at once.
    virtual int run(QDialog *screen);
};

class Context {
public:
    Context(store::Store &store, Prompt &prompt) : m_store(store), m_prompt(prompt) {}

    store::Store &store() { return m_store; }
    Prompt &prompt() { return m_prompt; }
    SharedState &state() { return m_state; }
    ScreenRunner &runner() { return m_runner ? *m_runner : m_defaultRunner; }
    void setRunner(ScreenRunner *r) { m_runner = r; }

    // Switches the main menu bar off while a screen is open and on again
    // when the last one closes (set by the main window; nothing in tests).
    std::function<void(bool enabled)> setMenuEnabled;
    // Starts the background window's music again (the single-page view
    // plays its own and hands the sound back on closing; nothing in tests).
    std::function<void()> restartBackgroundMusic;
    // Number of screens open (the quit request refuses while it is not 0).
    int openScreens = 0;
    // The main window, parent of the screens (may be null in tests).
    QWidget *mainWindow = nullptr;

private:
    store::Store &m_store;
    Prompt &m_prompt;
    SharedState m_state;
    ScreenRunner m_defaultRunner;
    ScreenRunner *m_runner = nullptr;
};

} // namespace qinvera::shell
