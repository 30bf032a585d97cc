// Wiring of the browser into the program: its print layouts with the
// framework, the search commands of every form, and the opening calls.
#include <QDialog>

#include "browser/browserwindow.h"
#include "browser/printlayouts.h"
#include "framework/formhooks.h"
#include "framework/pagedprint.h"
#include "framework/printlayout.h"
#include "framework/recordform.h"
#include "search/browsersession.h"
#include "search/searchdialog.h"
#include "search/searchlocate.h"
#include "shell/context.h"
#include "store/store.h"

namespace qinvera::browser {

// Registers the HTML and the block form of both layouts under the same two names, then fills the
// search hooks that are still empty. The first call does the work and later ones return at once.
// The lambdas outlive this call, so they capture one another by value and never by reference.
void registerBrowserHooks()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Reads the print switches when a layout is built, not at registration, so a later change
    // still reaches the next printout.
    const auto options = [](shell::Context &ctx) {
        const shell::SharedState &s = ctx.state();
        return PrintOptions{s.printNotes, s.printImpressions, s.printSource, s.printAlignment};
    };
    framework::registerLayout(QStringLiteral("poemmain"), [options](shell::Context &ctx) {
        return layoutHtml(ctx.store(), Layout::PoemMain, options(ctx));
    });
    framework::registerLayout(QStringLiteral("poemml"), [options](shell::Context &ctx) {
        return layoutHtml(ctx.store(), Layout::PoemMl, options(ctx));
    });
    // Printed and previewed page by page, whatever the size of the record set.
    framework::registerBlockLayout(QStringLiteral("poemmain"), [options](shell::Context &ctx) {
        return layoutBlocks(ctx.store(), Layout::PoemMain, options(ctx));
    });
    framework::registerBlockLayout(QStringLiteral("poemml"), [options](shell::Context &ctx) {
        return layoutBlocks(ctx.store(), Layout::PoemMl, options(ctx), 500);
    });
    // The search commands of every other form work on the form's table.
    const auto areaOf = [](shell::Context &ctx, QWidget *form) -> store::WorkArea & {
        // A widget that is no RecordForm, or a RecordForm without an area, falls back to the poem
        // work area, so there is a valid reference to return in either case.
        auto *f = qobject_cast<framework::RecordForm *>(form);
        return f && f->area() ? *f->area() : ctx.store().poem();
    };
    const auto refreshForm = [](QWidget *form) {
        if (auto *f = qobject_cast<framework::RecordForm *>(form)) {
            f->loadFieldsQuietly();
            f->refreshView();
        }
    };
    framework::FormHooks &h = framework::formHooks();
    // A hook that already has a handler keeps it; the same test guards the two hooks below.
    if (!h.locateNext)
        h.locateNext = [areaOf, refreshForm](shell::Context &ctx, QWidget *form) {
            search::locateNext(ctx, areaOf(ctx, form));
            refreshForm(form);
        };
    const framework::FormCommand search = [areaOf, refreshForm](shell::Context &ctx, QWidget *form) {
        auto *dlg = new search::SearchDialog(ctx, areaOf(ctx, form), form);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        // The form is refreshed only once the dialog has finished, however it ended. With form as
        // the context object, the connection goes away if the form is destroyed first.
        QObject::connect(dlg, &QDialog::finished, form, [refreshForm, form](int) { refreshForm(form); });
        ctx.runner().run(dlg);
    };
    if (!h.searchWithCondition)
        h.searchWithCondition = search;
    if (!h.findRecord)
        h.findRecord = search;
}

void openBrowser(shell::Context &ctx, qint64 count)
{
    registerBrowserHooks();
    auto *w = new BrowserWindow(ctx, count, ctx.mainWindow);
    w->setAttribute(Qt::WA_DeleteOnClose);
    ctx.runner().run(w);
}

}  // namespace qinvera::browser
