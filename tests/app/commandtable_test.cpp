// The program's command table: each command word of the menus opens its
// screen, and the hooks of the forms' right-click menus reach theirs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <cstdlib>
#include <cxxabi.h>
#include <ostream>
#include <tuple>
#include <typeinfo>

#include "app/commandtable.h"
#include "catalogue/memberentrywindow.h"
#include "catalogue/poementrywindow.h"
#include "exchange/exchangeimportwindow.h"
#include "fakesound.h"
#include "framework/formhooks.h"
#include "framework/rightmenu.h"
#include "recordings/readings.h"
#include "screenrunner.h"
#include "shell/context.h"
#include "store/scriptedprompt.h"
#include "testsupport.h"
#include "workbench/composepoemwindow.h"
#include "workbench/fillciwindow.h"

using namespace qinvera;
namespace commands = shell::commands;

// Texts in failure messages as text.
static void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QString demangled(const char *name)
{
    int status = 0;
    char *readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const QString out = QString::fromLatin1(status == 0 ? readable : name);
    std::free(readable);
    return out;
}

// The test runner that also records the C++ class of each screen (the
// meta-object names only the nearest class with Q_OBJECT).
class ClassRecordingRunner : public qinvera::testing::TestScreenRunner {
public:
    int run(QDialog *screen) override
    {
        screenClasses << demangled(typeid(*screen).name());
        menuOnWhileShown << (menuOn && *menuOn);
        return TestScreenRunner::run(screen);
    }
    void forget()
    {
        for (const auto &s : shown)
            delete s.data();
        shown.clear();
        titles.clear();
        classes.clear();
        screenClasses.clear();
        menuOnWhileShown.clear();
    }
    QStringList screenClasses;
    QList<bool> menuOnWhileShown;  // the main menu's state as each screen opened
    const bool *menuOn = nullptr;
};

// The program's command table over a library of its own, the member 李四
// signed in, every screen shown through the recording runner.
struct Program {
    qinvera::testing::TempStore store;
    store::ScriptedPrompt prompt;
    shell::Context ctx{*store, prompt};
    ClassRecordingRunner runner;
    const shell::MenuActions table = app::commandTable();
    bool menuOn = true;

    Program()
    {
        // A machine with a sound device (the no-device answers are tested
        // with the sound screens).
        recordings::setSoundBackendFactory([] { return std::make_unique<qinvera::testing::FakeSound>(); });
        ctx.setMenuEnabled = [this](bool on) { menuOn = on; };
        runner.menuOn = &menuOn;
        ctx.setRunner(&runner);
        ctx.actions = &table;
        ctx.state().signedInMember = QStringLiteral("李四");
    }
    ~Program()
    {
        runner.forget();
        recordings::setSoundBackendFactory({});
    }
};

QWidget *visibleTopLevel(const char *className)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String(className))
            return w;
    return nullptr;
}

}  // namespace

