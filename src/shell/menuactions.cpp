#include "shell/menuactions.h"

#include "shell/aboutwindow.h"
#include "shell/context.h"
#include "shell/corpusimport.h"
#include "shell/helpwindow.h"
#include "shell/signinwindow.h"
#include "shell/smallcommands.h"
#include "store/helpers.h"
#include "store/maintenance.h"
#include "store/prompt.h"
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

MenuActions MenuActions::shellCommands()
{
    MenuActions a;
    // ---- the shell's own commands
    a.set(commands::browseAll, [](Context &c) { openBrowserOnAllPoems(c); });
    a.set(commands::signIn, [](Context &c) { openSignIn(c); });
    // The first screen 小测验: the sign-in (the program's table opens the
    // quiz after it).
    a.set(commands::signInThenQuiz, [](Context &c) { openSignIn(c); });
    a.set(commands::about, [](Context &c) { openAbout(c); });
    a.set(commands::help, [](Context &c) { openHelp(c); });
    a.set(commands::importFullCorpus, [](Context &c) { importFullCorpus(c); });
    a.set(commands::rebuildIndexes, [](Context &c) {
        QString err;
        if (!store::rebuildIndexes(c.store(), c.prompt(), &err) && !err.isEmpty())
            c.prompt().warning(err);
    });
    a.set(commands::regenerateFirstLines, [](Context &c) {
        QString err;
        if (!store::regenerateFirstLines(c.store(), c.prompt(), &err) && !err.isEmpty())
            c.prompt().warning(err);
    });

    return a;
}

}  // namespace qinvera::shell
