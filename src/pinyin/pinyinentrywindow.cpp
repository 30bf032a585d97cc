#include "pinyin/pinyinentrywindow.h"
#include "store/fields.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

#include "framework/areagrid.h"
#include "framework/printlayout.h"
#include "framework/recordfinddialog.h"
#include "framework/recordtoolbar.h"
#include "pinyin/pinyinentry.h"
#include "shell/context.h"
#include "store/prompt.h"
#include "store/store.h"

namespace qinvera::pinyin {

void registerPyzsLayout()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    framework::registerLayout(QStringLiteral("pyzs"), [](shell::Context &ctx) {
        return pinyinListHtml(ctx.store().area(store::fields::pinyin));
    });
}

PinyinEntryWindow::PinyinEntryWindow(shell::Context &ctx, QWidget *parent)
    : RecordForm(ctx, store::fields::pinyin, ToolbarKind::Record, parent),
      m_entry(std::make_unique<PinyinEntry>(ctx.store()))
{
    setWindowTitle(QStringLiteral("拼音注释录入"));
    resize(760, 520);
    registerPyzsLayout();
    printLayout = QStringLiteral("reports\\pyzs");
    if (!area()->setOrder(store::fields::hz))
        qWarning("table py has no tag hz");
    area()->goFirst();

    framework::RecordToolbar *bar = recordToolbar();
    disconnect(bar->saveButton, &QToolButton::clicked, nullptr, nullptr);
    connect(bar->saveButton, &QToolButton::clicked, this, &PinyinEntryWindow::save);
    disconnect(bar->findButton, &QToolButton::clicked, nullptr, nullptr);
    connect(bar->findButton, &QToolButton::clicked, this, &PinyinEntryWindow::find);

    auto *lay = new QHBoxLayout(body());
    m_model =
        new framework::AreaGrid(*area(), {store::fields::hz, store::fields::pinyin, store::fields::otherReadings},
                                {QStringLiteral("汉字"), QStringLiteral("拼音"), QStringLiteral("多音")}, false, this);
    m_grid = new QTableView(body());
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    lay->addWidget(m_grid, 1);

    auto *form = new QFormLayout;
    m_hz = new QLineEdit(body());
    m_hz->setMaxLength(15);  // 30 bytes
    m_py = new QLineEdit(body());
    m_py->setMaxLength(30);
    m_dyz = new QLineEdit(body());
    m_dyz->setMaxLength(30);  // 60 bytes
    m_zs = new QPlainTextEdit(body());
    form->addRow(QStringLiteral("汉字"), m_hz);
    form->addRow(QStringLiteral("拼音"), m_py);
    form->addRow(QStringLiteral("多音"), m_dyz);
    form->addRow(QStringLiteral("注释"), m_zs);
    lay->addLayout(form, 1);
    watchEdits(body());

    connect(m_hz, &QLineEdit::editingFinished, this, &PinyinEntryWindow::leaveHz);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &PinyinEntryWindow::gridRowChanged);
    selectCurrent();
}

PinyinEntryWindow::~PinyinEntryWindow() = default;

void PinyinEntryWindow::takeBoxes()
{
    m_entry->leaveField(store::fields::pinyin, m_py->text());
    m_entry->leaveField(store::fields::otherReadings, m_dyz->text());
    m_entry->leaveField(store::fields::pinyinNotes, m_zs->toPlainText());
}

void PinyinEntryWindow::loadFields()
{
    // 新增 shows empty boxes; every other call (moves, 取消) the current record.
    if (!m_blank)
        m_entry->load();
    const PinyinBoxes &b = m_entry->boxes();
    m_hz->setText(b.hz);
    m_py->setText(b.py);
    m_dyz->setText(b.dyz);
    m_zs->setPlainText(b.zs);
}

void PinyinEntryWindow::startNewRecord()
{
    // The entry appends the record when it is saved (and not at all when the
    // character turns out to have one): the form itself appends nothing.
    m_entry->startNew();
    m_blank = true;
    loadFieldsQuietly();
    m_blank = false;
    selectCurrent();
    m_hz->setFocus();
}

void PinyinEntryWindow::leaveHz()
{
    if (m_hz->text() == m_entry->boxes().hz)
        return;
    if (m_entry->leaveCharacter(m_hz->text())) {
        // The character has a record: it becomes current and fills the
        // boxes, and saving updates it (also after 新增).
        loadFieldsQuietly();
        hasChanges = false;
        setSaveState(false);
        recordToolbar()->newButton->setEnabled(true);
        selectCurrent();
    } else if (m_entry->changed()) {
        markChanged();
    }
}

bool PinyinEntryWindow::storeFields()
{
    if (m_hz->text() != m_entry->boxes().hz)
        m_entry->leaveCharacter(m_hz->text());
    takeBoxes();
    QString error;
    if (!m_entry->save(&error)) {
        ctx().prompt().warning(error);
        return false;
    }
    return true;
}

void PinyinEntryWindow::save()
{
    // A character typed and saved at once (the toolbar takes no focus, so
    // the 汉字 box was never left): its record is the one saved, with what
    // was typed into the other boxes.
    const QString py = m_py->text(), dyz = m_dyz->text(), zs = m_zs->toPlainText();
    const bool typedNew = m_entry->isNew();
    leaveHz();
    if (typedNew && !m_entry->isNew()) {
        m_py->setText(py);
        m_dyz->setText(dyz);
        m_zs->setPlainText(zs);
    }
    saveRecord();
}

void PinyinEntryWindow::refreshView()
{
    m_selecting = true;  // the reset moves the grid's current row by itself
    m_model->reset();
    m_selecting = false;
    selectCurrent();
    loadFieldsQuietly();
}

void PinyinEntryWindow::selectCurrent()
{
    store::WorkArea &py = *area();
    const int row = py.eof() || m_entry->isNew() ? -1 : m_model->rowOf(py.recno());
    m_selecting = true;
    if (row >= 0)
        m_grid->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        m_grid->selectionModel()->clear();
    m_selecting = false;
}

void PinyinEntryWindow::gridRowChanged(const QModelIndex &current)
{
    if (m_selecting)
        return;
    const qint64 rec = m_model->recnoAt(current.row());
    if (!offerToSaveChanges()) {  // first the question about unsaved changes
        selectCurrent();
        return;
    }
    if (rec > 0 && !area()->goTo(rec) && area()->failed())
        ctx().prompt().warning(area()->errorMessage());
    recordToolbar()->refresh();
    refreshView();
}

void PinyinEntryWindow::find()
{
    if (!offerToSaveChanges())
        return;
    store::WorkArea &py = *area();
    const qint64 back = py.eof() ? 0 : py.recno();
    framework::RecordFindDialog dialog(py,
                                       {{QStringLiteral("汉字"), store::fields::hz},
                                        {QStringLiteral("拼音"), store::fields::pinyin},
                                        {QStringLiteral("多音"), store::fields::otherReadings},
                                        {QStringLiteral("注释"), store::fields::pinyinNotes}},
                                       this);
    if (ctx().runner().run(&dialog) != QDialog::Accepted)
        return;
    if (!dialog.found()) {
        ctx().prompt().info(QStringLiteral("没有找到符合条件的记录"));
        if (back > 0)
            py.returnTo(back);
    }
    recordToolbar()->refresh();
    refreshView();
}

void PinyinEntryWindow::done(int r)
{
    area()->clearFilter();  // closing removes any condition on py
    RecordForm::done(r);
}

}  // namespace qinvera::pinyin