// Each command word of the menus (as the menus and the first-screen choice
// store it) opens its screen, with that screen's caption, and no "正在建造中".
TEST(CommandTable, EachMenuCommandOpensItsScreen)
{
    const struct {
        const char *command;
        QStringList screens;  // the C++ class of each screen opened, in order
        QStringList titles;
    } cases[] = {
        {"poemlr", {"qinvera::catalogue::PoemEntryWindow"}, {"新增或修改"}},
        {"poetlr", {"qinvera::catalogue::AuthorEntryWindow"}, {"作者信息录入"}},
        {"userxx", {"qinvera::catalogue::MemberEntryWindow"}, {"网友信息录入"}},
        {"poemcslr", {"qinvera::catalogue::ArticlesWindow"}, {"诗词常识"}},
        {"poemcplr", {"qinvera::catalogue::TuneEntryWindow"}, {"词牌信息录入"}},
        {"poemlblr", {"qinvera::catalogue::CategoryListWindow"}, {"类别管理"}},
        {"poemtclr", {"qinvera::catalogue::GenreListWindow"}, {"体裁管理"}},
        {"cpxg", {"qinvera::catalogue::BatchModifyDialog"}, {"成批修改"}},
        {"poemyr:poemexch", {"qinvera::exchange::ExchangeImportWindow"}, {"从交接数据库引入数据"}},
        {"poemyr:userexch", {"qinvera::exchange::ExchangeImportWindow"}, {"从交接数据库引入数据"}},
        {"pfromtxt", {"qinvera::exchange::TextImportWindow"}, {"从文本文件引入古代诗词"}},
        {"ufromtxt", {"qinvera::exchange::TextImportWindow"}, {"从文本文件引入网友诗词"}},
        {"pyzslr", {"qinvera::pinyin::PinyinEntryWindow"}, {"拼音注释录入"}},
        {"mll", {"qinvera::browser::BrowserWindow"}, {"Qinvera共有记录0条"}},
        {"poemll", {"qinvera::browser::BrowserWindow"}, {"Qinvera共有记录0条"}},
        {"poemfilt", {"qinvera::browser::FilterBuilderDialog"}, {"设定条件查询"}},
        {"tjsd", {"qinvera::statistics::CountSetupWindow"}, {"诗词条数统计设定"}},
        {"tjjgll", {"qinvera::statistics::SavedResultsWindow"}, {"统计结果浏览"}},
        {"poemsc", {"qinvera::collection::FavouritesWindow"}, {"李四的收藏"}},
        {"poemsoun", {"qinvera::recordings::ReadingsWindow"}, {"已配音诗词欣赏"}},
        {"poemxcy", {"qinvera::quiz::QuizWindow"}, {"小测验"}},
        {"poemfhl", {"qinvera::quiz::FlyingFlowerWindow"}, {"飞花令"}},
        {"poemjr:poemxcy",
         {"qinvera::shell::SignInWindow", "qinvera::quiz::QuizWindow"},
         {"李四，您好！欢迎进入【Qinvera】", "小测验"}},
        {"poemzs", {"qinvera::workbench::ComposePoemWindow"}, {"我要作诗"}},
        {"poemtc", {"qinvera::workbench::FillCiWindow"}, {"我要填词"}},
        {"poemjr", {"qinvera::shell::SignInWindow"}, {"李四，您好！欢迎进入【Qinvera】"}},
        {"sys_back:1", {"qinvera::shell::BackupWindow"}, {"【系统维护—备份数据】"}},
        {"sys_back:2", {"qinvera::shell::BackupWindow"}, {"【系统维护—恢复备份】"}},
        {"about", {"qinvera::shell::AboutWindow"}, {"Qinvera"}},
        {"poemxt", {"qinvera::framework::SettingsWindow"}, {"系统设置"}},
    };
    Program p;
    for (const auto &c : cases) {
        p.runner.forget();
        p.prompt.clear();
        // Each case from a main menu that is on (a screen the test runner
        // left open does not count).
        p.ctx.openScreens = 0;
        p.menuOn = true;
        shell::runCommand(p.ctx, QString::fromUtf8(c.command));
        EXPECT_EQ(p.runner.screenClasses, c.screens) << c.command;
        EXPECT_EQ(p.runner.titles, c.titles) << c.command;
        // The main menu is off while a screen is open, whichever screen (the
        // sign-in, which also opens before the menu is used, keeps the start's own rule).
        for (qsizetype i = 0; i < p.runner.menuOnWhileShown.size(); ++i)
            if (p.runner.screenClasses.value(i) != QLatin1String("qinvera::shell::SignInWindow"))
                EXPECT_FALSE(p.runner.menuOnWhileShown[i])
                    << c.command << " " << p.runner.screenClasses.value(i).toStdString();
        EXPECT_TRUE(p.prompt.entries.isEmpty())
            << c.command << ": " << p.prompt.entries.value(0).message.text.toStdString();
        // The two exchange imports differ in the table they read.
        if (auto *w = p.runner.last<exchange::ExchangeImportWindow>()) {
            EXPECT_EQ(w->exchangeTable(), QString::fromUtf8(c.command).section(QLatin1Char(':'), 1)) << c.command;
        }
    }
}

