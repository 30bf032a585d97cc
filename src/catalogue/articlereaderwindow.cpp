#include "catalogue/articlereaderwindow.h"

#include "catalogue/articleentry.h"
#include "store/workarea.h"

namespace qinvera::catalogue {

ArticleReaderWindow::ArticleReaderWindow(shell::Context &ctx, QWidget *parent)
    : ReadingWindow(ctx, QStringLiteral("poemcs"), parent)
{
    setObjectName(QStringLiteral("poemcszd"));
    refreshView();  // the caption of this reader
}

void ArticleReaderWindow::updateCaption()
{
    store::WorkArea *a = area();
    setWindowTitle(readerCaption(a->text(QStringLiteral("文章题目")), a->text(QStringLiteral("作者"))));
}

}  // namespace qinvera::catalogue
