#include "catalogue/memberentrywindow.h"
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

#include "catalogue/boxevents.h"
#include "catalogue/entrylist.h"
#include "framework/areagrid.h"
#include "framework/recordtoolbar.h"
#include "shell/context.h"
#include "shell/menuactions.h"
#include "store/prompt.h"
#include "store/store.h"
#include "store/workarea.h"

namespace qinvera::catalogue {

MemberEntryWindow::MemberEntryWindow(shell::Context &ctx, QWidget *parent)
    : RecordForm(ctx, QStringLiteral("poemuser"), ToolbarKind::Record, parent),
      m_entry(std::make_unique<MemberEntry>(ctx.store()))
{
    setObjectName(QStringLiteral("userxx"));
    setWindowTitle(QStringLiteral("网友信息录入"));
    resize(820, 540);
    framework::RecordToolbar *bar = recordToolbar();
    hideToolbarButton(bar, bar->previewButton);
    disconnect(bar->saveButton, &QToolButton::clicked, nullptr, nullptr);
    connect(bar->saveButton, &QToolButton::clicked, this, &MemberEntryWindow::save);

    auto *lay = new QHBoxLayout(body());
    auto *split = new QSplitter(Qt::Horizontal, body());
    m_model = new framework::AreaGrid(*area(), {store::fields::authorNumber, store::fields::memberName},
                                      {store::fields::number, store::fields::memberName}, false, this);
    m_list = new QTableView(split);
    m_list->setObjectName(QStringLiteral("grid1"));
    m_list->setModel(m_model);
    m_rows = std::make_unique<EntryList>(
        *this, m_list, EntryList::rowsOf(m_model, &framework::AreaGrid::reset), [this] { return m_entry->isNew(); }, 1,
        -1);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 60);

    auto *right = new QWidget(split);
    auto *form = new QFormLayout(right);
    m_number = new QLineEdit(right);
    m_number->setReadOnly(true);
    m_number->setFocusPolicy(Qt::NoFocus);
    m_name = new QLineEdit(right);
    m_name->setObjectName(store::fields::memberName);
    limitToBytes(m_name, 8);
    m_web = new QLineEdit(right);
    m_web->setObjectName(store::fields::website);
    limitToBytes(m_web, 60);
    m_email = new QLineEdit(right);
    m_email->setObjectName(store::fields::email);
    limitToBytes(m_email, 60);
    m_address = new QPlainTextEdit(right);
    m_address->setObjectName(store::fields::address);
    m_address->setTabChangesFocus(true);
    m_profile = new QPlainTextEdit(right);
    m_profile->setObjectName(store::fields::profile);
    m_profile->setTabChangesFocus(true);
    form->addRow(QStringLiteral("作者编号:"), m_number);
    form->addRow(QStringLiteral("姓名:"), m_name);
    form->addRow(QStringLiteral("网址:"), m_web);
    form->addRow(QStringLiteral("Email:"), m_email);
    form->addRow(QStringLiteral("通信地址:"), m_address);
    form->addRow(QStringLiteral("简介:"), m_profile);
    m_poems = new QPushButton(QStringLiteral("该作者诗作一览"), right);
    m_ci = new QPushButton(QStringLiteral("该作者词作一览"), right);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {m_poems, m_ci}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    form->addRow(buttons);
    split->addWidget(m_list);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 600});
    lay->addWidget(split);

    const std::pair<QWidget *, MemberBox> boxes[] = {{m_name, MemberBox::Name},
                                                     {m_web, MemberBox::Web},
                                                     {m_email, MemberBox::Email},
                                                     {m_address, MemberBox::Address},
                                                     {m_profile, MemberBox::Profile}};
    for (const auto &[w, box] : boxes) {
        const MemberBox b = box;
        onLeave(w, [this, b] { leave(b); });
    }
    for (QLineEdit *e : {m_name, m_web, m_email})
        connect(e, &QLineEdit::textEdited, this, [this] { recordToolbar()->saveButton->setEnabled(true); });
    for (QPlainTextEdit *e : {m_address, m_profile})
        connect(e, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_filling)
                recordToolbar()->saveButton->setEnabled(true);
        });
    connect(m_poems, &QPushButton::clicked, this, [this] { openWorks(shell::commands::composePoem); });
    connect(m_ci, &QPushButton::clicked, this, [this] { openWorks(shell::commands::fillCi); });
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &MemberEntryWindow::listRowChanged);
    bindRecordKeys(this);

    area()->goFirst();
    selectCurrent();
}

