#include "framework/reportprint.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

#include "framework/pagedprint.h"
#include "framework/printlayout.h"
#include "framework/waitwindow.h"
#include "shell/context.h"
#include "store/helpers.h"
#include "store/store.h"
#include "store/systemsettings.h"

namespace qinvera::framework {

namespace {

// A preview shows this many pages at most: it keeps every page it shows.
constexpr int kPreviewPages = 60;

// Prints a block layout page by page under the ■ progress window, whose
// 取消 stops the job.
PagedPrintOutcome printWatched(LayoutBlocks &blocks, QPrinter &printer, QWidget *parent, int pageLimit)
{
    WaitWindow wait(parent);
    wait.allowCancel();
    wait.show();
    wait.keepResponsive();
    const PagedPrintOutcome outcome = printBlocks(
        blocks, printer,
        [&wait](qint64 done, qint64 total, int pages) {
            wait.progress(done, total, QStringLiteral("正在打印第%1页，请稍候......").arg(pages));
            wait.keepResponsive();
            return !wait.cancelled();
        },
        pageLimit);
    wait.hide();
    return outcome;
}

bool printInBlocks(shell::Context &ctx, const QString &printLayout, QWidget *parent, QWidget *toolbar, qint64 mode)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(layoutName(printLayout));
    if (mode == 1) {
        const bool wasVisible = toolbar && toolbar->isVisible();
        if (wasVisible)
            toolbar->hide();
        QPrintPreviewDialog preview(&printer, parent);
        preview.setWindowTitle(QStringLiteral("打印预览"));
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter *p) {
            std::optional<LayoutBlocks> blocks = layoutBlocks(ctx, printLayout);
            if (!blocks)
                return;
            const PagedPrintOutcome o = printWatched(*blocks, *p, &preview, kPreviewPages);
            preview.setWindowTitle(o.limited ? QStringLiteral("打印预览（只显示前%1页，打印时输出全部）").arg(o.pages)
                                             : QStringLiteral("打印预览"));
        });
        ctx.runner().run(&preview);
        if (wasVisible)
            toolbar->show();
        return true;
    }
    QPrintDialog dialog(&printer, parent);
    if (ctx.runner().run(&dialog) != QDialog::Accepted)
        return true;
    std::optional<LayoutBlocks> blocks = layoutBlocks(ctx, printLayout);
    if (!blocks)
        return false;
    const PagedPrintOutcome o = printWatched(*blocks, printer, parent, 0);
    if (o.cancelled)
        ctx.prompt().info(QStringLiteral("打印已取消，已输出%1页。").arg(o.pages));
    return true;
}

}  // namespace

bool printReport(shell::Context &ctx, const QString &printLayout, QWidget *parent, QWidget *toolbar)
{
    if (printLayout.trimmed().isEmpty())
        return false;
    const qint64 mode = ctx.store().systemSettings().values().printMode;
    // Layouts over whole record sets go page by page.
    if (hasBlockLayout(printLayout))
        return printInBlocks(ctx, printLayout, parent, toolbar, mode);
    std::unique_ptr<QTextDocument> doc = renderLayout(ctx, printLayout);
    if (!doc) {
        store::NotYet(ctx.prompt());
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(layoutName(printLayout));
    if (mode == 1) {
        const bool wasVisible = toolbar && toolbar->isVisible();
        if (wasVisible)
            toolbar->hide();
        QPrintPreviewDialog preview(&printer, parent);
        preview.setWindowTitle(QStringLiteral("打印预览"));
        QTextDocument *d = doc.get();
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [d](QPrinter *p) { d->print(p); });
        ctx.runner().run(&preview);
        if (wasVisible)
            toolbar->show();
    } else {
        QPrintDialog dialog(&printer, parent);
        if (ctx.runner().run(&dialog) == QDialog::Accepted)
            doc->print(&printer);
    }
    return true;
}

}  // namespace qinvera::framework
