// The run from start to quit: single copy, small screen, sign-in or not,
// background window, index check, first screen, the quit request.
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QCloseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "shell/application.h"
#include "shell/context.h"
#include "shell/log.h"
#include "shell/mainstar.h"
#include "shell/mainwindow.h"
#include "shell/poemjr.h"
#include <QCheckBox>
#include "shell/scriptedprompt.h"
#include "shellsupport.h"
#include "store/maintenance.h"
#include "store/poemxt.h"
#include "store/store.h"

using namespace qinvera;
using namespace qinvera::shell;

namespace {

// Runs Mainstar from start to quit on a temporary home folder, with scripted answers, a runner
// that records windows and a fake music port. The usual path is preset() to store settings,
// options() to build the start options, started() to reach the running state, then run(false) or
// loopPass() to step the loop. What happened is read from the logs kept in the fixture: prompt,
// runner, music and ran. Those logs outlive each Mainstar, so they can still be checked after it
// is destroyed, and must be cleared between two runs of one test.
struct RunFixture : ::testing::Test {
    QTemporaryDir home;
    ScriptedPrompt prompt;
    qinvera::testing::ShowingRunner runner;
    qinvera::testing::FakeMusicLog music;
    // Commands of the stubbed screens in the order they ran; options() installs the handlers that
    // append here.
    QStringList ran;

    // Settings stored before the program starts.
    void preset(const QVariantMap &values)
    {
        store::Store s;
        ASSERT_TRUE(s.open(home.path()));
        ASSERT_TRUE(store::Poemxt(s).set(values));
        // Closed before returning, so the run under test opens the home folder's store by itself.
        s.close();
    }
    StartOptions options(QSize screen = {1280, 800})
    {
        StartOptions o;
        o.home = home.path();
        o.screenSize = screen;
        // The splash is off, so the windows the runner records belong to the start proper.
        o.splash = false;
        o.music = std::make_unique<qinvera::testing::FakeMusicPort>(music);
        MenuActions a = MenuActions::standard();
        // These four screens only leave their name in ran instead of opening. The other standard
        // commands, such as cmd::end, keep their real handlers.
        for (const QString &c : {cmd::poemlr, cmd::poemfilt, cmd::poemll, cmd::poemsc})
            a.set(c, [this, c](Context &) { ran << c; });
        o.actions = a;
        return o;
    }
    std::unique_ptr<Mainstar> started(StartOptions o)
    {
        auto m = std::make_unique<Mainstar>(prompt, &runner, std::move(o));
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to
        // return the run.
        EXPECT_EQ(m->start(), Mainstar::Outcome::Running);
        return m;
    }
};

} // namespace

TEST_F(RunFixture, SecondCopyEndsSilently)
{
    preset({{QStringLiteral("自动登录"), true}});
    // first has to stay alive during the second start, as it is the running copy that the second
    // one finds.
    auto first = started(options());
    prompt.clear();
    Mainstar second(prompt, &runner, options());
    EXPECT_EQ(second.start(), Mainstar::Outcome::SecondCopy);
    EXPECT_EQ(second.mainWindow(), nullptr);
    EXPECT_TRUE(prompt.entries.isEmpty());
}

TEST_F(RunFixture, SmallScreenAnsweredNoEndsBeforeAnyWindow)
{
    // Queued before start(), because the small screen question is asked inside it.
    prompt.queueAnswer(Answer::No);
    Mainstar m(prompt, &runner, options({1024, 576}));
    EXPECT_EQ(m.start(), Mainstar::Outcome::SmallScreenRefused);
    EXPECT_EQ(m.mainWindow(), nullptr);
    EXPECT_TRUE(runner.shown.isEmpty());
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_TRUE(prompt.messages()[0].text.contains(QStringLiteral("1024＊576")));

    // Yes goes on.
    prompt.queueAnswer(Answer::Yes);
    // m still exists here, so a refused start must not count as a running copy; otherwise this one
    // would end as SecondCopy.
    Mainstar again(prompt, &runner, options({1024, 576}));
    EXPECT_EQ(again.start(), Mainstar::Outcome::Running);
}

