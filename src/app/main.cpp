// The Qinvera program: one run of the start-up with the whole command table
// and the sound player behind the background music.
#include <QApplication>
#include <QIcon>

#include "app/commandtable.h"
#include "framework/soundmusicport.h"
#include "framework/soundplayer.h"
#include "shell/fonts.h"
#include "shell/programrun.h"
#include "shell/qtprompt.h"
#include "shell/resources.h"
#include "shell/translations.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qinvera"));
    QApplication::setQuitOnLastWindowClosed(false);
    qinvera::shell::installQtTranslations();  // Qt's dialogs in Chinese
    // The desktop entry (qinvera.desktop) and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("qinvera"));
    qinvera::shell::initResources();
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("qinvera"), QIcon(QStringLiteral(":/shell/qinvera.svg"))));
    qinvera::shell::installFontSubstitutions();
    QFont base = QApplication::font();
    base.setFamilies({base.family(), QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(base);

    qinvera::shell::QtPrompt prompt;
    qinvera::shell::StartOptions options;
    options.actions = qinvera::app::commandTable();
    options.music = qinvera::framework::makeSoundPlayerMusicPort(prompt);
    qinvera::shell::ProgramRun run(prompt, nullptr, std::move(options));
    if (run.start() != qinvera::shell::ProgramRun::Outcome::Running)
        return 0;
    return run.exec();
}