// 诗词浏览 shows every poem: the condition the browser had goes first.
TEST(CommandTable, BrowsingAllPoemsDropsTheBrowsersCondition)
{
    Program p;
    store::WorkArea &poem = p.store->poem();
    for (const char *author : {"李白", "杜甫"})
        ASSERT_GT(poem.append({{QStringLiteral("作者"), QString::fromUtf8(author)}}), 0);
    ASSERT_TRUE(poem.setFilter(QStringLiteral("作者=\"李白\"")));
    shell::runCommand(p.ctx, QStringLiteral("poemll"));
    EXPECT_EQ(poem.filter(), QStringLiteral("作者=\"李白\""));
    shell::runCommand(p.ctx, QStringLiteral("mll"));
    EXPECT_TRUE(poem.filter().isEmpty());
    EXPECT_EQ(p.runner.screenClasses,
              (QStringList{"qinvera::browser::BrowserWindow", "qinvera::browser::BrowserWindow"}));
}

// The commands without a screen of their own: the help window beside the
// screens, and the two maintenance jobs with their notices.
TEST(CommandTable, HelpAndTheMaintenanceCommands)
{
    Program p;
    shell::runCommand(p.ctx, QStringLiteral("help"));
    QWidget *help = visibleTopLevel("qinvera::shell::HelpWindow");
    ASSERT_NE(help, nullptr);
    help->close();
    EXPECT_TRUE(p.prompt.entries.isEmpty());

    const struct {
        const char *command;
        const char *notice;
        const char *done;
    } jobs[] = {{"mreindex", "正在重建索引，请稍候......", "索引已重建完毕。"},
                {"mscdyj", "正在处理，请稍候......", "第一句已重新生成完毕。"}};
    for (const auto &j : jobs) {
        p.prompt.clear();
        shell::runCommand(p.ctx, QString::fromUtf8(j.command));
        ASSERT_EQ(p.prompt.entries.size(), 2) << j.command;
        EXPECT_EQ(p.prompt.entries[0].kind, store::ScriptedPrompt::Kind::Transient) << j.command;
        EXPECT_EQ(p.prompt.entries[0].message.text, QString::fromUtf8(j.notice)) << j.command;
        // The notice goes when the work is done, and the job says it is done.
        EXPECT_TRUE(p.prompt.noticeShowing.isEmpty()) << j.command;
        EXPECT_EQ(p.prompt.entries[1].message.text, QString::fromUtf8(j.done)) << j.command;
        EXPECT_EQ(p.prompt.entries[1].message.icon, store::Icon::Information) << j.command;
    }
    EXPECT_TRUE(p.runner.shown.isEmpty());
}

// A form's right-click 生成文本文件, 引出到交换数据库中 and 系统设置 open their
// screens over that form.
TEST(CommandTable, TheRightClickHooksOpenTheirScreensOverTheForm)
{
    Program p;
    shell::runCommand(p.ctx, QStringLiteral("poemlr"));
    auto *form = p.runner.last<catalogue::PoemEntryWindow>();
    ASSERT_NE(form, nullptr);
    p.runner.screenClasses.clear();
    QList<QWidget *> parents;
    for (int i = 0; i < 3; ++i)
        p.runner.handlers << [&parents](QDialog *screen) {
            parents << screen->parentWidget();
            return int(QDialog::Rejected);
        };
    const framework::FormHooks &hooks = framework::formHooks();
    framework::runHook(hooks.exportText, p.ctx, form);
    framework::runHook(hooks.exportToExchange, p.ctx, form);
    framework::runHook(hooks.openSettings, p.ctx, form);
    EXPECT_EQ(p.runner.screenClasses,
              (QStringList{"qinvera::exchange::TextExportDialog", "qinvera::exchange::ExchangeExportDialog",
                           "qinvera::framework::SettingsWindow"}));
    EXPECT_EQ(parents, (QList<QWidget *>{form, form, form}));
    EXPECT_TRUE(p.prompt.entries.isEmpty());
}

