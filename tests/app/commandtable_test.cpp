// The program's command table: every screen built so far answers its
// command id; the rest of the menu runs "正在建造中".
#include <gtest/gtest.h>

#include "app/commandtable.h"
#include "framework/formhooks.h"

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
                              commands::signInThenQuiz})
        EXPECT_TRUE(table.has(id)) << id.toStdString();
}

TEST(CommandTable, SetsTheRightClickExports)
{
    (void)app::commandTable();
    EXPECT_TRUE(bool(framework::formHooks().poemtotxt));
    EXPECT_TRUE(bool(framework::formHooks().poemtodbf));
    EXPECT_TRUE(bool(framework::formHooks().poemxt));
}
