#include "catalogue/articleswindow.h"
#include "store/fields.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "catalogue/articlereaderwindow.h"
#include "catalogue/boxevents.h"
#include "catalogue/entrylist.h"
#include "framework/areagrid.h"
#include "framework/intextsearch.h"
#include "framework/printlayout.h"
#include "framework/recordtoolbar.h"
#include "shell/context.h"
#include "store/prompt.h"
#include "store/store.h"
#include "store/workarea.h"

namespace qinvera::catalogue {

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
    : RecordForm(ctx, QStringLiteral("poemcs"), ToolbarKind::Record, parent),
      m_entry(std::make_unique<ArticleEntry>(ctx.store()))
{
    setObjectName(QStringLiteral("poemcslr"));
    setWindowTitle(QStringLiteral("诗词常识"));
    resize(900, 600);
    registerArticleLayout();
    printLayout = QStringLiteral("reports\\poemcslr");
    framework::RecordToolbar *bar = recordToolbar();
    disconnect(bar->saveButton, &QToolButton::clicked, nullptr, nullptr);
    connect(bar->saveButton, &QToolButton::clicked, this, &ArticlesWindow::save);

    auto *lay = new QHBoxLayout(body());
    auto *split = new QSplitter(Qt::Horizontal, body());
    m_model = new framework::AreaGrid(*area(), {store::fields::articleTitle, store::fields::author},
                                      {store::fields::title, store::fields::author}, false, this);
    m_list = new QTableView(split);
    m_list->setObjectName(QStringLiteral("grid1"));
    m_list->setModel(m_model);
    m_rows = std::make_unique<EntryList>(
        *this, m_list, EntryList::rowsOf(m_model, &framework::AreaGrid::reset), [this] { return m_entry->isNew(); }, 0,
        -1);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 170);

    auto *right = new QWidget(split);
    auto *v = new QVBoxLayout(right);
    auto *form = new QFormLayout;
    m_title = new QLineEdit(right);
    m_title->setObjectName(store::fields::articleTitle);
    limitToBytes(m_title, 30);
    m_author = new QLineEdit(right);
    m_author->setObjectName(store::fields::author);
    limitToBytes(m_author, 20);
    m_web = new QLineEdit(right);
    m_web->setObjectName(store::fields::website);
    limitToBytes(m_web, 30);
    form->addRow(store::fields::title, m_title);
    form->addRow(store::fields::author, m_author);
    form->addRow(store::fields::website, m_web);
    v->addLayout(form);
    m_text = new QPlainTextEdit(right);
    m_text->setObjectName(store::fields::content);
    m_text->setTabChangesFocus(true);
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
    split->addWidget(m_list);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({260, 640});
    lay->addWidget(split);

    onLeave(m_title, [this] { leave(ArticleBox::Title); });
    onLeave(m_author, [this] { leave(ArticleBox::Author); });
    onLeave(m_web, [this] { leave(ArticleBox::Web); });
    onLeave(m_text, [this] { leave(ArticleBox::Content); });
    for (QLineEdit *e : {m_title, m_author, m_web})
        connect(e, &QLineEdit::textEdited, this, [this] { recordToolbar()->saveButton->setEnabled(true); });
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_filling)
            recordToolbar()->saveButton->setEnabled(true);
    });
    connect(m_searchButton, &QPushButton::clicked, this, &ArticlesWindow::searchInText);
    connect(m_readerButton, &QPushButton::clicked, this, &ArticlesWindow::openReader);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ArticlesWindow::listRowChanged);
    bindRecordKeys(this);

    area()->goFirst();
    selectCurrent();
}

ArticlesWindow::~ArticlesWindow() = default;

ArticleReaderWindow *ArticlesWindow::reader() const { return m_reader.data(); }

QString ArticlesWindow::boxText(ArticleBox box) const
{
    switch (box) {
    case ArticleBox::Title:
        return m_title->text();
    case ArticleBox::Author:
        return m_author->text();
    case ArticleBox::Web:
        return m_web->text();
    case ArticleBox::Content:
        return m_text->toPlainText();
    }
    return QString();
}

void ArticlesWindow::showBoxes()
{
    const ArticleBoxes &b = m_entry->boxes();
    m_filling = true;
    m_title->setText(b.title);
    m_author->setText(b.author);
    m_web->setText(b.web);
    m_text->setPlainText(b.content);
    m_filling = false;
}

void ArticlesWindow::loadFields()
{
    m_entry->load();
    showBoxes();
}

void ArticlesWindow::startNewRecord()
{
    m_entry->startNew();
    showBoxes();
    selectCurrent();
}

void ArticlesWindow::focusFirstField() { m_title->setFocus(Qt::OtherFocusReason); }

void ArticlesWindow::leave(ArticleBox box)
{
    if (m_filling)
        return;
    m_entry->leave(box, boxText(box));
    if (m_entry->changed())
        markChanged();
}

void ArticlesWindow::save() { saveRecord(); }

bool ArticlesWindow::storeFields()
{
    for (ArticleBox b : {ArticleBox::Title, ArticleBox::Author, ArticleBox::Web, ArticleBox::Content})
        m_entry->leave(b, boxText(b));
    return saveEntryOrWarn(*m_entry, ctx().prompt());
}

void ArticlesWindow::refreshView()
{
    m_rows->reload();
    loadFieldsQuietly();
}

void ArticlesWindow::selectCurrent() { m_rows->selectCurrent(); }

void ArticlesWindow::listRowChanged()
{
    if (m_rows->moveToPickedRow())
        refreshView();
}

void ArticlesWindow::searchInText() { framework::inTextSearch(ctx().prompt(), m_text, m_search); }

void ArticlesWindow::openReader()
{
    if (!offerToSaveChanges())
        return;
    recordToolbar()->hide();
    auto *reader = new ArticleReaderWindow(ctx(), this);
    reader->setAttribute(Qt::WA_DeleteOnClose);
    m_reader = reader;
    connect(reader, &QDialog::finished, this, [this] {
        // The article the reader ended on is the current one here too.
        recordToolbar()->show();
        recordToolbar()->refresh();
        refreshView();
    });
    ctx().runner().run(reader);
}

void openArticles(shell::Context &ctx)
{
    auto *w = new ArticlesWindow(ctx, ctx.mainWindow);
    w->setAttribute(Qt::WA_DeleteOnClose);
    ctx.runner().run(w);
}

}  // namespace qinvera::catalogue
