// The program's command table: every screen built so far answers its
// command id; the rest of the menu runs "正在建造中".
#include <gtest/gtest.h>

#include "app/commandtable.h"

using namespace qinvera;
namespace commands = shell::commands;

TEST(CommandTable, RegistersTheShellAndEveryBuiltScreen)
{
    const shell::MenuActions table = app::commandTable();
    for (const QString &id :
         {commands::browseAll, commands::signIn, commands::about, commands::help, commands::rebuildIndexes,
          commands::regenerateFirstLines, commands::browser, commands::filterQuery, commands::favourites,
          commands::pinyinEntry, commands::composePoem, commands::fillCi})
        EXPECT_TRUE(table.has(id)) << id.toStdString();
}
