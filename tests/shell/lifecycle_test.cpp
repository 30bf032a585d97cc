// The life cycle's decisions: small screen, first screen, quit request,
// music file, run-wide settings, print values.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "shell/context.h"
#include "shell/lifecycle.h"
#include "shell/menuactions.h"
#include "store/scriptedprompt.h"
#include "store/systemsettings.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::shell;

// Tests the decisions of the life cycle one by one, without starting the program. Some are plain
// functions from input to result, such as the screen warning, the first screen command and the
// file lookups. Others work on state passed in: confirmQuit talks to a scripted prompt,
// Environment changes a RunSettings and puts it back, and readRunValues copies stored settings
// into SharedState. Temporary folders and stores keep the cases independent of each other.
TEST(SmallScreen, WarnsBelow800By600WithTheSizeAndTheStopIcon)
{
    struct Case {
        QSize size;
        bool warns;
    } cases[] = {
        {{1024, 576}, true}, {{799, 600}, true}, {{800, 599}, true}, {{800, 600}, false}, {{1920, 1080}, false}};
    // Either side below its limit is enough for a warning: 799 by 600 and 800 by 599 both warn,
    // while exactly 800 by 600 passes.
    for (const Case &c : cases) {
        const auto m = smallScreenWarning(c.size);
        EXPECT_EQ(m.has_value(), c.warns) << c.size.width() << "x" << c.size.height();
    }
    const auto m = smallScreenWarning({1024, 576});
    ASSERT_TRUE(m);
    EXPECT_EQ(m->title, QStringLiteral("系统警告"));
    EXPECT_EQ(m->icon, store::Icon::Stop);
    EXPECT_EQ(m->buttons, store::Buttons::YesNo);
    EXPECT_EQ(m->text,
              QStringLiteral("你目前的显示分辨率是1024＊576，\n本系统要求在800＊600以上，\n你一定要强行进入吗？"));
}

TEST(FirstScreen, ChoiceOfInitial)
{
    // Empty and unknown values fall back to the browser. The last row has a trailing blank and
    // must still match favourites, so stored values may come padded.
    const std::pair<const char *, QString> cases[] = {
        {"新增", commands::poemEntry},        {"条件查询", commands::filterQuery}, {"浏览", commands::browser},
        {"小测验", commands::signInThenQuiz}, {"个人收藏", commands::favourites},  {"", commands::browser},
        {"随便", commands::browser},          {"个人收藏 ", commands::favourites},
    };
    for (const auto &[initial, expected] : cases)
        EXPECT_EQ(firstScreenCommand(QString::fromUtf8(initial)), expected) << initial;
}

TEST(QuitRequest, RefusedWhileAWindowIsOpenAndOnlyOkQuits)
{
    store::ScriptedPrompt prompt;
    // The second argument says that a window is open. That case is refused outright, with an Ok
    // button only and no quit question.
    EXPECT_FALSE(confirmQuit(prompt, true));
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages()[0].text,
              QStringLiteral("你还没有退出当前窗口！\n退出当前窗口后方可使用菜单条上其他功能或关闭本系统。"));
    EXPECT_EQ(prompt.messages()[0].title, QStringLiteral("Qinvera"));
    EXPECT_EQ(prompt.messages()[0].icon, store::Icon::Question);
    EXPECT_EQ(prompt.messages()[0].buttons, store::Buttons::Ok);

    // Cancel is the default: an unanswered question keeps the program.
    prompt.clear();
    // No answer is queued here, so the prompt falls back to the message's default button and the
    // result is false.
    EXPECT_FALSE(confirmQuit(prompt, false));
    const store::Message q = *prompt.lastMessage();
    EXPECT_EQ(q.text, QStringLiteral("真的要退出本系统吗？  请确认  "));
    EXPECT_EQ(q.buttons, store::Buttons::OkCancel);
    EXPECT_EQ(q.defaultButton, store::Answer::Cancel);

    // The queued Ok is used up by the next question, which shows that the explicit answer, not the
    // default, lets the program quit.
    prompt.queueAnswer(store::Answer::Ok);
    EXPECT_TRUE(confirmQuit(prompt, false));
}

