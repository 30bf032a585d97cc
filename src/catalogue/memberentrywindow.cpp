#include "catalogue/memberentrywindow.h"
#include "store/fields.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "catalogue/boxevents.h"
#include "catalogue/editrules.h"
#include "framework/areagrid.h"
#include "framework/recordtoolbar.h"
#include "shell/context.h"
#include "shell/menuactions.h"
#include "store/prompt.h"
#include "store/store.h"
#include "store/workarea.h"

namespace qinvera::catalogue {

namespace {
const MemberBox kBoxes[] = {MemberBox::Name, MemberBox::Web, MemberBox::Email, MemberBox::Address, MemberBox::Profile};
}

MemberEntryWindow::MemberEntryWindow(shell::Context &ctx, QWidget *parent)
    : EntryListWindow(ctx, QStringLiteral("poemuser"), QStringLiteral("userxx"), QStringLiteral("网友信息录入"), parent)
{
    resize(820, 540);
    framework::RecordToolbar *bar = recordToolbar();
    bar->hideButtons({bar->previewButton});
    showList(new framework::AreaGrid(*area(), {store::fields::authorNumber, store::fields::memberName},
                                     {store::fields::number, store::fields::memberName}, false, this),
             &framework::AreaGrid::reset, 1, -1);
    list()->setColumnWidth(0, 60);
    placeForm(buildForm(), 220, 600);

    for (MemberBox b : kBoxes)
        onLeave(boxOf(b), [this, b] { leave(b); });
    watchTyping({m_name, m_web, m_email, m_address, m_profile});
    connect(m_poems, &QPushButton::clicked, this, [this] { openWorks(shell::commands::composePoem); });
    connect(m_ci, &QPushButton::clicked, this, [this] { openWorks(shell::commands::fillCi); });
    openOnFirstRecord();
}

QWidget *MemberEntryWindow::buildForm()
{
    auto *right = new QWidget(splitter());
    auto *form = new QFormLayout(right);
    m_number = new QLineEdit(right);
    m_number->setReadOnly(true);
    m_number->setFocusPolicy(Qt::NoFocus);
    m_name = newLineBox(right, store::fields::memberName, 8);
    m_web = newLineBox(right, store::fields::website, 60);
    m_email = newLineBox(right, store::fields::email, 60);
    m_address = newTextBox(right, store::fields::address);
    m_profile = newTextBox(right, store::fields::profile);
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
    return right;
}

QWidget *MemberEntryWindow::boxOf(MemberBox box) const
{
    QWidget *const boxes[] = {m_name, m_web, m_email, m_address, m_profile};  // in the order of MemberBox
    return boxes[int(box)];
}

void MemberEntryWindow::fillBoxes()
{
    const MemberBoxes &b = m_entry->boxes();
    m_number->setText(QString::number(b.number));
    m_name->setText(b.name);
    m_web->setText(b.web);
    m_email->setText(b.email);
    m_address->setPlainText(b.address);
    m_profile->setPlainText(b.profile);
}

void MemberEntryWindow::focusFirstField() { m_name->setFocus(Qt::OtherFocusReason); }

void MemberEntryWindow::leave(MemberBox box)
{
    leaving([&] { m_entry->leave(box, boxText(boxOf(box))); });
}

void MemberEntryWindow::takeBoxes()
{
    for (MemberBox b : kBoxes)
        m_entry->leave(b, boxText(boxOf(b)));
}

void MemberEntryWindow::openWorks(const QString &command)
{
    m_entry->leave(MemberBox::Name, m_name->text());
    store::WorkArea &a = *area();
    const AreaPlace place = AreaPlace::of(a);
    const QString member = m_entry->worksMember();
    // The workbench works for the member it is opened for: the name in the
    // box (the signed-in member when it is empty) stands in as the
    // signed-in member while the workbench is open.
    QString &signedIn = ctx().state().signedInMember;
    const QString before = signedIn;
    if (!member.isEmpty())
        signedIn = member;
    stepAside();
    shell::runCommand(ctx(), command);
    signedIn = before;
    place.restore(a);
    comeBack();
}

void openMemberEntry(shell::Context &ctx) { runScreen(ctx, new MemberEntryWindow(ctx, ctx.mainWindow)); }

}  // namespace qinvera::catalogue
