#include "browser/sidehooks.h"
#include "store/fields.h"

#include "collection/authorprofiledialog.h"
#include "collection/favourites.h"
#include "collection/favouriteswindow.h"
#include "collection/impressionsdialog.h"
#include "collection/notesdialog.h"
#include "pinyin/pinyincompanionwindow.h"
#include "pinyin/pinyinentrywindow.h"
#include "shell/context.h"
#include "singlepage/singlepagewindow.h"
#include "store/prompt.h"
#include "store/store.h"
#include "store/workarea.h"

namespace qinvera::browser {

namespace {

// The poem number of the browser's current poem, 0 at the end position.
qint64 currentNumber(shell::Context &ctx)
{
    store::WorkArea &poem = ctx.store().poem();
    return poem.eof() ? 0 : poem.number(store::fields::number);
}

QWidget *parentOf(shell::Context &ctx, QWidget *parent) { return parent ? parent : ctx.mainWindow; }

}  // namespace

bool openAuthorProfile(shell::Context &ctx, QWidget *parent)
{
    store::WorkArea &poem = ctx.store().poem();
    const qint64 author = poem.eof() ? 0 : poem.number(store::fields::authorNumber);
    collection::AuthorProfileDialog dialog(ctx, author, parentOf(ctx, parent));
    ctx.runner().run(&dialog);
    return dialog.worksShown();
}

void openImpressions(shell::Context &ctx, QWidget *parent)
{
    const qint64 n = currentNumber(ctx);
    if (n <= 0)
        return;
    collection::ImpressionsDialog dialog(ctx, n, parentOf(ctx, parent));
    ctx.runner().run(&dialog);
}

void openNotes(shell::Context &ctx, QWidget *parent)
{
    const qint64 n = currentNumber(ctx);
    if (n <= 0)
        return;
    collection::NotesDialog dialog(ctx, n, parentOf(ctx, parent));
    ctx.runner().run(&dialog);
}

void openSinglePage(shell::Context &ctx, QWidget *parent)
{
    // An empty record set would open a blank full screen.
    store::WorkArea &poem = ctx.store().poem();
    if (poem.eof())
        poem.goFirst();
    if (poem.eof() || poem.count() == 0) {
        ctx.prompt().info(QStringLiteral("当前没有可以显示的诗词（符合条件的记录为 0 条）。"));
        return;
    }
    singlepage::SinglePageWindow view(ctx, singlepage::makePageMusic(ctx.prompt()), parentOf(ctx, parent));
    ctx.runner().run(&view);
}

void openPinyinNote(shell::Context &ctx, QWidget *parent, const QString &character)
{
    QWidget *owner = parentOf(ctx, parent);
    // One window per browser, hidden between uses.
    pinyin::PinyinCompanionWindow *w =
        owner ? owner->findChild<pinyin::PinyinCompanionWindow *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!w) {
        w = new pinyin::PinyinCompanionWindow(ctx, owner);
        if (!owner)
            w->setAttribute(Qt::WA_DeleteOnClose);
    }
    w->showFor(character);
}

void addFavourite(shell::Context &ctx)
{
    ctx.prompt().show(collection::addCurrentPoem(ctx.store(), ctx.state().signedInMember));
}

void openFavourites(shell::Context &ctx)
{
    collection::FavouritesWindow screen(ctx, ctx.mainWindow);
    ctx.runner().run(&screen);
}

void openPinyinEntry(shell::Context &ctx)
{
    pinyin::PinyinEntryWindow screen(ctx, ctx.mainWindow);
    ctx.runner().run(&screen);
}

}  // namespace qinvera::browser