TEST(MusicFile, StoredPathThenNamesakeInTheProgramFolder)
{
    QTemporaryDir elsewhere, program;
    const QString stored = QDir(elsewhere.path()).filePath(QStringLiteral("春江.wav"));
    const QString namesake = QDir(program.path()).filePath(QStringLiteral("春江.wav"));
    // Opening a temporary QFile for writing creates an empty file and closes it when the statement
    // ends. Only the namesake exists so far; the stored path is created further down.
    QFile(namesake).open(QIODevice::WriteOnly);

    EXPECT_EQ(resolveSoundFile(stored, {program.path()}), namesake);
    // The path uses backslashes, so the file name must be split off at them on every platform, not
    // only where they are the native separator.
    EXPECT_EQ(resolveSoundFile(QStringLiteral("C:\\音乐\\春江.wav"), {program.path()}), namesake);
    QFile(stored).open(QIODevice::WriteOnly);
    // Now both files exist, and the stored path wins over the namesake.
    EXPECT_EQ(resolveSoundFile(stored, {program.path()}), stored);
    // With neither the path nor a namesake present the result is empty, and an empty stored path
    // must not resolve to the program folder itself.
    EXPECT_TRUE(resolveSoundFile(QStringLiteral("/nowhere/无.mid"), {program.path()}).isEmpty());
    EXPECT_TRUE(resolveSoundFile(QString(), {program.path()}).isEmpty());
}

TEST(SearchPath, HomeFolderBeforeItsSubFolders)
{
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("graphics"));
    QDir(home.path()).mkpath(QStringLiteral("HELP"));
    // The same file name is placed in both sub folders, so the result shows which one is searched
    // first.
    QFile(QDir(home.path()).filePath(QStringLiteral("graphics/墙纸.jpg"))).open(QIODevice::WriteOnly);
    QFile(QDir(home.path()).filePath(QStringLiteral("HELP/墙纸.jpg"))).open(QIODevice::WriteOnly);
    // HELP comes before graphics in the search order.
    EXPECT_EQ(findOnSearchPath(home.path(), QStringLiteral("墙纸.jpg")),
              QDir(home.path()).filePath(QStringLiteral("HELP/墙纸.jpg")));
    // A copy in the home folder itself now outranks the HELP copy, although that one still exists.
    QFile(QDir(home.path()).filePath(QStringLiteral("墙纸.jpg"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(findOnSearchPath(home.path(), QStringLiteral("墙纸.jpg")),
              QDir(home.path()).filePath(QStringLiteral("墙纸.jpg")));
    EXPECT_TRUE(findOnSearchPath(home.path(), QStringLiteral("没有.jpg")).isEmpty());
}

TEST(EnvironmentSettings, SetHidesMarksAndMakesEqualityExactResetPutsBack)
{
    store::RunSettings s;
    // Both values start out different from what set() establishes, otherwise the test could not
    // tell a restore from no change.
    s.setShowDeleted(true);
    s.setEquality(store::TextEquality::Prefix);
    {
        // The block bounds the lifetime of env: the old values come back when it is destroyed,
        // with no explicit reset call.
        Environment env(s);
        env.set();
        EXPECT_FALSE(s.showDeleted());
        EXPECT_EQ(s.equality(), store::TextEquality::Exact);
        // If this call recorded again, it would store false and Exact, and the checks after the
        // block would see those instead of true and Prefix.
        env.set();  // a second set keeps the first recording
    }
    EXPECT_TRUE(s.showDeleted());
    EXPECT_EQ(s.equality(), store::TextEquality::Prefix);
}

TEST(RunValues, PrintValuesAndFirstScreenFromPoemxt)
{
    qinvera::testing::TempStore st;
    ASSERT_TRUE(st->systemSettings().updateFields({{QStringLiteral("打印注释"), false},
                                                   {QStringLiteral("打印感想"), true},
                                                   {QStringLiteral("打印出处"), false},
                                                   {QStringLiteral("对齐方式"), 3},
                                                   {QStringLiteral("初始"), QStringLiteral("新增")}}));
    // The initial choice is the return value, while the print values are written into the state
    // passed by reference.
    SharedState state;
    EXPECT_EQ(readRunValues(*st, state), QStringLiteral("新增"));
    EXPECT_FALSE(state.printNotes);
    EXPECT_TRUE(state.printImpressions);
    EXPECT_FALSE(state.printSource);
    EXPECT_EQ(state.printAlignment, 3);
}
