#include "shell/programrun.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

#include "shell/aboutwindow.h"
#include "shell/application.h"
#include "shell/backgroundwindow.h"
#include "shell/context.h"
#include "shell/lifecycle.h"
#include "shell/mainwindow.h"
#include "shell/music.h"
#include "shell/resources.h"
#include "shell/signinwindow.h"
#include "store/prompt.h"
#include "store/store.h"
#include "store/systemsettings.h"
#include "store/userlevel.h"

namespace qinvera::shell {

ProgramRun::ProgramRun(store::Prompt &prompt, ScreenRunner *runner, StartOptions options)
    : m_prompt(prompt), m_runner(runner), m_opts(std::move(options))
{
    initResources();
    m_actions = m_opts.actions ? *m_opts.actions : MenuActions::shellCommands();
}

ProgramRun::~ProgramRun()
{
    m_app.reset();
    m_main.reset();
    m_ctx.reset();
    if (m_store)
        m_store->close();
}

QString ProgramRun::lockPath(const QString &home) { return QDir(home).filePath(QStringLiteral("qinvera.lock")); }

ProgramRun::Outcome ProgramRun::start()
{
    const QString home = m_opts.home.isEmpty() ? store::defaultHomeDir() : m_opts.home;
    if (!QDir().mkpath(home)) {
        m_prompt.stop(QStringLiteral("无法建立主目录“%1”，程序不能启动（没有写入的权限，或磁盘已满）。").arg(home));
        return Outcome::StoreFailed;
    }

    // One copy at a time: a second copy ends at once, without a word.  A lock
    // file that cannot be made (a read-only home, a full disk) is no second
    // copy: the program says why it cannot start.
    m_lock = std::make_unique<QLockFile>(lockPath(home));
    m_lock->setStaleLockTime(0);  // a lock left by a crash is stale once its process is gone
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError)
            return Outcome::SecondCopy;
        m_prompt.stop(
            QStringLiteral("无法在主目录“%1”中建立锁文件，程序不能启动（主目录只读，或磁盘已满）。").arg(home));
        return Outcome::StoreFailed;
    }

    // The screen's size: on a screen smaller than the program needs, the
    // member is asked whether to go on.
    QSize screen = m_opts.screenSize.value_or(QSize());
    if (!m_opts.screenSize) {
        if (QScreen *s = QGuiApplication::primaryScreen())
            screen = s->geometry().size();
    }
    if (const auto warning = smallScreenWarning(screen)) {
        if (m_prompt.show(*warning) != store::Answer::Yes) {
            m_lock->unlock();
            return Outcome::SmallScreenRefused;
        }
    }

    // The store of the home folder (the working folder), with its record of
    // system settings.
    m_store = std::make_unique<store::Store>();
    QString err;
    if (!m_store->open(home, &err)) {
        m_prompt.stop(err.isEmpty() ? QStringLiteral("数据库打不开。") : err);
        m_lock->unlock();
        return Outcome::StoreFailed;
    }
    // An exchange file set aside is told, and the run goes on without it.
    for (const QString &notice : m_store->openNotices())
        m_prompt.warning(notice);
    if (QString settingsError; !m_store->systemSettings().ensureRecord(&settingsError))
        m_prompt.warning(QStringLiteral("系统设置未能写入：%1").arg(settingsError));

    // The shared state with the command table and its quit command, and the
    // main window with its title.
    m_ctx = std::make_unique<Context>(*m_store, m_prompt);
    if (m_runner)
        m_ctx->setRunner(m_runner);
    m_ctx->actions = &m_actions;
    m_actions.set(commands::quit, [this](Context &) {
        if (m_app)
            m_app->end();
    });
    m_main = std::make_unique<MainWindow>();
    m_main->setWindowTitle(kMainCaption);
    m_ctx->mainWindow = m_main.get();

    // The splash screen, when the run shows one and 系统设置 has not turned
    // it off.
    if (m_opts.splash && m_store->systemSettings().iniValue(store::kStartWithSplashKey, true).toBool())
        showSplash(*m_ctx, m_opts.splashMs, m_opts.afterSplashMs);

    // The main window, maximized, with no usable menu before sign-in.
    m_main->menuBar()->setEnabled(false);
    QMenuBar *bar = m_main->menuBar();
    m_ctx->setMenuEnabled = [bar](bool on) { bar->setEnabled(on); };
    if (QScreen *s = QGuiApplication::primaryScreen())
        m_main->setGeometry(s->availableGeometry());
    m_main->showMaximized();

    // The background window with wallpaper and music.
    m_background = new BackgroundWindow(*m_ctx, std::move(m_opts.music), m_main.get());
    m_main->setCentralWidget(m_background);
    m_ctx->background = m_background;
    m_background->load();

    // The member of the stored settings and the stored user level; then the
    // sign-in, unless it is automatic.
    const store::SystemSettingsValues &settings = m_store->systemSettings().values();
    m_ctx->state().signedInMember = settings.member;
    m_ctx->state().userLevel = store::storedUserLevel(*m_store);
    if (!settings.autoSignIn)
        openSignIn(*m_ctx);

    // The application object with its run-wide settings (the Environment);
    // exec() builds the menu and runs the main loop.
    m_app = std::make_unique<Application>(*m_ctx, m_main.get(), m_background);
    return Outcome::Running;
}

int ProgramRun::exec()
{
    if (!m_app)
        return 0;
    m_app->run(true);
    m_main->close();
    return 0;
}

}  // namespace qinvera::shell
