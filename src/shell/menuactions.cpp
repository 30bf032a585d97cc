#include "shell/menuactions.h"

#include "reading/browser.h"
#include "reading/poemll.h"
#include "reading/sidehooks.h"
#include "shell/about.h"
#include "shell/context.h"
#include "shell/helpwindow.h"
#include "shell/poemjr.h"
#include "shell/prompt.h"
#include "shell/smallcommands.h"
#include "store/helpers.h"
#include "store/maintenance.h"
#include "store/store.h"

namespace qinvera::shell {

void MenuActions::run(const QString &command, Context &ctx) const
{
    const auto it = m_actions.constFind(command);
    if (it == m_actions.constEnd() || !*it) {
        store::NotYet(ctx.prompt());
        return;
    }
    (*it)(ctx);
}

void runCommand(Context &ctx, const QString &command)
{
    if (!ctx.actions) {
        store::NotYet(ctx.prompt());
        return;
    }
    ctx.actions->run(command, ctx);
}

MenuActions MenuActions::standard()
{
    MenuActions a;
    // ---- the shell's own commands
    a.set(cmd::mll, [](Context &c) { mll(c); });
    a.set(cmd::poemjr, [](Context &c) { openSignIn(c); });
    a.set(cmd::about, [](Context &c) { openAbout(c); });
    a.set(cmd::help, [](Context &c) { openHelp(c); });
    a.set(cmd::mreindex, [](Context &c) {
        QString err;
        if (!store::mreindex(c.store(), c.prompt(), &err) && !err.isEmpty())
            c.prompt().warning(err);
    });
    a.set(cmd::mscdyj, [](Context &c) {
        QString err;
        if (!store::mscdyj(c.store(), c.prompt(), &err) && !err.isEmpty())
            c.prompt().warning(err);
    });

    // ---- screens of the other subsystems: one line each, e.g.
    // a.set(cmd::poemll, [](Context &c) { reading::openPoemll(c, 1); });
    // Reading: the browser (and its search commands for every form), the conditional query.
    reading::registerBrowserHooks();
    a.set(cmd::poemll, [](Context &c) { reading::openBrowser(c, 1); });
    a.set(cmd::poemfilt, [](Context &c) { reading::openConditionQuery(c); });
    a.set(cmd::poemsc, [](Context &c) { reading::openFavourites(c); });
    a.set(cmd::pyzslr, [](Context &c) { reading::openPinyinEntry(c); });

    return a;
}

} // namespace qinvera::shell
