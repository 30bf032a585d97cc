#include "admin/commands.h"
#include "store/maintenance.h"
#include "store/scriptedprompt.h"
#include "store/store.h"
#include "store/writelock.h"

namespace qinvera::admin {

namespace {
int withStore(bool (*job)(store::Store &, store::Prompt &, QString *))
{
    const QString home = store::defaultHomeDir();
    store::WriteLock lock;
    if (!lockForWriting(lock, home))
        return lockRefusalCode(lock);
    store::Store st;
    QString e;
    if (!st.open(home, &e)) {
        err(e + QLatin1Char('\n'));
        return 1;
    }
    printOpenNotices(st);
    store::ScriptedPrompt prompt;
    const bool ok = job(st, prompt, &e);
    for (const QString &t : prompt.texts())
        out(t + QLatin1Char('\n'));
    if (!ok) {
        err(e + QLatin1Char('\n'));
        return 1;
    }
    return 0;
}
}  // namespace

int cmdReindex(const QStringList &) { return withStore(&store::rebuildIndexes); }
int cmdFirstLines(const QStringList &) { return withStore(&store::regenerateFirstLines); }

}  // namespace qinvera::admin
