/*
 * Shows the signed-in member's favourites as a grid beside read-only pages, both following the
 * current row of the view's work area. A row picked in the grid goes through rowChosen to
 * loadFields, which fills the pages; after a move made elsewhere, refreshView selects the grid row
 * first and then loads the pages. Texts are changed through dialogs that get the poem number, and
 * the pages are read again afterwards. The member filter set in the constructor sits on the work
 * area, not on the window, so it is lifted again by done() or the destructor.
 */
#include "collection/favouriteswindow.h"
#include "store/fields.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "collection/favourites.h"
#include "collection/impressionsdialog.h"
#include "collection/notesdialog.h"
#include "composition/metre.h"
#include "framework/areagrid.h"
#include "framework/gridsync.h"
#include "framework/printlayout.h"
#include "framework/recordfinddialog.h"
#include "framework/recordtoolbar.h"
#include "shell/context.h"
#include "shell/menuactions.h"
#include "store/helpers.h"
#include "store/prompt.h"
#include "store/store.h"
#include "store/text.h"

namespace qinvera::collection {

namespace {

const QString kView = QStringLiteral("poemscsc");

// Read-only, because loadFields overwrites these boxes from the store and typed text would be
// lost.
QPlainTextEdit *memo(QWidget *parent)
{
    auto *e = new QPlainTextEdit(parent);
    e->setReadOnly(true);
    return e;
}

}  // namespace

// Called by each new window; the static flag makes later calls return at once. The registered
// function keeps no data of its own: it reads options, member name and rows when it runs, so a
// print follows the settings and the filter of that moment.
void registerPoemcsLayout()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    framework::registerLayout(QStringLiteral("poemcs"), [](shell::Context &ctx) {
        const shell::SharedState &s = ctx.state();
        const PoemPrintOptions o{s.printNotes, s.printImpressions, s.printSource, s.printAlignment};
        return poemcsHtml(favouritesForPrint(ctx.store().area(kView)), o,
                          QStringLiteral("%1的收藏").arg(store::text::trimBlanks(s.signedInMember)));
    });
}

FavouritesWindow::FavouritesWindow(shell::Context &ctx, QWidget *parent)
    : RecordForm(ctx, kView, ToolbarKind::Record, parent)
{
    const QString user = store::text::trimBlanks(ctx.state().signedInMember);
    setWindowTitle(QStringLiteral("%1的收藏").arg(user));
    resize(900, 600);
    // The filter comes before the grid model is built on the same area, so that the model does not
    // start from other members' rows.
    openFavouriteSet(ctx.store(), user);
    registerPoemcsLayout();
    printLayout = QStringLiteral("reports\\poemcs");

    framework::RecordToolbar *bar = recordToolbar();
    bar->hideButtons({bar->newButton, bar->saveButton, bar->cancelButton});
    // 查找 searches the favourites, not the poem table.
    disconnect(bar->findButton, &QToolButton::clicked, nullptr, nullptr);
    // A Qt signal calls every slot connected to it, so without the disconnect above an earlier
    // handler would still run on the same click.
    connect(bar->findButton, &QToolButton::clicked, this, &FavouritesWindow::find);

    auto *lay = new QVBoxLayout(body());
    auto *split = new QSplitter(Qt::Horizontal, body());
    m_model = new framework::AreaGrid(*area(), {store::fields::title, store::fields::author},
                                      {store::fields::title, store::fields::author}, true, this);
    m_grid = new QTableView(split);
    m_sync =
        std::make_unique<framework::GridSync>(*this, m_grid, m_model, framework::GridSync::Options{.selectColumn = 1});
    m_grid->setColumnWidth(0, 24);
    fitGridColumns();
    // The columns follow their content, and the grid is wide enough for them.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { fitGridColumns(); });

    m_pages = new QTabWidget(split);
    auto *first = new QWidget(m_pages);
    auto *form = new QFormLayout(first);
    for (const QString &f : {store::fields::number, store::fields::title, store::fields::author, store::fields::era,
                             store::fields::category, store::fields::genre}) {
        auto *e = new QLineEdit(first);
        e->setReadOnly(true);
        if (f == store::fields::number)
            e->setMaxLength(5);
        // Keyed by field name, and loadFields walks the whole map: a field added to this list is
        // filled without further code. The memos differ, as loadFields names each of them.
        m_lines.insert(f, e);
        form->addRow(f + QStringLiteral("："), e);
    }
    m_memos.insert(store::fields::content, memo(first));
    form->addRow(QStringLiteral("内容："), m_memos[store::fields::content]);
    m_pages->addTab(first, QStringLiteral("诗词内容"));
    auto *author = new QWidget(m_pages);
    auto *al = new QVBoxLayout(author);
    for (const QString &f : {store::fields::profile, store::fields::commentary}) {
        m_memos.insert(f, memo(author));
        al->addWidget(m_memos[f]);
    }
    m_pages->addTab(author, QStringLiteral("作者信息"));
    for (const QString &f : {store::fields::notes, store::fields::impressions, store::fields::source}) {
        m_memos.insert(f, memo(m_pages));
        m_pages->addTab(m_memos[f], f);
    }
    // Only the pages have a stretch factor, so they take the extra width when the window grows.
    split->setStretchFactor(1, 1);
    lay->addWidget(split, 1);

    auto *row = new QHBoxLayout;
    m_impressions = new QPushButton(QStringLiteral("录入我的感想"), body());
    m_notes = new QPushButton(QStringLiteral("录入诗词注释"), body());
    m_batch = new QPushButton(QStringLiteral("成批修改"), body());
    m_metre = new QPushButton(QStringLiteral("格律校验"), body());
    for (QPushButton *b : {m_impressions, m_notes, m_batch, m_metre}) {
        // In a dialog, Enter can press an auto-default button; turning this off keeps a stray
        // Enter from starting one of these actions.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    row->addStretch();
    lay->addLayout(row);

    // Has to come after the view got its model: before that QTableView has no selection model, and
    // setting another model later would bring a new one without this connection.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &FavouritesWindow::rowChosen);
    // After a favourite was removed in the grid, stay on one that is still there.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        store::WorkArea &v = *area();
        // Two cases lead to the first row: the pointer is past the end, or it stands on a record
        // that the grid no longer lists. Otherwise the current favourite is kept.
        if (v.eof() || m_model->rowOf(v.recno()) < 0)
            v.goFirst();
        refreshView();
    });
    // Reading again on a page change brings in edits made to the poem since the last load.
    connect(m_pages, &QTabWidget::currentChanged, this, &FavouritesWindow::loadFields);
    connect(m_impressions, &QPushButton::clicked, this, &FavouritesWindow::writeImpressions);
    connect(m_notes, &QPushButton::clicked, this, &FavouritesWindow::writeNotes);
    // 成批修改 is the catalogue's dialog, reached by its command id; the
    // favourites show the changed poems afterwards.
    connect(m_batch, &QPushButton::clicked, this, [this] {
        shell::runCommand(this->ctx(), shell::commands::batchModify);
        refreshView();
    });
    connect(m_metre, &QPushButton::clicked, this, &FavouritesWindow::checkMetre);
    refreshView();
}

