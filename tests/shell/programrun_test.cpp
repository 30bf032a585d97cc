// The run from start to quit: single copy, small screen, sign-in or not,
// background window, index check, first screen, the quit request.
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "shell/application.h"
#include "shell/backgroundwindow.h"
#include "shell/context.h"
#include "shell/mainwindow.h"
#include "shell/programrun.h"
#include "shell/signinwindow.h"
#include "shellsupport.h"
#include "store/maintenance.h"
#include "store/scriptedprompt.h"
#include "store/store.h"
#include "store/systemsettings.h"
#include "store/userlevel.h"
#include <QCheckBox>

using namespace qinvera;
using namespace qinvera::shell;

namespace {

struct RunFixture : ::testing::Test {
    QTemporaryDir home;
    store::ScriptedPrompt prompt;
    qinvera::testing::ShowingRunner runner;
    qinvera::testing::FakeMusicLog music;
    // Names of the stubbed screen commands in the order they ran, so both a wrong screen and a
    // repeated one are visible.
    QStringList ran;

    // Settings stored before the program starts.
    void preset(const QVariantMap &values)
    {
        // A store of its own on the same home folder, closed at the end so that the values are in
        // place before a run opens it.
        store::Store s;
        ASSERT_TRUE(s.open(home.path()));
        ASSERT_TRUE(s.systemSettings().updateFields(values));
        s.close();
    }
    StartOptions options(QSize screen = {1280, 800})
    {
        StartOptions o;
        o.home = home.path();
        o.screenSize = screen;
        // Off by default so that the recorded windows hold no splash; the splash test turns it on
        // again.
        o.splash = false;
        // The port is owned by the run, while the log it writes to belongs to the fixture and can
        // be read after the run has ended.
        o.music = std::make_unique<qinvera::testing::FakeMusicPort>(music);
        MenuActions a = MenuActions::shellCommands();
        // Only these four commands are replaced. commands::quit and the sign-in before the quiz
        // keep their shell handlers, which the quit and quiz tests depend on.
        for (const QString &c : {commands::poemEntry, commands::filterQuery, commands::browser, commands::favourites})
            a.set(c, [this, c](Context &) { ran << c; });
        o.actions = a;
        return o;
    }
    std::unique_ptr<ProgramRun> started(StartOptions o)
    {
        auto m = std::make_unique<ProgramRun>(prompt, &runner, std::move(o));
        // A failed start is only reported here and the run is still returned, since ASSERT cannot
        // be used in a method that returns a value.
        EXPECT_EQ(m->start(), ProgramRun::Outcome::Running);
        return m;
    }
};

}  // namespace

TEST_F(RunFixture, SecondCopyEndsSilently)
{
    preset({{QStringLiteral("自动登录"), true}});
    // Kept in a variable on purpose: a temporary would end at once and the second start would find
    // no running copy.
    auto first = started(options());
    prompt.clear();
    ProgramRun second(prompt, &runner, options());
    EXPECT_EQ(second.start(), ProgramRun::Outcome::SecondCopy);
    EXPECT_EQ(second.mainWindow(), nullptr);
    // Silent means that neither a message nor a transient notice was recorded since the clear.
    EXPECT_TRUE(prompt.entries.isEmpty());
}

TEST_F(RunFixture, SmallScreenAnsweredNoEndsBeforeAnyWindow)
{
    prompt.queueAnswer(store::Answer::No);
    ProgramRun m(prompt, &runner, options({1024, 576}));
    // The refusal comes before the main window is created, hence the null pointer and the empty
    // list of shown windows.
    EXPECT_EQ(m.start(), ProgramRun::Outcome::SmallScreenRefused);
    EXPECT_EQ(m.mainWindow(), nullptr);
    EXPECT_TRUE(runner.shown.isEmpty());
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_TRUE(prompt.messages()[0].text.contains(QStringLiteral("1024＊576")));

    // Yes goes on.
    prompt.queueAnswer(store::Answer::Yes);
    // The refused run m is still in scope, so reaching Running also shows that a refused start
    // does not block later ones.
    ProgramRun again(prompt, &runner, options({1024, 576}));
    EXPECT_EQ(again.start(), ProgramRun::Outcome::Running);
}

