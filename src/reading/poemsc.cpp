#include "reading/poemsc.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "composition/metre.h"
#include "reading/favourites.h"
#include "reading/mygx.h"
#include "reading/myzs.h"
#include "reading/poemscfind.h"
#include "reading/poemscgrid.h"
#include "reading/poemscprint.h"
#include "shell/context.h"
#include "shell/prompt.h"
#include "store/helpers.h"
#include "store/store.h"
#include "store/text.h"

namespace qinvera::reading {

namespace {

store::WorkArea &view(shell::Context &ctx) { return ctx.store().area(QStringLiteral("poemscsc")); }

QPlainTextEdit *memo(QWidget *parent)
{
    auto *e = new QPlainTextEdit(parent);
    e->setReadOnly(true);
    return e;
}

} // namespace

poemsc::poemsc(shell::Context &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    const QString user = store::text::trimBlanks(ctx.state().muser);
    setWindowTitle(QStringLiteral("%1的收藏").arg(user));
    resize(900, 600);
    openFavouriteSet(ctx.store(), user);

    auto *lay = new QVBoxLayout(this);
    m_toolbar = new QToolBar(QStringLiteral("常用"), this);
    buildToolbar();
    lay->addWidget(m_toolbar);

    auto *split = new QSplitter(Qt::Horizontal, this);
    m_model = new AreaGrid(view(ctx), {QStringLiteral("题目"), QStringLiteral("作者")},
                           {QStringLiteral("题目"), QStringLiteral("作者")}, true, this);
    m_grid = new QTableView(split);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(0, 24);
    m_grid->setColumnWidth(1, 180);

    m_pages = new QTabWidget(split);
    auto *first = new QWidget(m_pages);
    auto *form = new QFormLayout(first);
    const QStringList lineFields{QStringLiteral("编号"), QStringLiteral("题目"), QStringLiteral("作者"),
                                 QStringLiteral("年代"), QStringLiteral("类别"), QStringLiteral("体裁")};
    for (const QString &f : lineFields) {
        auto *e = new QLineEdit(first);
        e->setReadOnly(true);
        if (f == QStringLiteral("编号"))
            e->setMaxLength(5);
        m_lines.insert(f, e);
        form->addRow(f + QStringLiteral("："), e);
    }
    m_memos.insert(QStringLiteral("内容"), memo(first));
    form->addRow(QStringLiteral("内容："), m_memos[QStringLiteral("内容")]);
    m_pages->addTab(first, QStringLiteral("诗词内容"));

    auto *author = new QWidget(m_pages);
    auto *al = new QVBoxLayout(author);
    m_memos.insert(QStringLiteral("简介"), memo(author));
    m_memos.insert(QStringLiteral("评述"), memo(author));
    al->addWidget(m_memos[QStringLiteral("简介")]);
    al->addWidget(m_memos[QStringLiteral("评述")]);
    m_pages->addTab(author, QStringLiteral("作者信息"));
    for (const QString &f : {QStringLiteral("考证"), QStringLiteral("感想"), QStringLiteral("出处")}) {
        m_memos.insert(f, memo(m_pages));
        m_pages->addTab(m_memos[f], f);
    }
    split->setStretchFactor(1, 1);
    lay->addWidget(split, 1);

    auto *row = new QHBoxLayout;
    m_impressions = new QPushButton(QStringLiteral("录入我的感想"), this);
    m_notes = new QPushButton(QStringLiteral("录入诗词注释"), this);
    m_batch = new QPushButton(QStringLiteral("成批修改"), this);
    m_metre = new QPushButton(QStringLiteral("格律校验"), this);
    for (QPushButton *b : {m_impressions, m_notes, m_batch, m_metre})
        row->addWidget(b);
    row->addStretch();
    lay->addLayout(row);

    m_menu = new QMenu(this);
    QAction *txt = m_menu->addAction(QStringLiteral("生成文本文件(&W)"));
    txt->setStatusTip(QStringLiteral("将当前诗词或符合当前条件的所有诗词输入到文本文件中"));
    connect(txt, &QAction::triggered, this, [this] { store::NotYet(m_ctx.prompt()); });

    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &poemsc::rowChosen);
    // After a favourite was removed in the grid, stay on a favourite that is still there.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        store::WorkArea &v = view(m_ctx);
        if (v.eof() || m_model->rowOf(v.recno()) < 0)
            v.goFirst();
        selectCurrent();
    });
    connect(m_pages, &QTabWidget::currentChanged, this, &poemsc::refreshPages);
    connect(m_impressions, &QPushButton::clicked, this, &poemsc::writeImpressions);
    connect(m_notes, &QPushButton::clicked, this, &poemsc::writeNotes);
    connect(m_batch, &QPushButton::clicked, this, [this] { store::NotYet(m_ctx.prompt()); });
    connect(m_metre, &QPushButton::clicked, this, &poemsc::checkMetre);
    selectCurrent();
    refreshPages();
}