// Covers a window destroyed without passing through done(). After done() the flag skips this, so a
// filter set on the view in the meantime is not cleared.
FavouritesWindow::~FavouritesWindow()
{
    if (!m_closed)
        closeFavouriteSet(ctx().store());
}

void FavouritesWindow::selectCurrent() { m_sync->selectCurrent(); }

// The signal also fires when code changes the current row, so the pages are loaded only if the
// sync reports a move.
void FavouritesWindow::rowChosen()
{
    if (m_sync->moveToPickedRow())
        loadFields();
}

void FavouritesWindow::fitGridColumns()
{
    // 题目 as wide as its longest entry up to 20 characters (longer ones show
    // in full as a tooltip), 作者 as wide as its longest entry.
    const int maxTitle = m_grid->fontMetrics().horizontalAdvance(QString(20, QChar(u'字')));
    // Measured first, then capped: a title that needs the width of 25 characters gets that of 20,
    // and one that needs 6 keeps its own.
    m_grid->resizeColumnToContents(1);
    m_grid->setColumnWidth(1, qMin(m_grid->columnWidth(1), maxTitle));
    m_grid->resizeColumnToContents(2);
    // The four characters are a lower limit, so the column stays readable with an empty list or
    // with names of two characters.
    const int author =
        qMax(m_grid->columnWidth(2), m_grid->fontMetrics().horizontalAdvance(QStringLiteral("作者作者")));
    m_grid->setColumnWidth(2, author);
    // Adds up everything that takes width inside the view, with the frame counted once for each
    // side, so that both columns fit beside the vertical scroll bar. It has to run after the
    // column widths are final.
    m_grid->setMinimumWidth(m_grid->columnWidth(0) + m_grid->columnWidth(1) + author +
                            m_grid->verticalHeader()->width() + m_grid->verticalScrollBar()->sizeHint().width() +
                            2 * m_grid->frameWidth() + 4);
}

void FavouritesWindow::refreshView()
{
    selectCurrent();
    loadFields();
}

