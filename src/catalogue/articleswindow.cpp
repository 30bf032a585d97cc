#include "catalogue/articleswindow.h"
#include "store/fields.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/articlereaderwindow.h"
#include "catalogue/boxevents.h"
#include "framework/areagrid.h"
#include "framework/intextsearch.h"
#include "framework/printlayout.h"
#include "shell/context.h"
#include "store/prompt.h"
#include "store/store.h"
#include "store/workarea.h"

namespace qinvera::catalogue {

namespace {
const ArticleBox kBoxes[] = {ArticleBox::Title, ArticleBox::Author, ArticleBox::Web, ArticleBox::Content};
}

void registerArticleLayout()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The favourites print under the name poemcs already; the articles have a
    // layout of their own, named after this screen.
    framework::registerLayout(QStringLiteral("poemcslr"), [](shell::Context &ctx) {
        return articlesHtml(ctx.store().area(QStringLiteral("poemcs")));
    });
}

ArticlesWindow::ArticlesWindow(shell::Context &ctx, QWidget *parent)
    : EntryListWindow(ctx, QStringLiteral("poemcs"), QStringLiteral("poemcslr"), QStringLiteral("诗词常识"), parent)
{
    resize(900, 600);
    registerArticleLayout();
    printLayout = QStringLiteral("reports\\poemcslr");
    showList(new framework::AreaGrid(*area(), {store::fields::articleTitle, store::fields::author},
                                     {store::fields::title, store::fields::author}, false, this),
             &framework::AreaGrid::reset, 0, -1);
    list()->setColumnWidth(0, 170);
    placeForm(buildForm(), 260, 640);

    for (ArticleBox b : kBoxes)
        onLeave(boxOf(b), [this, b] { leave(b); });
    watchTyping({m_title, m_author, m_web, m_text});
    connect(m_searchButton, &QPushButton::clicked, this, &ArticlesWindow::searchInText);
    connect(m_readerButton, &QPushButton::clicked, this, &ArticlesWindow::openReader);
    openOnFirstRecord();
}

QWidget *ArticlesWindow::buildForm()
{
    auto *right = new QWidget(splitter());
    auto *v = new QVBoxLayout(right);
    auto *form = new QFormLayout;
    m_title = newLineBox(right, store::fields::articleTitle, 30);
    m_author = newLineBox(right, store::fields::author, 20);
    m_web = newLineBox(right, store::fields::website, 30);
    form->addRow(store::fields::title, m_title);
    form->addRow(store::fields::author, m_author);
    form->addRow(store::fields::website, m_web);
    v->addLayout(form);
    m_text = newTextBox(right, store::fields::content);
    v->addWidget(m_text, 1);
    auto *row = new QHBoxLayout;
    m_search = new QLineEdit(right);
    m_search->setObjectName(store::fields::memoText);
    m_searchButton = new QPushButton(QStringLiteral("文内搜索"), right);
    m_readerButton = new QPushButton(QStringLiteral("最大化"), right);
    for (QPushButton *b : {m_searchButton, m_readerButton})
        b->setAutoDefault(false);
    row->addWidget(m_search, 1);
    row->addWidget(m_searchButton);
    row->addSpacing(16);
    row->addWidget(m_readerButton);
    v->addLayout(row);
    return right;
}

ArticleReaderWindow *ArticlesWindow::reader() const { return m_reader.data(); }

QWidget *ArticlesWindow::boxOf(ArticleBox box) const
{
    QWidget *const boxes[] = {m_title, m_author, m_web, m_text};  // in the order of ArticleBox
    return boxes[int(box)];
}

void ArticlesWindow::fillBoxes()
{
    const ArticleBoxes &b = m_entry->boxes();
    m_title->setText(b.title);
    m_author->setText(b.author);
    m_web->setText(b.web);
    m_text->setPlainText(b.content);
}

void ArticlesWindow::focusFirstField() { m_title->setFocus(Qt::OtherFocusReason); }

void ArticlesWindow::leave(ArticleBox box)
{
    leaving([&] { m_entry->leave(box, boxText(boxOf(box))); });
}

void ArticlesWindow::takeBoxes()
{
    for (ArticleBox b : kBoxes)
        m_entry->leave(b, boxText(boxOf(b)));
}

void ArticlesWindow::searchInText() { framework::inTextSearch(ctx().prompt(), m_text, m_search); }

void ArticlesWindow::openReader()
{
    if (!offerToSaveChanges())
        return;
    stepAside();
    auto *reader = new ArticleReaderWindow(ctx(), this);
    m_reader = reader;
    // The article the reader ended on is the current one here too.
    connect(reader, &QDialog::finished, this, &ArticlesWindow::comeBack);
    runScreen(ctx(), reader);
}

void openArticles(shell::Context &ctx) { runScreen(ctx, new ArticlesWindow(ctx, ctx.mainWindow)); }

}  // namespace qinvera::catalogue
