#include "admin/commands.h"
#include "shell/scriptedprompt.h"
#include "store/maintenance.h"
#include "store/store.h"

namespace qinvera::admin {

namespace {
int withStore(bool (*job)(store::Store &, shell::Prompt &, QString *))
{
    store::Store st;
    QString e;
    if (!st.open(store::defaultHomeDir(), &e)) {
        err(e + QLatin1Char('\n'));
        return 1;
    }
    shell::ScriptedPrompt prompt;
    const bool ok = job(st, prompt, &e);
    for (const QString &t : prompt.texts())
        out(t + QLatin1Char('\n'));
    if (!ok) {
        err(e + QLatin1Char('\n'));
        return 1;
    }
    return 0;
}
} // namespace

int cmdReindex(const QStringList &) { return withStore(&store::mreindex); }
int cmdFirstLines(const QStringList &) { return withStore(&store::mscdyj); }

} // namespace qinvera::admin