// Looks among the single-line fields first, then among the memos; a name found in neither gives an
// empty string.
QString FavouritesWindow::pageText(const QString &field) const
{
    if (auto *e = m_lines.value(field))
        return e->text();
    if (auto *m = m_memos.value(field))
        return m->toPlainText();
    return QString();
}

void FavouritesWindow::loadFields()
{
    store::WorkArea &v = *area();
    v.refresh();  // the view's rows follow edits of the poems at once
    // Tested after the refresh, which may have changed the rows. When it is false, every field is
    // emptied instead of keeping the texts of the last poem.
    const bool on = !v.eof() && v.recno() > 0;
    for (auto it = m_lines.begin(); it != m_lines.end(); ++it) {
        const QString f = it.key();
        it.value()->setText(!on                          ? QString()
                            : f == store::fields::number ? QString::number(v.number(f))
                                                         : v.text(f).trimmed());
    }
    // Unlike the single-line fields these are not trimmed, so indents and empty lines show as
    // stored.
    for (const QString &f :
         {store::fields::content, store::fields::notes, store::fields::impressions, store::fields::source})
        m_memos[f]->setPlainText(on ? v.text(f) : QString());
    // These two texts come from the poet table by author number, not from the view's row, so they
    // are looked up on each load.
    const AuthorTexts a = on ? authorTexts(ctx().store(), v.number(store::fields::authorNumber)) : AuthorTexts{};
    m_memos[store::fields::profile]->setPlainText(a.profile);
    m_memos[store::fields::commentary]->setPlainText(a.commentary);
    // m_batch is left out on purpose of the row test: its command is run without a poem number,
    // whereas the other three work on the current row.
    for (QPushButton *b : {m_impressions, m_notes, m_metre})
        b->setEnabled(on);
}

void FavouritesWindow::buildContextMenu(framework::RightMenu &menu)
{
    // Cleared first, so that building the menu again does not pile up entries.
    menu.clear();
    menu.define(1, QStringLiteral("生成文本文件(&W)"),
                QStringLiteral("将当前诗词或符合当前条件的所有诗词输入到文本文件中"), framework::rightaction::kToText);
}

void FavouritesWindow::find()
{
    store::WorkArea &v = *area();
    // Record to go back to if the search fails; 0 stands for no current row, and then nothing is
    // restored.
    const qint64 back = v.eof() ? 0 : v.recno();
    framework::RecordFindDialog dialog(v,
                                       {{store::fields::title, store::fields::title},
                                        {store::fields::author, store::fields::author},
                                        {store::fields::content, store::fields::content},
                                        {store::fields::era, store::fields::era},
                                        {store::fields::genre, store::fields::genre},
                                        {store::fields::category, store::fields::category},
                                        {store::fields::notes, store::fields::notes},
                                        {store::fields::impressions, store::fields::impressions},
                                        {store::fields::source, store::fields::source}},
                                       this);
    if (ctx().runner().run(&dialog) != QDialog::Accepted)
        return;
    // The dialog was accepted but matched nothing: tell the user and go back to the saved record.
    // Toolbar and pages are refreshed in both cases, while a cancelled dialog returns earlier.
    if (!dialog.found()) {
        ctx().prompt().info(QStringLiteral("没有找到符合条件的收藏"));
        if (back > 0)
            v.returnTo(back);
    }
    recordToolbar()->refresh();
    refreshView();
}

void FavouritesWindow::writeImpressions()
{
    store::WorkArea &v = *area();
    if (v.eof())
        return;
    // The dialog gets the poem number, not the view's position, since it writes through the poem
    // work area. The pages are loaded again whatever the result; after a cancel this just shows
    // the same texts.
    ImpressionsDialog dialog(ctx(), v.number(store::fields::number), this);
    ctx().runner().run(&dialog);
    loadFields();
}

void FavouritesWindow::writeNotes()
{
    store::WorkArea &v = *area();
    if (v.eof())
        return;
    NotesDialog dialog(ctx(), v.number(store::fields::number), this);
    ctx().runner().run(&dialog);
    loadFields();
}

void FavouritesWindow::checkMetre()
{
    store::WorkArea &v = *area();
    if (v.eof())
        return;
    // The favourites always use the regulated-verse check, whatever the genre.
    ctx().prompt().show(composition::checkRegulatedVerse(ctx().store(),
                                                         store::text::trimBlanks(v.text(store::fields::content)),
                                                         store::text::trimBlanks(v.text(store::fields::genre))));
}

void FavouritesWindow::done(int r)
{
    // The flag makes sure the filter is lifted once, even if done() runs again or the destructor
    // follows.
    if (!m_closed) {
        closeFavouriteSet(ctx().store());
        m_closed = true;
    }
    RecordForm::done(r);
}

}  // namespace qinvera::collection
