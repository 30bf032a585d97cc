#pragma once
// The decisions of the program's life cycle, kept apart from the windows:
// the small-screen question, the search path, the run-wide settings of
// `Environment`, the values the main loop reads from poemxt, the first
// screen, the quit request's questions and the background music's file.
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

#include "store/prompt.h"
#include "store/runsettings.h"

namespace qinvera::store {
class Store;
class RunSettings;
}  // namespace qinvera::store

namespace qinvera::shell {

struct SharedState;

inline const QString kMainCaption = QStringLiteral("QinveraV1.0");
inline const QString kQuitTitle = QStringLiteral("Qinvera");
inline const QString kSmallScreenTitle = QStringLiteral("系统警告");

// The warning for a screen below 800×600 (Yes goes on, No ends the run);
// nothing for a screen large enough.
std::optional<store::Message> smallScreenWarning(QSize screen);

// The folders searched for a file named without a folder: the home folder,
// then its sub-folders in the system's order, then the installed resource
// folders that exist.
QStringList searchFolders(const QString &home);
// The first existing file of that name on the search path; a name with a
// folder is answered as it is when it exists.  Empty when none.
QString findOnSearchPath(const QString &home, const QString &name);

// The music file for a stored path: the path itself when a file is there,
// else the file of the same name in one of the program's folders, else empty.
QString resolveSoundFile(const QString &stored, const QStringList &programFolders);

// The run-wide settings of the table store, recorded by set() and put back
// by reset() (also on destruction).
class Environment {
public:
    explicit Environment(store::RunSettings &settings) : m_settings(settings) {}
    ~Environment() { reset(); }
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;

    // Marked records hidden, text equality exact.
    void set();
    void reset();
    bool isSet() const { return m_set; }

private:
    store::RunSettings &m_settings;
    bool m_set = false;
    bool m_oldShowDeleted = false;
    store::TextEquality m_oldEquality = store::TextEquality::Exact;
};

// Main loop, step 2: the print values copied from poemxt into the state;
// answers the first-screen choice 初始.
QString readRunValues(store::Store &store, SharedState &state);

// The command word of the first screen for a 初始 value.
QString firstScreenCommand(const QString &initial);

// The quit request's two messages.
store::Message quitRefusedMessage();
store::Message quitQuestion();
// The quit request's decision: false (after the refusal) while another
// window is open, false unless the question is answered OK.
bool confirmQuit(store::Prompt &prompt, bool otherWindowOpen);

}  // namespace qinvera::shell
