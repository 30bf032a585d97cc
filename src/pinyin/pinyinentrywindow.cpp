#include "pinyin/pinyinentrywindow.h"
#include "store/fields.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

#include "framework/areagrid.h"
#include "framework/gridsync.h"
#include "framework/pagedprint.h"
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
    framework::registerBlockLayout(QStringLiteral("pyzs"), [](shell::Context &ctx) {
        return pinyinListBlocks(ctx.store().area(store::fields::pinyin));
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
    if (!area()->setOrder(store::fields::annotatedCharacter))
        qWarning("table py has no tag hz");
    area()->goFirst();

    framework::RecordToolbar *bar = recordToolbar();
    disconnect(bar->saveButton, &QToolButton::clicked, nullptr, nullptr);
    connect(bar->saveButton, &QToolButton::clicked, this, &PinyinEntryWindow::save);
    disconnect(bar->findButton, &QToolButton::clicked, nullptr, nullptr);
    connect(bar->findButton, &QToolButton::clicked, this, &PinyinEntryWindow::find);

    auto *lay = new QHBoxLayout(body());
    m_model = new framework::AreaGrid(
        *area(), {store::fields::annotatedCharacter, store::fields::pinyin, store::fields::otherReadings},
        {QStringLiteral("汉字"), QStringLiteral("拼音"), QStringLiteral("多音")}, false, this);
    m_grid = new QTableView(body());
    m_sync = std::make_unique<framework::GridSync>(
        *this, m_grid, m_model, framework::GridSync::Options{.isNew = [this] { return m_entry->isNew(); }});
    lay->addWidget(m_grid, 1);

    auto *form = new QFormLayout;
    m_characterBox = new QLineEdit(body());
    m_characterBox->setMaxLength(15);  // 30 bytes
    m_pinyinBox = new QLineEdit(body());
    m_pinyinBox->setMaxLength(30);
    m_otherReadingsBox = new QLineEdit(body());
    m_otherReadingsBox->setMaxLength(30);  // 60 bytes
    m_notesBox = new QPlainTextEdit(body());
    form->addRow(QStringLiteral("汉字"), m_characterBox);
    form->addRow(QStringLiteral("拼音"), m_pinyinBox);
    form->addRow(QStringLiteral("多音"), m_otherReadingsBox);
    form->addRow(QStringLiteral("注释"), m_notesBox);
    lay->addLayout(form, 1);
    watchEdits(body());

    connect(m_characterBox, &QLineEdit::editingFinished, this, &PinyinEntryWindow::leaveCharacterBox);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &PinyinEntryWindow::gridRowChanged);
    selectCurrent();
}

PinyinEntryWindow::~PinyinEntryWindow() = default;

void PinyinEntryWindow::takeBoxes()
{
    m_entry->leaveField(store::fields::pinyin, m_pinyinBox->text());
    m_entry->leaveField(store::fields::otherReadings, m_otherReadingsBox->text());
    m_entry->leaveField(store::fields::pinyinNotes, m_notesBox->toPlainText());
}

void PinyinEntryWindow::loadFields()
{
    // 新增 shows empty boxes; every other call (moves, 取消) the current record.
    if (!m_blank)
        m_entry->load();
    const PinyinBoxes &b = m_entry->boxes();
    m_characterBox->setText(b.character);
    m_pinyinBox->setText(b.pinyin);
    m_otherReadingsBox->setText(b.otherReadings);
    m_notesBox->setPlainText(b.notes);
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
    m_characterBox->setFocus();
}

void PinyinEntryWindow::leaveCharacterBox()
{
    if (m_characterBox->text() == m_entry->boxes().character)
        return;
    if (m_entry->leaveCharacter(m_characterBox->text())) {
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
    if (m_characterBox->text() != m_entry->boxes().character)
        m_entry->leaveCharacter(m_characterBox->text());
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
    const QString pinyin = m_pinyinBox->text(), otherReadings = m_otherReadingsBox->text(),
                  notes = m_notesBox->toPlainText();
    const bool typedNew = m_entry->isNew();
    leaveCharacterBox();
    if (typedNew && !m_entry->isNew()) {
        m_pinyinBox->setText(pinyin);
        m_otherReadingsBox->setText(otherReadings);
        m_notesBox->setPlainText(notes);
    }
    saveRecord();
}

void PinyinEntryWindow::refreshView()
{
    m_sync->reload();
    loadFieldsQuietly();
}

void PinyinEntryWindow::selectCurrent() { m_sync->selectCurrent(); }

void PinyinEntryWindow::gridRowChanged()
{
    if (m_sync->moveToPickedRow())
        refreshView();
}

void PinyinEntryWindow::find()
{
    if (!offerToSaveChanges())
        return;
    store::WorkArea &annotations = *area();
    const qint64 back = annotations.eof() ? 0 : annotations.recno();
    framework::RecordFindDialog dialog(annotations,
                                       {{QStringLiteral("汉字"), store::fields::annotatedCharacter},
                                        {QStringLiteral("拼音"), store::fields::pinyin},
                                        {QStringLiteral("多音"), store::fields::otherReadings},
                                        {QStringLiteral("注释"), store::fields::pinyinNotes}},
                                       this);
    if (ctx().runner().run(&dialog) != QDialog::Accepted)
        return;
    if (!dialog.found()) {
        ctx().prompt().info(QStringLiteral("没有找到符合条件的记录"));
        if (back > 0)
            annotations.returnTo(back);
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
