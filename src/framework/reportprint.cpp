#include "framework/reportprint.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

#include "framework/printlayout.h"
#include "shell/context.h"
#include "store/helpers.h"
#include "store/store.h"
#include "store/systemsettings.h"

namespace qinvera::framework {

bool printReport(shell::Context &ctx, const QString &printLayout, QWidget *parent, QWidget *toolbar)
{
    if (printLayout.trimmed().isEmpty())
        return false;
    std::unique_ptr<QTextDocument> doc = renderLayout(ctx, printLayout);
    if (!doc) {
        store::NotYet(ctx.prompt());
        return false;
    }
    const qint64 mode = ctx.store().systemSettings().values().printMode;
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
