#include "catalogue/articlereaderwindow.h"

#include "catalogue/articleentry.h"
#include "store/fields.h"
#include "store/workarea.h"

namespace qinvera::catalogue {

namespace fields = store::fields;

ArticleReaderWindow::ArticleReaderWindow(shell::Context &ctx, QWidget *parent)
    : ReadingWindow(ctx, QStringLiteral("poemcs"), parent)
{
    setObjectName(QStringLiteral("poemcszd"));
    refreshView();  // the caption of this reader
}

void ArticleReaderWindow::updateCaption()
{
    store::WorkArea *a = area();
    setWindowTitle(readerCaption(a->text(fields::articleTitle), a->text(fields::author)));
}

}  // namespace qinvera::catalogue
