// The program's command table: every screen built so far answers its
// command id; the rest of the menu runs "正在建造中".
#include <gtest/gtest.h>

#include "app/commandtable.h"

using namespace qinvera;
namespace commands = shell::commands;

TEST(CommandTable, RegistersTheShellAndEveryBuiltScreen)
{
    const shell::MenuActions table = app::commandTable();
    for (const QString &id : {commands::browseAll,    commands::signIn,         commands::about,
                              commands::help,         commands::rebuildIndexes, commands::regenerateFirstLines,
                              commands::browser,      commands::filterQuery,    commands::favourites,
                              commands::pinyinEntry,  commands::poemEntry,      commands::authorEntry,
                              commands::memberEntry,  commands::articleEntry,   commands::tuneEntry,
                              commands::categoryList, commands::genreList,      commands::batchModify,
                              commands::composePoem,  commands::fillCi})
        EXPECT_TRUE(table.has(id)) << id.toStdString();
}

#include <QDialog>

#include "screenrunner.h"
#include "shell/context.h"
#include "store/scriptedprompt.h"
#include "testsupport.h"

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
