#include "reading/sidehooks.h"

#include "shell/context.h"
#include "store/helpers.h"

namespace qinvera::reading {

bool openAuthorProfile(shell::Context &ctx, QWidget *)
{
    store::NotYet(ctx.prompt());
    return false;
}
void openImpressions(shell::Context &ctx, QWidget *) { store::NotYet(ctx.prompt()); }
void openNotes(shell::Context &ctx, QWidget *) { store::NotYet(ctx.prompt()); }
void openSinglePage(shell::Context &ctx, QWidget *) { store::NotYet(ctx.prompt()); }
void openPinyinNote(shell::Context &ctx, QWidget *, const QString &) { store::NotYet(ctx.prompt()); }
void addFavourite(shell::Context &ctx) { store::NotYet(ctx.prompt()); }

} // namespace qinvera::reading
