#include "app/commandtable.h"

#include "framework/formhooks.h"
#include "framework/settingswindow.h"
#include "reading/browsersession.h"
#include "reading/browserwindow.h"
#include "reading/readingswindow.h"
#include "reading/sidehooks.h"
#include "shell/backupwindow.h"
#include "shell/context.h"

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
    a.set(commands::readings, [](Context &c) { reading::openReadings(c); });

    // The settings screen, from the menu and from every form's right-click menu.
    a.set(commands::settings, [](Context &c) { framework::openSettings(c); });
    framework::formHooks().poemxt = [](Context &c, QWidget *form) { framework::openSettings(c, form); };

    // The backup screen.
    a.set(commands::backup, [](Context &c) { shell::openBackup(c, store::BackupMode::Backup); });
    a.set(commands::restore, [](Context &c) { shell::openBackup(c, store::BackupMode::Restore); });

    return a;
}

}  // namespace qinvera::app
