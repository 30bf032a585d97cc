// The Qinvera program: one run of mainstar.
#include <QApplication>

#include "shell/fonts.h"
#include "shell/mainstar.h"
#include "shell/qtprompt.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qinvera"));
    QApplication::setQuitOnLastWindowClosed(false);
    qinvera::shell::installFontSubstitutions();
    QFont base = QApplication::font();
    base.setFamilies({base.family(), QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(base);

    qinvera::shell::QtPrompt prompt;
    qinvera::shell::Mainstar run(prompt, nullptr, {});
    if (run.start() != qinvera::shell::Mainstar::Outcome::Running)
        return 0;
    return run.exec();
}
