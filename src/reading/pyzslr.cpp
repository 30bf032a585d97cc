/*
 * Edits the records of the py area through a grid for choosing and four boxes for typing, with
 * m_entry holding the record under edit. Text goes from the boxes to m_entry when a box is left,
 * and comes back through fill(). Before moving, starting a new record or searching, the window
 * gathers the boxes with leaveOther() and calls settle(), giving up the step if that returns
 * false. After a move it loads the record, fills the boxes and marks the grid row, in that order.
 */
#include "reading/pyzslr.h"

#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "reading/poemscfind.h"
#include "reading/poemscgrid.h"
#include "reading/poemscprint.h"
#include "reading/pyzslrlogic.h"
#include "shell/context.h"
#include "shell/prompt.h"
#include "store/store.h"
#include "store/text.h"

namespace qinvera::reading {

namespace {
store::WorkArea &pyArea(shell::Context &ctx) { return ctx.store().area(QStringLiteral("py")); }
}

pyzslr::pyzslr(shell::Context &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_entry(std::make_unique<PinyinEntry>(ctx.store()))
{
    setWindowTitle(QStringLiteral("拼音注释录入"));
    resize(760, 520);
    store::WorkArea &py = pyArea(ctx);
    // The order is set before goFirst(), so the window opens on the first record by hz.
    py.setOrder(QStringLiteral("hz"));
    py.goFirst();

    auto *lay = new QVBoxLayout(this);
    m_toolbar = new QToolBar(QStringLiteral("常用"), this);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    struct Tool {
        QString caption, tip;
        QStyle::StandardPixmap icon;
        std::function<void()> run;
        bool separatorBefore;
    };
    const QList<Tool> tools{
        {QStringLiteral("首条"), QStringLiteral("第一条记录"), QStyle::SP_MediaSkipBackward, [this] { move(0); }, false},
        {QStringLiteral("上条"), QStringLiteral("上一条记录"), QStyle::SP_MediaSeekBackward, [this] { move(1); }, false},
        {QStringLiteral("下条"), QStringLiteral("下一条记录"), QStyle::SP_MediaSeekForward, [this] { move(2); }, false},
        {QStringLiteral("末条"), QStringLiteral("最后一条记录"), QStyle::SP_MediaSkipForward, [this] { move(3); }, false},
        {QStringLiteral("新增"), QStringLiteral("开始新增一条记录"), QStyle::SP_FileIcon, [this] { startNew(); }, true},
        {QStringLiteral("保存"), QStringLiteral("保存所作的修改"), QStyle::SP_DialogSaveButton, [this] { save(); }, false},
        {QStringLiteral("取消"), QStringLiteral("取消所作的更改，不作保存"), QStyle::SP_DialogCancelButton,
         [this] { cancel(); }, false},
        {QStringLiteral("打印"), QStringLiteral("执行打印或打印预览"), QStyle::SP_FileDialogDetailedView,
         [this] { print(); }, true},
        {QStringLiteral("查找"), QStringLiteral("为筛选或定位记录设定条件"), QStyle::SP_FileDialogContentsView,
         [this] { find(); }, false},
        {QStringLiteral("退出"), QStringLiteral("关闭当前窗口,以执行菜单其他功能"), QStyle::SP_DialogCloseButton,
         [this] { accept(); }, true}};
    for (const Tool &t : tools) {
        if (t.separatorBefore)
            m_toolbar->addSeparator();
        QAction *a = m_toolbar->addAction(style()->standardIcon(t.icon), t.caption);
        a->setToolTip(t.tip);
        // The action keeps its own copy of the function, so the local tool list may go away. The
        // checked flag that triggered sends is dropped, because the function takes no argument.
        connect(a, &QAction::triggered, this, t.run);
    }
    lay->addWidget(m_toolbar);

    auto *body = new QHBoxLayout;
    m_model = new AreaGrid(py, {QStringLiteral("hz"), QStringLiteral("py"), QStringLiteral("dyz")},
                           {QStringLiteral("汉字"), QStringLiteral("拼音"), QStringLiteral("多音")}, false, this);
    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is for choosing alone; changes go through the boxes, so that m_entry knows of them.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    body->addWidget(m_grid, 1);

    auto *form = new QFormLayout;
    m_hz = new QLineEdit(this);
    m_hz->setMaxLength(15);  // 30 bytes
    m_py = new QLineEdit(this);
    m_py->setMaxLength(30);
    m_dyz = new QLineEdit(this);
    m_dyz->setMaxLength(30);  // 60 bytes
    m_zs = new QPlainTextEdit(this);
    form->addRow(QStringLiteral("汉字"), m_hz);
    form->addRow(QStringLiteral("拼音"), m_py);
    form->addRow(QStringLiteral("多音"), m_dyz);
    form->addRow(QStringLiteral("注释"), m_zs);
    body->addLayout(form, 1);
    lay->addLayout(body, 1);

    connect(m_hz, &QLineEdit::editingFinished, this, &pyzslr::leaveHz);
    connect(m_py, &QLineEdit::editingFinished, this, &pyzslr::leaveOther);
    connect(m_dyz, &QLineEdit::editingFinished, this, &pyzslr::leaveOther);
    m_zs->installEventFilter(this);
    // setModel() gives the view a new selection model, so this must come after it.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &pyzslr::gridRowChanged);

    m_entry->load();
    fill();
    selectCurrent();
}

pyzslr::~pyzslr() = default;

// Finds a button by its caption and gives null when there is none. syncButtons() uses the result
// untested, so its captions must be changed together with those in the tool list.
QAction *pyzslr::action(const QString &caption) const
{
    for (QAction *a : m_toolbar->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// Overwrites all four boxes, so text not yet handed to m_entry is lost. Setting text from code
// does not emit editingFinished, so this does not lead back into the leave methods.
void pyzslr::fill()
{
    const PinyinBoxes &b = m_entry->boxes();
    m_hz->setText(b.hz);
    m_py->setText(b.py);
    m_dyz->setText(b.dyz);
    m_zs->setPlainText(b.zs);
    syncButtons();
}

void pyzslr::syncButtons()
{
    action(QStringLiteral("保存"))->setEnabled(m_entry->changed() || m_entry->isNew());
    action(QStringLiteral("新增"))->setEnabled(!m_entry->isNew());
}

// Handing over the character can change the entry's other fields, which is why the boxes are
// filled again afterwards.
void pyzslr::leaveHz()
{
    leaveOther();  // keep what was typed into the other boxes
    m_entry->leaveCharacter(m_hz->text());
    fill();
    selectCurrent();
}

// Hands over all three boxes whichever was left, so it can be called at any time to bring m_entry
// up to date. The character is left out, as it goes through leaveHz().
void pyzslr::leaveOther()
{
    m_entry->leaveField(QStringLiteral("py"), m_py->text());
    m_entry->leaveField(QStringLiteral("dyz"), m_dyz->text());
    m_entry->leaveField(QStringLiteral("zs"), m_zs->toPlainText());
    syncButtons();
}

// A plain text edit has no editingFinished signal, so losing the focus takes its place for the 注释
// box.
bool pyzslr::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_zs && e->type() == QEvent::FocusOut)
        leaveOther();
    return QDialog::eventFilter(o, e);
}

void pyzslr::selectCurrent()
{
    store::WorkArea &py = pyArea(m_ctx);
    const int row = py.eof() ? -1 : m_model->rowOf(py.recno());
    // Setting the current index emits currentRowChanged. The flag makes gridRowChanged() ignore
    // it; otherwise marking a row would count as the user choosing one.
    m_moving = true;
    if (row >= 0)
        m_grid->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        m_grid->selectionModel()->clearSelection();
    m_moving = false;
}

void pyzslr::gridRowChanged(const QModelIndex &current, const QModelIndex &)
{
    if (m_moving)
        return;
    leaveOther();
    // When settle() refuses, the area has not moved, so selectCurrent() puts the mark back on the
    // record still being edited.
    if (!m_entry->settle(m_ctx.prompt())) {
        selectCurrent();
        return;
    }
    m_model->reset();  // a save may have added or changed a row
    const qint64 rec = m_model->recnoAt(current.row());
    if (rec > 0)
        pyArea(m_ctx).goTo(rec);
    m_entry->load();
    fill();
    selectCurrent();
}

void pyzslr::move(int how)
{
    leaveOther();
    if (!m_entry->settle(m_ctx.prompt()))
        return;
    store::WorkArea &py = pyArea(m_ctx);
    switch (how) {
    case 0: py.goFirst(); break;
    case 1: py.prior(); break;
    case 2:
        // next() on the last record runs past it to the end: with five records, a step from the
        // fifth reaches eof and goLast() returns to the fifth.
        py.next();
        if (py.eof())
            py.goLast();
        break;
    default: py.goLast(); break;
    }
    m_model->reset();
    m_entry->load();
    fill();
    selectCurrent();
}

void pyzslr::startNew()
{
    leaveOther();
    if (!m_entry->settle(m_ctx.prompt()))
        return;
    m_entry->startNew();
    fill();
    // The character comes first because leaving its box is what hands it to the entry.
    m_hz->setFocus();
}

void pyzslr::save()
{
    // The boxes count as left: a character typed and saved at once is
    // still looked up first.
    if (m_entry->boxes().hz != m_hz->text())
        leaveHz();
    leaveOther();
    QString error;
    // After a failed save the boxes are not refilled, so what was typed stays there to be
    // corrected.
    if (!m_entry->save(&error)) {
        m_ctx.prompt().warning(error);
        return;
    }
    m_model->reset();
    fill();
    selectCurrent();
}

// The boxes are deliberately not gathered first: fill() replaces their text with what the entry
// holds after the cancel.
void pyzslr::cancel()
{
    m_entry->cancel();
    fill();
}

void pyzslr::print()
{
    // The list is made from the area, so text still in the boxes and not yet saved is not handed
    // to it.
    printLayout(m_ctx, this, pinyinListHtml(pyArea(m_ctx)), windowTitle());
}

void pyzslr::find()
{
    store::WorkArea &py = pyArea(m_ctx);
    leaveOther();
    if (!m_entry->settle(m_ctx.prompt()))
        return;
    // Remembers the record to return to when nothing is found; 0 means there was none, and then no
    // return is tried.
    const qint64 back = py.eof() ? 0 : py.recno();
    poemscfind dialog(py,
                      {{QStringLiteral("汉字"), QStringLiteral("hz")},
                       {QStringLiteral("拼音"), QStringLiteral("py")},
                       {QStringLiteral("多音"), QStringLiteral("dyz")},
                       {QStringLiteral("注释"), QStringLiteral("zs")}},
                      this);
    if (m_ctx.runner().run(&dialog) != QDialog::Accepted)
        return;
    if (!dialog.found()) {
        m_ctx.prompt().info(QStringLiteral("没有找到符合条件的记录"));
        if (back > 0)
            py.goTo(back);
    }
    m_entry->load();
    fill();
    selectCurrent();
}

void pyzslr::done(int r)
{
    // Closing asks about unsaved changes like any other move away.
    leaveOther();
    m_entry->settle(m_ctx.prompt());
    // The area lives in the store and outlasts this window, so a filter left on it would still be
    // in force for its next user.
    pyArea(m_ctx).clearFilter();
    QDialog::done(r);
}

} // namespace qinvera::reading
