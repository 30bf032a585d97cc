#include "app/commandtable.h"

#include "reading/browsersession.h"
#include "reading/browserwindow.h"
#include "reading/sidehooks.h"
#include "shell/context.h"
#include "workbench/composepoemwindow.h"
#include "workbench/fillciwindow.h"

namespace qinvera::app {

using shell::Context;
namespace commands = shell::commands;

shell::MenuActions commandTable()
{
    shell::MenuActions a = shell::MenuActions::shellCommands();

    // Reading: the browser (and its search commands for every form), the
    // conditional query, favourites, pinyin entry.
    reading::registerBrowserHooks();
    a.set(commands::browser, [](Context &c) { reading::openBrowser(c, 1); });
    a.set(commands::filterQuery, [](Context &c) { reading::openConditionQuery(c); });
    a.set(commands::favourites, [](Context &c) { reading::openFavourites(c); });
    a.set(commands::pinyinEntry, [](Context &c) { reading::openPinyinEntry(c); });

    // Workbench: the two composition workbenches, for the signed-in member
    // (the member screen's works-list buttons stand the member in for it).
    a.set(commands::composePoem, [](Context &c) { workbench::openComposePoem(c); });
    a.set(commands::fillCi, [](Context &c) { workbench::openFillCi(c); });

    return a;
}

}  // namespace qinvera::app