TEST_F(RunFixture, AutomaticSignInSkipsTheScreenOtherwiseItOpensWithTheMenuOff)
{
    preset({{QStringLiteral("自动登录"), true}, {QStringLiteral("使用者"), QStringLiteral("李白")}});
    {
        // The block destroys the first run before the settings are changed and the program is
        // started again.
        auto m = started(options());
        // Null means that the runner never got a sign-in window; the name comes from the stored
        // 使用者 instead.
        EXPECT_EQ(runner.last<SignInWindow>(), nullptr);
        EXPECT_EQ(m->context()->state().signedInMember, QStringLiteral("李白"));
        EXPECT_EQ(m->mainWindow()->windowTitle(), QStringLiteral("QinveraV1.0"));
    }
    preset({{QStringLiteral("自动登录"), false}});
    auto m = started(options());
    SignInWindow *s = runner.last<SignInWindow>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isVisible());
    // start() has already returned Running at this point, with the sign-in window still open and
    // the menu waiting for it.
    EXPECT_FALSE(m->mainWindow()->menuBar()->isEnabled());
    s->nameBox()->setText(QStringLiteral("杜牧"));
    s->confirm();
    // Runs the loop's work without waiting for a quit, after which the menu must be usable.
    m->application()->run(false);
    EXPECT_TRUE(m->mainWindow()->menuBar()->isEnabled());
    EXPECT_EQ(m->mainWindow()->menuBar()->actions().size(), 5);
    EXPECT_EQ(m->context()->state().signedInMember, QStringLiteral("杜牧"));
}

TEST_F(RunFixture, FirstScreenOpensOnceByTheStoredChoice)
{
    // The last two rows are an empty and an unknown choice; both end in the browser.
    const std::pair<const char *, QString> cases[] = {
        {"新增", commands::poemEntry}, {"条件查询", commands::filterQuery},
        {"浏览", commands::browser},   {"个人收藏", commands::favourites},
        {"", commands::browser},       {"别的", commands::browser},
    };
    for (const auto &[initial, expected] : cases) {
        preset({{QStringLiteral("自动登录"), true}, {QStringLiteral("初始"), QString::fromUtf8(initial)}});
        ran.clear();
        // Declared inside the loop, so each run ends before the next row's settings are stored.
        auto m = started(options());
        m->application()->run(false);
        m->application()->loopPass();  // a later pass of the loop opens nothing
        EXPECT_EQ(ran, QStringList{expected}) << initial;
        // The pending mark is what keeps later passes from opening the screen again, so it must be
        // cleared once the choice has been carried out.
        EXPECT_FALSE(m->context()->state().firstScreenPending);
    }
}

TEST_F(RunFixture, QuizAsFirstScreenOpensTheSignInAndNothingAfterIt)
{
    preset({{QStringLiteral("自动登录"), true}, {QStringLiteral("初始"), QStringLiteral("小测验")}});
    auto m = started(options());
    m->application()->run(false);
    // The window appears although automatic sign-in is on, because the quiz asks for a name of its
    // own.
    SignInWindow *s = runner.last<SignInWindow>();
    ASSERT_NE(s, nullptr);
    s->nameBox()->setText(QStringLiteral("李贺"));
    s->confirm();
    m->application()->loopPass();
    // ran sees only the four stubbed screens; together with the empty open list below it shows
    // that nothing followed the confirmed name.
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(runner.open().isEmpty());
}

TEST_F(RunFixture, MissingIndexesAreRebuiltWithTheNoticeBeforeTheFirstScreen)
{
    preset({{QStringLiteral("自动登录"), true}});
    auto m = started(options());
    // A precondition of the test: if start() built the indexes, the notice checked below could not
    // come from the loop.
    ASSERT_FALSE(store::poemIndexesPresent(*m->store()));
    m->application()->run(false);
    EXPECT_TRUE(store::poemIndexesPresent(*m->store()));
    ASSERT_FALSE(prompt.entries.isEmpty());
    // The notice has to be the very first entry, ahead of anything the first screen might show.
    EXPECT_EQ(prompt.entries[0].kind, store::ScriptedPrompt::Kind::Transient);
    EXPECT_EQ(prompt.entries[0].message.text, QStringLiteral("正在重建索引，请稍候......"));
    EXPECT_EQ(ran, QStringList{commands::browser});  // after the rebuild
    prompt.clear();
    // Another pass finds the indexes in place and must stay quiet, so the rebuild is not repeated
    // on every turn of the loop.
    m->application()->loopPass();
    EXPECT_TRUE(prompt.entries.isEmpty());
}