poemsc::~poemsc()
{
    if (!m_closed)
        closeFavouriteSet(m_ctx.store());
}

void poemsc::buildToolbar()
{
    struct Tool {
        QString caption, tip;
        QStyle::StandardPixmap icon;
        std::function<void()> run;
    };
    const QList<Tool> tools{
        {QStringLiteral("首条"), QStringLiteral("第一条记录"), QStyle::SP_MediaSkipBackward, [this] { move(0); }},
        {QStringLiteral("上条"), QStringLiteral("上一条记录"), QStyle::SP_MediaSeekBackward, [this] { move(1); }},
        {QStringLiteral("下条"), QStringLiteral("下一条记录"), QStyle::SP_MediaSeekForward, [this] { move(2); }},
        {QStringLiteral("末条"), QStringLiteral("最后一条记录"), QStyle::SP_MediaSkipForward, [this] { move(3); }},
        {QStringLiteral("打印"), QStringLiteral("执行打印或打印预览"), QStyle::SP_FileDialogDetailedView,
         [this] { print(); }},
        {QStringLiteral("查找"), QStringLiteral("为筛选或定位记录设定条件"), QStyle::SP_FileDialogContentsView,
         [this] { find(); }},
        {QStringLiteral("退出"), QStringLiteral("关闭当前窗口,以执行菜单其他功能"), QStyle::SP_DialogCloseButton,
         [this] { accept(); }}};
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const Tool &t : tools) {
        if (t.caption == QStringLiteral("打印") || t.caption == QStringLiteral("退出"))
            m_toolbar->addSeparator();
        QAction *a = m_toolbar->addAction(style()->standardIcon(t.icon), t.caption);
        a->setToolTip(t.tip);
        connect(a, &QAction::triggered, this, t.run);
    }
}