MemberEntryWindow::~MemberEntryWindow() = default;

QString MemberEntryWindow::boxText(MemberBox box) const
{
    switch (box) {
    case MemberBox::Name:
        return m_name->text();
    case MemberBox::Web:
        return m_web->text();
    case MemberBox::Email:
        return m_email->text();
    case MemberBox::Address:
        return m_address->toPlainText();
    case MemberBox::Profile:
        return m_profile->toPlainText();
    }
    return QString();
}

void MemberEntryWindow::showBoxes()
{
    const MemberBoxes &b = m_entry->boxes();
    m_filling = true;
    m_number->setText(QString::number(b.number));
    m_name->setText(b.name);
    m_web->setText(b.web);
    m_email->setText(b.email);
    m_address->setPlainText(b.address);
    m_profile->setPlainText(b.profile);
    m_filling = false;
}

void MemberEntryWindow::loadFields()
{
    m_entry->load();
    showBoxes();
}

void MemberEntryWindow::startNewRecord()
{
    m_entry->startNew();
    showBoxes();
    selectCurrent();
}

void MemberEntryWindow::focusFirstField() { m_name->setFocus(Qt::OtherFocusReason); }

void MemberEntryWindow::leave(MemberBox box)
{
    if (m_filling)
        return;
    m_entry->leave(box, boxText(box));
    if (m_entry->changed())
        markChanged();
}

void MemberEntryWindow::save()
{
    for (MemberBox b : {MemberBox::Name, MemberBox::Web, MemberBox::Email, MemberBox::Address, MemberBox::Profile})
        m_entry->leave(b, boxText(b));
    saveRecord();
}

bool MemberEntryWindow::storeFields()
{
    for (MemberBox b : {MemberBox::Name, MemberBox::Web, MemberBox::Email, MemberBox::Address, MemberBox::Profile})
        m_entry->leave(b, boxText(b));
    return saveEntryOrWarn(*m_entry, ctx().prompt());
}

void MemberEntryWindow::refreshView()
{
    m_rows->reload();
    loadFieldsQuietly();
}

void MemberEntryWindow::selectCurrent() { m_rows->selectCurrent(); }

void MemberEntryWindow::listRowChanged()
{
    if (m_rows->moveToPickedRow())
        refreshView();
}

void MemberEntryWindow::openWorks(const QString &command)
{
    m_entry->leave(MemberBox::Name, m_name->text());
    store::WorkArea &a = *area();
    const QString filter = a.filter(), order = a.order();
    const qint64 rec = a.eof() ? 0 : a.recno();
    const QString member = m_entry->worksMember();
    // The workbench works for the member it is opened for: the name in the
    // box (the signed-in member when it is empty) stands in as the
    // signed-in member while the workbench is open.
    QString &signedIn = ctx().state().signedInMember;
    const QString before = signedIn;
    if (!member.isEmpty())
        signedIn = member;
    recordToolbar()->hide();
    shell::runCommand(ctx(), command);
    signedIn = before;
    (void)a.setFilter(filter);
    (void)a.setOrder(order);
    if (rec > 0)
        (void)a.goTo(rec);
    recordToolbar()->show();
    recordToolbar()->refresh();
    refreshView();
}

void openMemberEntry(shell::Context &ctx)
{
    auto *w = new MemberEntryWindow(ctx, ctx.mainWindow);
    w->setAttribute(Qt::WA_DeleteOnClose);
    ctx.runner().run(w);
}

}  // namespace qinvera::catalogue