TEST_F(RunFixture, QuitRefusedWhileAScreenIsOpenAlsoFromTheCloseBox)
{
    preset({{QStringLiteral("自动登录"), true}});
    auto m = started(options());
    // Lets the first screen and the index rebuild happen now, so that their messages are gone with
    // the clear below.
    m->application()->run(false);
    QDialog screen(m->mainWindow());
    screen.setModal(true);
    // The runner has to know the window, as it would a screen of the program, for it to count as
    // open.
    runner.run(&screen);
    prompt.clear();

    // The first of two ways to quit; the close box on the next line is the second. Both are
    // refused, giving exactly two messages.
    m->actions().run(commands::quit, *m->context());
    EXPECT_FALSE(m->mainWindow()->close());
    ASSERT_EQ(prompt.messages().size(), 2);
    for (const store::Message &msg : prompt.messages()) {
        EXPECT_EQ(msg.text,
                  QStringLiteral("你还没有退出当前窗口！\n退出当前窗口后方可使用菜单条上其他功能或关闭本系统。"));
        EXPECT_EQ(msg.buttons, store::Buttons::Ok);
    }
    EXPECT_TRUE(screen.isVisible());
    EXPECT_TRUE(m->mainWindow()->isVisible());
    // A refused request must leave no trace, otherwise a later pass of the loop could end the
    // program.
    EXPECT_FALSE(m->application()->quitting);

    // With only the background left: Cancel keeps, OK quits and stops the music.
    screen.close();
    prompt.clear();
    // The unanswered question takes its default, Cancel, so close() reports false.
    EXPECT_FALSE(m->mainWindow()->close());
    EXPECT_EQ(prompt.lastMessage()->text, QStringLiteral("真的要退出本系统吗？  请确认  "));
    EXPECT_FALSE(m->application()->quitting);
    prompt.queueAnswer(store::Answer::Ok);
    m->actions().run(commands::quit, *m->context());
    EXPECT_TRUE(m->application()->quitting);
    // The loop is not running here, so its closing steps are called by hand and in order: the
    // other windows first, then the main window is restored and may close without a question.
    EXPECT_TRUE(m->application()->closeOtherWindows());
    m->application()->restoreMainWindowAtExit();
    EXPECT_TRUE(m->mainWindow()->close());
}

TEST_F(RunFixture, BackgroundWindowShowsTheWallpaperAndPlaysTheMusic)
{
    const QString picture = QDir(home.path()).filePath(QStringLiteral("墙纸.png"));
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    ASSERT_TRUE(img.save(picture));
    // The stored music path is gone; its namesake in the program folder plays.
    QFile(QDir(home.path()).filePath(QStringLiteral("渔舟唱晚.mid"))).open(QIODevice::WriteOnly);
    preset({{QStringLiteral("自动登录"), true},
            {QStringLiteral("图象"), picture},
            {QStringLiteral("声音"), QStringLiteral("/old/place/渔舟唱晚.mid")},
            {QStringLiteral("声音开关"), true}});
    {
        // The stored sound path does not exist, so one played entry ending in the file name proves
        // that the namesake in the home folder was found.
        auto m = started(options());
        EXPECT_TRUE(m->background()->hasPicture());
        ASSERT_EQ(music.played.size(), 1);
        EXPECT_TRUE(music.played[0].endsWith(QStringLiteral("渔舟唱晚.mid")));
        EXPECT_TRUE(m->background()->musicPlaying());
        EXPECT_EQ(m->context()->background, m->background());
    }
    EXPECT_FALSE(music.isPlaying);  // the window's end stops the music

    // Switch off, or no sound device: no music.
    music = {};
    // The sound path is still stored from the first preset, so the switch alone decides.
    preset({{QStringLiteral("声音开关"), false}});
    // The run is destroyed at the end of the statement, which is enough because the music would
    // start during start().
    started(options());
    EXPECT_TRUE(music.played.isEmpty());
    music = {};
    // Set after the reset, which would otherwise put the device back to its default.
    music.device = false;
    preset({{QStringLiteral("声音开关"), true}});
    started(options());
    EXPECT_TRUE(music.played.isEmpty());
}

TEST_F(RunFixture, SignInWithTheAutoSwitchMakesTheNextStartSkipTheScreen)
{
    {
        // Nothing is preset, so the run begins with the automatic sign-in off and shows the
        // window.
        auto m = started(options());
        SignInWindow *s = runner.last<SignInWindow>();
        ASSERT_NE(s, nullptr);
        s->autoBox()->setChecked(true);
        s->nameBox()->setText(QStringLiteral("韩愈"));
        // Confirming stores the name and the switch; the next start has only the home folder to
        // learn them from.
        s->confirm();
    }
    // Removes the first run's window from the record, so that last() speaks only for the second
    // start.
    runner.shown.clear();
    auto again = started(options());
    EXPECT_EQ(runner.last<SignInWindow>(), nullptr);
    EXPECT_EQ(again->context()->state().signedInMember, QStringLiteral("韩愈"));
}

namespace {
// A window that refuses to close the first time it is asked.
class Stubborn : public QWidget {
public:
    // The number of close requests so far; 1 is the refused one, 2 the accepted one.
    int asked = 0;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        // Counts before comparing, so the very first request is the one that is ignored.
        if (++asked == 1)
            e->ignore();
        else
            e->accept();
    }
};
}  // namespace

