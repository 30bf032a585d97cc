// The Qinvera program: one run of the start-up with the whole command table
// and the sound player behind the background music.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "app/commandtable.h"
#include "framework/soundmusicport.h"
#include "framework/soundplayer.h"
#include "shell/corpusimport.h"
#include "shell/fonts.h"
#include "shell/programrun.h"
#include "shell/qtprompt.h"
#include "shell/resources.h"
#include "shell/translations.h"
#include "shell/windowplacement.h"
#include "store/store.h"

namespace {

const char kUsage[] =
    "用法 / usage: qinvera [--help] [--version] [Qt 的选项]\n"
    "\n"
    "Qinvera 诗词库：浏览、查找、标注平仄、格律校验、创作、统计、测验与备份。\n"
    "a personal library of classical Chinese poetry.\n"
    "\n"
    "  -h, --help     显示本说明后退出 / show this help and exit\n"
    "  -v, --version  显示版本后退出 / show the version and exit\n"
    "\n"
    "主目录：$QINVERA_HOME，未设置时为 ~/.local/share/qinvera\n"
    "home folder: $QINVERA_HOME, else ~/.local/share/qinvera\n"
    "初次使用时程序建立主目录并填入起步诗库（唐诗三百首、宋词三百首）；\n"
    "全部诗词：npm install chinese-poetry（或 git clone https://github.com/chinese-poetry/chinese-poetry），\n"
    "再执行 qinvera-admin import-corpus --corpus 目录。另见 man qinvera、qinvera-admin --help。\n";

// --help and --version are answered before anything starts: no window, no
// display and no home folder are needed.  Answers the exit code, or -1
// when the program is to run.
int answerInformationOptions(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--version") || !std::strcmp(argv[i], "-v")) {
            std::fputs("qinvera " QINVERA_VERSION "\n", stdout);
            return 0;
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char **argv)
{
    if (const int code = answerInformationOptions(argc, argv); code >= 0)
        return code;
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

    // Every window reopens where it was on its screen, and inside it.
    qinvera::shell::WindowPlacement placement(
        QDir(qinvera::store::defaultHomeDir()).filePath(QStringLiteral("windows.ini")));
    placement.install();

    // A new home is filled from the installed data before it is opened.
    QString seedError;
    if (!qinvera::shell::seedNewHome(qinvera::store::defaultHomeDir(), &seedError))
        std::fprintf(stderr, "%s\n", seedError.toLocal8Bit().constData());

    qinvera::shell::QtPrompt prompt;
    // Places that cannot be written are said, after the window has gone.
    placement.onWriteFailure = [&prompt](const QString &reason) {
        QTimer::singleShot(0, qApp, [&prompt, reason] { prompt.warning(reason); });
    };
    qinvera::shell::StartOptions options;
    options.actions = qinvera::app::commandTable();
    options.music = qinvera::framework::makeSoundPlayerMusicPort(prompt);
    qinvera::shell::ProgramRun run(prompt, nullptr, std::move(options));
    using Outcome = qinvera::shell::ProgramRun::Outcome;
    switch (run.start()) {
    case Outcome::Running:
        break;
    case Outcome::StoreFailed:  // the reason was shown
        return 1;
    default:  // a second copy, or the small screen refused
        return 0;
    }
    return run.exec();
}
