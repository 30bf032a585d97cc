// Wiring of the browser into the program: its print layouts with the
// framework, the search commands of every form, and the opening calls.
#include <QDialog>

#include "framework/formhooks.h"
#include "framework/myform.h"
#include "framework/printlayout.h"
#include "reading/browser.h"
#include "reading/poemll.h"
#include "reading/poemsearch.h"
#include "reading/poemsearchlogic.h"
#include "reading/printlayouts.h"
#include "shell/context.h"
#include "store/store.h"

namespace qinvera::reading {


void registerBrowserHooks()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const auto options = [](shell::Context &ctx) {
        const shell::SharedState &s = ctx.state();
        return PrintOptions{s.mrezs, s.mregx, s.mrecc, s.mdqfs};
    };
    framework::registerLayout(QStringLiteral("poemmain"), [options](shell::Context &ctx) {
        return layoutHtml(ctx.store(), Layout::PoemMain, options(ctx));
    });
    framework::registerLayout(QStringLiteral("poemml"), [options](shell::Context &ctx) {
        return layoutHtml(ctx.store(), Layout::PoemMl, options(ctx));
    });
    // The search commands of every other form work on the form's table.
    const auto areaOf = [](shell::Context &ctx, QWidget *form) -> store::WorkArea & {
        auto *f = qobject_cast<framework::myform *>(form);
        return f && f->area() ? *f->area() : ctx.store().poem();
    };
    const auto refreshForm = [](QWidget *form) {
        if (auto *f = qobject_cast<framework::myform *>(form)) {
            f->runMrecord();
            f->mrefresh();
        }
    };
    framework::FormHooks &h = framework::formHooks();
    if (!h.mlocacon)
        h.mlocacon = [areaOf, refreshForm](shell::Context &ctx, QWidget *form) {
            mlocacon(ctx, areaOf(ctx, form));
            refreshForm(form);
        };
    const framework::FormCommand search = [areaOf, refreshForm](shell::Context &ctx, QWidget *form) {
        auto *dlg = new Poemsearch(ctx, areaOf(ctx, form), form);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dlg, &QDialog::finished, form, [refreshForm, form](int) { refreshForm(form); });
        ctx.runner().run(dlg);
    };
    if (!h.msearch)
        h.msearch = search;
    if (!h.poemsearch)
        h.poemsearch = search;
}

void openBrowser(shell::Context &ctx, qint64 count)
{
    registerBrowserHooks();
    auto *w = new Poemll(ctx, count, ctx.mainWindow);
    w->setAttribute(Qt::WA_DeleteOnClose);
    ctx.runner().run(w);
}

} // namespace qinvera::reading