TEST_F(RunFixture, MainLoopWaitsUntilAnAcceptedQuitAndRepeatsWhenAWindowRefusesToClose)
{
    preset({{QStringLiteral("自动登录"), true}});
    auto m = started(options());
    Stubborn other;
    other.show();
    // One Ok for each of the two quit questions. With one answer short, the second question would
    // fall to Cancel and run(true) would keep waiting.
    prompt.queueAnswer(store::Answer::Ok);
    prompt.queueAnswer(store::Answer::Ok);
    int quits = 0;
    auto quit = [&] {
        ++quits;
        m->actions().run(commands::quit, *m->context());
    };
    // The first quit is refused by the window, the second (asked from inside
    // the loop after the first) is accepted.
    QTimer::singleShot(0, [&] {
        // The first request sets quitting, but Stubborn refuses to close, so the program has to go
        // back to waiting.
        quit();
        // Scheduled only after the first request is done, so the order does not depend on timing.
        // The captured locals outlive both timers because run(true) returns after the second.
        QTimer::singleShot(0, quit);
    });
    // Blocks until a quit succeeds. It must come after the timers are set, as nothing else would
    // end it.
    m->application()->run(true);
    EXPECT_EQ(quits, 2);
    EXPECT_EQ(other.asked, 2);
    EXPECT_FALSE(other.isVisible());
    // Set only when the closing went through, so it tells a completed quit from a loop that was
    // merely left.
    EXPECT_TRUE(m->application()->cleanedUp);
    EXPECT_EQ(ran, QStringList{commands::browser});  // the first screen opened once
    EXPECT_TRUE(m->mainWindow()->close());           // the window now closes unasked
}

TEST_F(RunFixture, TheRestoreEntryIsOffUntilTheAdministratorLevelIsGranted)
{
    preset({{QStringLiteral("自动登录"), true}, {QStringLiteral("使用者"), QStringLiteral("李白")}});
    // Finds the entry by the start of its caption, so its position may change freely. Returns null
    // when no list holds it, which the caller checks before use.
    auto restoreEntry = [](QMainWindow *w) -> QAction * {
        // Pads without a list are skipped, because pad->menu() is null for them.
        for (QAction *pad : w->menuBar()->actions())
            if (pad->menu())
                for (QAction *a : pad->menu()->actions())
                    if (a->text().startsWith(QStringLiteral("数据恢复")))
                        return a;
        return nullptr;
    };
    // Off first, then on, using the same home folder: the second round also shows that a stored
    // change is picked up by the next start.
    for (const bool granted : {false, true}) {
        {
            // The inner block ends this store before started() opens the home folder again.
            store::Store s;
            ASSERT_TRUE(s.open(home.path()));
            store::setAdministratorLevel(s, granted);
        }
        auto m = started(options());
        m->application()->run(false);
        QAction *entry = restoreEntry(m->mainWindow());
        ASSERT_NE(entry, nullptr);
        // The menu is never opened here, so the entry must already be right after the start and
        // one run of the loop.
        EXPECT_EQ(entry->isEnabled(), granted);
        // Without the grant the level is empty, not some lower level name.
        EXPECT_EQ(m->context()->state().userLevel, granted ? QStringLiteral("系统管理员") : QString());
    }
}

TEST_F(RunFixture, TheSplashIsShownUnlessTheSettingsTurnedItOff)
{
    preset({{QStringLiteral("自动登录"), true}});
    for (const bool on : {true, false}) {
        {
            store::Store s;
            ASSERT_TRUE(s.open(home.path()));
            // The splash switch is kept as an ini value and not as a field of the system settings,
            // so preset() cannot set it.
            s.systemSettings().setIniValue(store::kStartWithSplashKey, on);
        }
        StartOptions o = options();
        // Both the option and the stored switch must allow the splash. The option is on in both
        // rounds, so the stored switch alone makes the difference.
        o.splash = true;
        // One millisecond each, so the test does not sit through the normal display times.
        o.splashMs = 1;
        o.afterSplashMs = 1;
        // The record carries over from the previous round, so only windows from this index on
        // belong to this run. The index is taken from shown but used on classes, so the two lists
        // must grow together.
        const qsizetype before = runner.shown.size();
        {
            auto m = started(std::move(o));
            // Counts matches by adding the comparison result, so a splash shown twice fails as
            // well as a missing one.
            qsizetype splashes = 0;
            for (qsizetype i = before; i < runner.classes.size(); ++i)
                splashes += runner.classes[i] == QLatin1String("qinvera::shell::AboutWindow");
            EXPECT_EQ(splashes, on ? 1 : 0) << on;
        }
    }
}