TEST_F(RunFixture, AutomaticSignInSkipsTheScreenOtherwiseItOpensWithTheMenuOff)
{
    preset({{QStringLiteral("自动登录"), true}, {QStringLiteral("使用者"), QStringLiteral("李白")}});
    {
        // The block ends this run before the settings change, so that the next start on the same
        // home folder is not taken for a second copy.
        auto m = started(options());
        EXPECT_EQ(runner.last<poemjr>(), nullptr);
        EXPECT_EQ(m->context()->state().muser, QStringLiteral("李白"));
        EXPECT_EQ(m->mainWindow()->windowTitle(), QStringLiteral("QinveraV1.0"));
    }
    preset({{QStringLiteral("自动登录"), false}});
    auto m = started(options());
    poemjr *s = runner.last<poemjr>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isVisible());
    // While the sign-in screen is open the menu is off; it comes back once the name is confirmed
    // and the loop has been entered.
    EXPECT_FALSE(m->mainWindow()->menuBar()->isEnabled());
    s->nameBox()->setText(QStringLiteral("杜牧"));
    s->confirm();
    // With false the call returns after its work instead of waiting for a quit.
    m->application()->run(false);
    EXPECT_TRUE(m->mainWindow()->menuBar()->isEnabled());
    EXPECT_EQ(m->mainWindow()->menuBar()->actions().size(), 5);
    EXPECT_EQ(m->context()->state().muser, QStringLiteral("杜牧"));
}

TEST_F(RunFixture, FirstScreenOpensOnceByTheStoredChoice)
{
    const std::pair<const char *, QString> cases[] = {
        {"新增", cmd::poemlr}, {"条件查询", cmd::poemfilt}, {"浏览", cmd::poemll},
        {"个人收藏", cmd::poemsc}, {"", cmd::poemll},     {"别的", cmd::poemll},
    };
    for (const auto &[initial, expected] : cases) {
        // The previous run was destroyed at the end of the loop body, so these settings are read
        // by a fresh start.
        preset({{QStringLiteral("自动登录"), true}, {QStringLiteral("初始"), QString::fromUtf8(initial)}});
        ran.clear();
        auto m = started(options());
        m->application()->run(false);
        m->application()->loopPass();  // a later pass of the loop opens nothing
        // Comparing with a one-element list catches both a wrong screen and the same screen opened
        // twice.
        EXPECT_EQ(ran, QStringList{expected}) << initial;
        EXPECT_FALSE(m->context()->state().mpoemfirst);
    }
}

TEST_F(RunFixture, QuizAsFirstScreenOpensTheSignInAndNothingAfterIt)
{
    // Automatic sign-in is on, yet the quiz as first screen still asks who is taking it.
    preset({{QStringLiteral("自动登录"), true}, {QStringLiteral("初始"), QStringLiteral("小测验")}});
    auto m = started(options());
    m->application()->run(false);
    poemjr *s = runner.last<poemjr>();
    ASSERT_NE(s, nullptr);
    s->nameBox()->setText(QStringLiteral("李贺"));
    s->confirm();
    m->application()->loopPass();
    // Confirming the name must not lead on to one of the stubbed screens, not even the browser
    // used as fallback.
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(runner.open().isEmpty());
}

TEST_F(RunFixture, MissingIndexesAreRebuiltWithTheNoticeBeforeTheFirstScreen)
{
    preset({{QStringLiteral("自动登录"), true}});
    auto m = started(options());
    // start() alone leaves the indexes missing; the check and the rebuild belong to the loop.
    ASSERT_FALSE(store::poemcdxPresent(*m->store()));
    m->application()->run(false);
    EXPECT_TRUE(store::poemcdxPresent(*m->store()));
    ASSERT_FALSE(prompt.entries.isEmpty());
    // The notice is a transient message, which needs no answer, so nothing has to be queued for
    // it.
    EXPECT_EQ(prompt.entries[0].kind, ScriptedPrompt::Kind::Transient);
    EXPECT_EQ(prompt.entries[0].message.text, QStringLiteral("正在重建索引，请稍候......"));
    EXPECT_EQ(ran, QStringList{cmd::poemll});  // after the rebuild
    prompt.clear();
    // The indexes now exist, so a second pass must not show the notice again.
    m->application()->loopPass();
    EXPECT_TRUE(prompt.entries.isEmpty());
}