// 吟诗填词 → 我要吟诗 / 我要填词 open the two workbenches for the signed-in member.
TEST(CommandTable, TheWorkbenchCommandsOpenTheWorkbenches)
{
    qinvera::testing::TempStore store;
    store::ScriptedPrompt prompt;
    shell::Context ctx(*store, prompt);
    qinvera::testing::TestScreenRunner runner;
    ctx.setRunner(&runner);
    const shell::MenuActions table = app::commandTable();
    ctx.actions = &table;
    ctx.state().signedInMember = QStringLiteral("李四");
    shell::runCommand(ctx, commands::composePoem);
    shell::runCommand(ctx, commands::fillCi);
    EXPECT_EQ(runner.titles, (QStringList{QStringLiteral("我要作诗"), QStringLiteral("我要填词")}));
    EXPECT_TRUE(prompt.entries.isEmpty());
    for (const auto &s : runner.shown)
        delete s.data();
}

// The member screen's "该作者诗作一览" / "该作者词作一览" open the workbenches for
// the member on screen, not for the signed-in member.
TEST(CommandTable, TheMemberScreensWorksButtonsOpenTheWorkbenchesForThatMember)
{
    qinvera::testing::TempStore store;
    store::ScriptedPrompt prompt;
    shell::Context ctx(*store, prompt);
    qinvera::testing::TestScreenRunner runner;
    ctx.setRunner(&runner);
    const shell::MenuActions table = app::commandTable();
    ctx.actions = &table;
    ctx.state().signedInMember = QStringLiteral("李四");
    store::WorkArea &members = store->area(QStringLiteral("poemuser"));
    ASSERT_GT(members.append({{QStringLiteral("姓名"), QStringLiteral("王五")}}), 0);
    store::WorkArea &poems = store->area(QStringLiteral("userpoem"));
    for (const auto &[title, author, genre] :
         {std::tuple{"秋思", "王五", "七绝"}, std::tuple{"临江仙·夜", "王五", "词"},
          std::tuple{"春晓", "李四", "五绝"}})
        ASSERT_GT(poems.append({{QStringLiteral("题目"), QString::fromUtf8(title)},
                                {QStringLiteral("作者"), QString::fromUtf8(author)},
                                {QStringLiteral("体裁"), QString::fromUtf8(genre)}}),
                  0);

    shell::runCommand(ctx, commands::memberEntry);
    auto *memberScreen = runner.last<catalogue::MemberEntryWindow>();
    ASSERT_NE(memberScreen, nullptr);
    memberScreen->poemsButton()->click();
    auto *poem = runner.last<workbench::ComposePoemWindow>();
    ASSERT_NE(poem, nullptr);
    EXPECT_EQ(poem->member(), QStringLiteral("王五"));
    EXPECT_EQ(poems.text(QStringLiteral("题目")), QStringLiteral("秋思"));
    delete poem;
    memberScreen->ciButton()->click();
    auto *ci = runner.last<workbench::FillCiWindow>();
    ASSERT_NE(ci, nullptr);
    EXPECT_EQ(ci->member(), QStringLiteral("王五"));
    delete ci;
    EXPECT_EQ(ctx.state().signedInMember, QStringLiteral("李四"));
    delete memberScreen;
}

// The workbenches' right-click exports reach the exchange's dialogs with the member's poems.
TEST(CommandTable, TheWorkbenchExportsOpenTheExchangeDialogs)
{
    qinvera::testing::TempStore store;
    store::ScriptedPrompt prompt;
    shell::Context ctx(*store, prompt);
    qinvera::testing::TestScreenRunner runner;
    ctx.setRunner(&runner);
    const shell::MenuActions table = app::commandTable();
    ctx.actions = &table;
    shell::runCommand(ctx, commands::composePoem);
    auto *w = runner.last<workbench::ComposePoemWindow>();
    ASSERT_NE(w, nullptr);
    w->runContextAction(framework::rightaction::kToText);
    w->runContextAction(framework::rightaction::kToExchange);
    ASSERT_EQ(runner.classes.size(), 3);
    EXPECT_EQ(runner.classes[1], QStringLiteral("qinvera::exchange::TextExportDialog"));
    EXPECT_EQ(runner.classes[2], QStringLiteral("qinvera::exchange::ExchangeExportDialog"));
    for (const auto &s : runner.shown)
        delete s.data();
}
