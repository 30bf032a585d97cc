#pragma once
// The shared state of one run, handed to every screen and procedure: the
// table store, the prompt service, the run's values (signed-in member, print
// options, …) and the hooks through which screens reach the main window.
#include "store/prompt.h"
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace qinvera::store {
class Store;
}

namespace qinvera::shell {

class MenuActions;
class Background;

// Values of the run visible to every screen, with their start values.
struct SharedState {
    QString signedInMember;  // signed-in member (then poemxt.使用者, then the sign-in)
    QString userLevel;       // user level; "系统管理员" enables 数据恢复 (poem.ini, store/userlevel.h)
    bool alternativeFolders = false;      // alternative data folders in backup and restore (never set)
    QString dataFolderPrefix;             // prefix of the data and backup folders (never set)
    QString appliedConditionDescription;  // description of the saved condition applied in the browser
    bool printNotes = false;              // print annotations (poemxt.打印注释)
    bool printImpressions = false;        // print impressions (poemxt.打印感想)
    bool printSource = false;             // print source (poemxt.打印出处)
    int printAlignment = 1;               // alignment in print: 1 left, 2 right, 3 centred (poemxt.对齐方式)
    bool firstScreenPending = true;       // true until the first screen has been opened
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
    // A settings write that fails without a caller to take its reason is
    // shown through the prompt while the context lives.
    Context(store::Store &store, store::Prompt &prompt);
    ~Context();
    Context(const Context &) = delete;
    Context &operator=(const Context &) = delete;

    store::Store &store() { return m_store; }
    store::Prompt &prompt() { return m_prompt; }
    SharedState &state() { return m_state; }
    ScreenRunner &runner() { return m_runner ? *m_runner : m_defaultRunner; }
    void setRunner(ScreenRunner *r) { m_runner = r; }

    // Switches the main menu bar off while a screen is open and on again
    // when the last one closes (set by the main window; nothing in tests).
    std::function<void(bool enabled)> setMenuEnabled;
    // Number of screens open (the quit request refuses while it is not 0).
    int openScreens = 0;
    // The main window, parent of the screens (may be null in tests).
    QWidget *mainWindow = nullptr;
    // The table of menu commands (menuactions.h); runCommand() uses it.
    const MenuActions *actions = nullptr;
    // The background window `log`: wallpaper and background music
    // (background.h); null in tests that do not need it.
    Background *background = nullptr;

private:
    store::Store &m_store;
    store::Prompt &m_prompt;
    SharedState m_state;
    ScreenRunner m_defaultRunner;
    ScreenRunner *m_runner = nullptr;
};

// Keeps the main menu off for its life: held by the opening function of a
// screen that is not a record form (record forms count themselves), so the
// menu looks and acts the same whichever screen is open.
class MenuOffWhileOpen {
public:
    explicit MenuOffWhileOpen(Context &ctx);
    ~MenuOffWhileOpen();
    MenuOffWhileOpen(const MenuOffWhileOpen &) = delete;
    MenuOffWhileOpen &operator=(const MenuOffWhileOpen &) = delete;

private:
    Context &m_ctx;
};

}  // namespace qinvera::shell