TEST_F(RunFixture, QuitRefusedWhileAScreenIsOpenAlsoFromTheCloseBox)
{
    preset({{QStringLiteral("自动登录"), true}});
    auto m = started(options());
    m->application()->run(false);
    QDialog screen(m->mainWindow());
    screen.setModal(true);
    // Shown through the runner, as the program's own screens are, so the quit check meets a real
    // open modal window.
    runner.run(&screen);
    prompt.clear();

    // The menu command and the close box must take the same route: one refusal each makes the two
    // messages expected below.
    m->actions().run(cmd::end, *m->context());
    EXPECT_FALSE(m->mainWindow()->close());
    ASSERT_EQ(prompt.messages().size(), 2);
    for (const Message &msg : prompt.messages())
        EXPECT_EQ(msg, quitRefusedMessage());
    EXPECT_TRUE(screen.isVisible());
    EXPECT_TRUE(m->mainWindow()->isVisible());
    EXPECT_FALSE(m->application()->lquitting);

    // With only the background left: Cancel keeps, OK quits and stops the music.
    screen.close();
    prompt.clear();
    // No answer is queued, so the default Cancel applies and the close event is refused.
    EXPECT_FALSE(m->mainWindow()->close());
    EXPECT_EQ(prompt.lastMessage()->text, quitQuestion().text);
    EXPECT_FALSE(m->application()->lquitting);
    prompt.queueAnswer(Answer::Ok);
    m->actions().run(cmd::end, *m->context());
    EXPECT_TRUE(m->application()->lquitting);
    // The test takes over the steps that follow an accepted quit: cleanup(), then cleanup2(),
    // after which the main window closes without a question.
    EXPECT_TRUE(m->application()->cleanup());
    m->application()->cleanup2();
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
        // The block destroys the run while the music is playing, so that the check after it sees
        // the stop.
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
    // Only the switch is changed; the picture and the sound path from the earlier preset stay
    // stored.
    preset({{QStringLiteral("声音开关"), false}});
    // The returned run is a temporary and ends with this statement, but the fixture's music log
    // keeps what it did.
    started(options());
    EXPECT_TRUE(music.played.isEmpty());
    music = {};
    // The switch is on again below, so the missing device alone must keep the music silent.
    music.device = false;
    preset({{QStringLiteral("声音开关"), true}});
    started(options());
    EXPECT_TRUE(music.played.isEmpty());
}

TEST_F(RunFixture, SignInWithTheAutoSwitchMakesTheNextStartSkipTheScreen)
{
    {
        // Without a preset the automatic sign-in is off, so the screen appears.
        auto m = started(options());
        poemjr *s = runner.last<poemjr>();
        ASSERT_NE(s, nullptr);
        s->autoBox()->setChecked(true);
        s->nameBox()->setText(QStringLiteral("韩愈"));
        s->confirm();
    }
    // Forget the first run's screen, otherwise last() could report it for the second start.
    runner.shown.clear();
    auto again = started(options());
    EXPECT_EQ(runner.last<poemjr>(), nullptr);
    EXPECT_EQ(again->context()->state().muser, QStringLiteral("韩愈"));
}

namespace {
// A window that refuses to close the first time it is asked.
class Stubborn : public QWidget {
public:
    // Counts the close requests, so a test can tell a refused try from the repeated one.
    int asked = 0;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        if (++asked == 1)
            e->ignore();
        else
            e->accept();
    }
};
} // namespace

TEST_F(RunFixture, MainLoopWaitsUntilAnAcceptedQuitAndRepeatsWhenAWindowRefusesToClose)
{
    preset({{QStringLiteral("自动登录"), true}});
    auto m = started(options());
    Stubborn other;
    other.show();
    // Two answers for two quit questions: the first quit is accepted by the user but held up by
    // the window, the second goes through.
    prompt.queueAnswer(Answer::Ok);
    prompt.queueAnswer(Answer::Ok);
    int quits = 0;
    auto quit = [&] {
        ++quits;
        m->actions().run(cmd::end, *m->context());
    };
    // Both timers are set before run(true) because that call blocks. They fire from inside the
    // loop, the second well after the first has been refused.
    QTimer::singleShot(10, quit);
    QTimer::singleShot(80, quit);
    // Returns only after the second quit. At the first one Stubborn ignores its close event, so
    // asked is 1 and the loop goes on; at the second asked becomes 2 and the window closes.
    m->application()->run(true);
    EXPECT_EQ(quits, 2);
    EXPECT_EQ(other.asked, 2);
    EXPECT_FALSE(other.isVisible());
    EXPECT_TRUE(m->application()->lisclean);
    EXPECT_EQ(ran, QStringList{cmd::poemll});  // the first screen opened once
    EXPECT_TRUE(m->mainWindow()->close());     // the window now closes unasked
}
