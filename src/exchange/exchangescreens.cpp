#include "exchange/exchangescreens.h"

#include "exchange/exchangeexportdialog.h"
#include "exchange/exchangeimportwindow.h"
#include "exchange/exchangelayouts.h"
#include "exchange/exchangetables.h"
#include "exchange/textexportdialog.h"
#include "exchange/textimportwindow.h"
#include "framework/formhooks.h"
#include "framework/printlayout.h"
#include "framework/recordform.h"
#include "shell/context.h"
#include "store/store.h"

namespace qinvera::exchange {

namespace {

template <typename W>
void runScreen(shell::Context &ctx, W *w)
{
    w->setAttribute(Qt::WA_DeleteOnClose);
    const shell::MenuOffWhileOpen menuOff(ctx);  // also for the screens that are not record forms
    ctx.runner().run(w);
}

// The work area of the form that asked, else poem.
store::WorkArea &sourceOf(shell::Context &ctx, QWidget *form)
{
    if (auto *f = qobject_cast<framework::RecordForm *>(form))
        if (f->area())
            return *f->area();
    return ctx.store().poem();
}

}  // namespace

store::Message messageOf(const Notice &n)
{
    switch (n.kind) {
    case Notice::Kind::Plain: {
        store::Message m = store::Message::info(n.text);
        m.icon = store::Icon::None;
        return m;
    }
    case Notice::Kind::Information:
        return store::Message::info(n.text);
    case Notice::Kind::Exclamation:
        return store::Message::warning(n.text);
    case Notice::Kind::Stop:
        return store::Message::stop(n.text);
    }
    return store::Message::info(n.text);
}

void openClassicalTextImport(shell::Context &ctx)
{
    runScreen(ctx, new TextImportWindow(ctx, TextImportWindow::Kind::Classical, ctx.mainWindow));
}

void openMemberTextImport(shell::Context &ctx)
{
    runScreen(ctx, new TextImportWindow(ctx, TextImportWindow::Kind::Members, ctx.mainWindow));
}

void openExchangeImport(shell::Context &ctx, const QString &exchangeTable)
{
    const QString table = exchangeTableName(exchangeTable);
    if (table.isEmpty())
        return;
    registerExchangeHooks();
    bool missing = false;
    QString error;
    const bool opened = reopenExchange(ctx.store(), table, &missing, &error);
    if (missing)
        ctx.prompt().info(missingExchangeMessage(table));
    if (!opened) {
        ctx.prompt().stop(error);
        return;
    }
    runScreen(ctx, new ExchangeImportWindow(ctx, table, ctx.mainWindow));
}

void openTextExport(shell::Context &ctx, QWidget *form)
{
    runScreen(ctx, new TextExportDialog(ctx, sourceOf(ctx, form), form ? form : ctx.mainWindow));
}

void openExchangeExport(shell::Context &ctx, QWidget *form)
{
    store::WorkArea &area = sourceOf(ctx, form);
    // Members' poems go to userexch; anything else exports from poem.
    store::WorkArea &source = area.name() == QLatin1String("userpoem") ? area : ctx.store().poem();
    runScreen(ctx, new ExchangeExportDialog(ctx, source, form ? form : ctx.mainWindow));
}

void registerExchangeHooks()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    framework::FormHooks &h = framework::formHooks();
    h.exportText = [](shell::Context &ctx, QWidget *form) { openTextExport(ctx, form); };
    h.exportToExchange = [](shell::Context &ctx, QWidget *form) { openExchangeExport(ctx, form); };
    for (const QString &table : {QStringLiteral("poemexch"), QStringLiteral("userexch")})
        framework::registerLayout(table, [table](shell::Context &ctx) { return exchangeTableHtml(ctx, table); });
}

}  // namespace qinvera::exchange
