// The program's command table: every screen built so far answers its
// command id; the rest of the menu runs "正在建造中".
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <tuple>

#include "app/commandtable.h"
#include "catalogue/memberentrywindow.h"
#include "framework/formhooks.h"
#include "framework/rightmenu.h"
#include "screenrunner.h"
#include "shell/context.h"
#include "store/scriptedprompt.h"
#include "testsupport.h"
#include "workbench/composepoemwindow.h"
#include "workbench/fillciwindow.h"

using namespace qinvera;
namespace commands = shell::commands;

TEST(CommandTable, RegistersTheShellAndEveryBuiltScreen)
{
    const shell::MenuActions table = app::commandTable();
    for (const QString &id : {commands::browseAll,
                              commands::signIn,
                              commands::about,
                              commands::help,
                              commands::rebuildIndexes,
                              commands::regenerateFirstLines,
                              commands::browser,
                              commands::filterQuery,
                              commands::favourites,
                              commands::pinyinEntry,
                              commands::poemEntry,
                              commands::authorEntry,
                              commands::memberEntry,
                              commands::articleEntry,
                              commands::tuneEntry,
                              commands::categoryList,
                              commands::genreList,
                              commands::batchModify,
                              commands::importPoemText,
                              commands::importMemberText,
                              commands::importPoemExchange,
                              commands::importMemberExchange,
                              commands::readings,
                              commands::settings,
                              commands::backup,
                              commands::restore,
                              commands::countStatistics,
                              commands::frequencyResults,
                              commands::quiz,
                              commands::signInThenQuiz,
                              commands::composePoem,
                              commands::fillCi})
        EXPECT_TRUE(table.has(id)) << id.toStdString();
}

TEST(CommandTable, SetsTheRightClickExports)
{
    (void)app::commandTable();
    EXPECT_TRUE(bool(framework::formHooks().exportText));
    EXPECT_TRUE(bool(framework::formHooks().exportToExchange));
    EXPECT_TRUE(bool(framework::formHooks().openSettings));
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
