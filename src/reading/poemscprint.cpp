/*
 * Lays an HTML text out as a document and prints it, either from a preview window or straight
 * after the printer dialog, as a numeric setting decides.
 */
#include "reading/poemscprint.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

#include "shell/context.h"
#include "store/poemxt.h"

namespace qinvera::reading {

void printLayout(shell::Context &ctx, QWidget *parent, const QString &html, const QString &title)
{
    QTextDocument doc;
    doc.setHtml(html);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    if (store::Poemxt(ctx.store()).number(QStringLiteral("打印方式")) == 1) {
        QPrintPreviewDialog preview(&printer, parent);
        preview.setWindowTitle(title);
        // The preview can ask for its pages again, for instance after a change of paper, so each
        // request prints the whole document anew.
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &doc,
                         [&doc](QPrinter *p) { doc.print(p); });
        ctx.runner().run(&preview);
        return;
    }
    QPrintDialog dialog(&printer, parent);
    if (ctx.runner().run(&dialog) == QDialog::Accepted)
        doc.print(&printer);
}

} // namespace qinvera::reading