QAction *poemsc::action(const QString &caption) const
{
    for (QAction *a : m_toolbar->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

void poemsc::selectCurrent()
{
    store::WorkArea &v = view(m_ctx);
    const int row = v.eof() ? -1 : m_model->rowOf(v.recno());
    if (row >= 0)
        m_grid->selectionModel()->setCurrentIndex(m_model->index(row, 1),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    refreshPages();
}

void poemsc::rowChosen()
{
    const qint64 rec = m_model->recnoAt(m_grid->currentIndex().row());
    if (rec > 0)
        view(m_ctx).goTo(rec);
    refreshPages();
}

void poemsc::move(int how)
{
    store::WorkArea &v = view(m_ctx);
    switch (how) {
    case 0: v.goFirst(); break;
    case 1: v.prior(); break;
    case 2:
        v.next();
        if (v.eof())  // the grid keeps a row current: stay on the last favourite
            v.goLast();
        break;
    default: v.goLast(); break;
    }
    selectCurrent();
}

QString poemsc::pageText(const QString &field) const
{
    if (auto *e = m_lines.value(field))
        return e->text();
    if (auto *m = m_memos.value(field))
        return m->toPlainText();
    return QString();
}

void poemsc::refreshPages()
{
    store::WorkArea &v = view(m_ctx);
    v.refresh();
    const bool on = !v.eof() && v.recno() > 0;
    for (auto it = m_lines.begin(); it != m_lines.end(); ++it) {
        const QString f = it.key();
        it.value()->setText(!on ? QString()
                            : f == QStringLiteral("编号") ? QString::number(v.number(f))
                                                          : v.text(f).trimmed());
    }
    for (const QString &f : {QStringLiteral("内容"), QStringLiteral("考证"), QStringLiteral("感想"),
                             QStringLiteral("出处")})
        m_memos[f]->setPlainText(on ? v.text(f) : QString());
    const AuthorTexts a = on ? authorTexts(m_ctx.store(), v.number(QStringLiteral("作者编号"))) : AuthorTexts{};
    m_memos[QStringLiteral("简介")]->setPlainText(a.profile);
    m_memos[QStringLiteral("评述")]->setPlainText(a.commentary);
    for (QPushButton *b : {m_impressions, m_notes, m_metre})
        b->setEnabled(on);
}

void poemsc::find()
{
    store::WorkArea &v = view(m_ctx);
    const qint64 back = v.eof() ? 0 : v.recno();
    poemscfind dialog(v,
                      {{QStringLiteral("题目"), QStringLiteral("题目")},
                       {QStringLiteral("作者"), QStringLiteral("作者")},
                       {QStringLiteral("内容"), QStringLiteral("内容")},
                       {QStringLiteral("年代"), QStringLiteral("年代")},
                       {QStringLiteral("体裁"), QStringLiteral("体裁")},
                       {QStringLiteral("类别"), QStringLiteral("类别")},
                       {QStringLiteral("考证"), QStringLiteral("考证")},
                       {QStringLiteral("感想"), QStringLiteral("感想")},
                       {QStringLiteral("出处"), QStringLiteral("出处")}},
                      this);
    if (m_ctx.runner().run(&dialog) != QDialog::Accepted)
        return;
    if (!dialog.found()) {
        m_ctx.prompt().info(QStringLiteral("没有找到符合条件的收藏"));
        if (back > 0)
            v.goTo(back);
    }
    selectCurrent();
}

void poemsc::print()
{
    const shell::SharedState &s = m_ctx.state();
    const PoemPrintOptions o{s.mrezs, s.mregx, s.mrecc, s.mdqfs};
    const QString title = windowTitle();
    printLayout(m_ctx, this, poemcsHtml(favouritesForPrint(view(m_ctx)), o, title), title);
}

void poemsc::writeImpressions()
{
    store::WorkArea &v = view(m_ctx);
    if (v.eof())
        return;
    mygx dialog(m_ctx, v.number(QStringLiteral("编号")), this);
    m_ctx.runner().run(&dialog);
    refreshPages();
}

void poemsc::writeNotes()
{
    store::WorkArea &v = view(m_ctx);
    if (v.eof())
        return;
    myzs dialog(m_ctx, v.number(QStringLiteral("编号")), this);
    m_ctx.runner().run(&dialog);
    refreshPages();
}

void poemsc::checkMetre()
{
    store::WorkArea &v = view(m_ctx);
    if (v.eof())
        return;
    // The favourites always use the regulated-verse check, whatever the genre.
    m_ctx.prompt().show(composition::gljy(m_ctx.store(), store::text::trimBlanks(v.text(QStringLiteral("内容"))),
                                          store::text::trimBlanks(v.text(QStringLiteral("体裁")))));
}

void poemsc::contextMenuEvent(QContextMenuEvent *e) { m_menu->popup(e->globalPos()); }

void poemsc::done(int r)
{
    if (!m_closed) {
        closeFavouriteSet(m_ctx.store());
        m_closed = true;
    }
    QDialog::done(r);
}

} // namespace qinvera::reading
