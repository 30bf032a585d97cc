#include "catalogue/authorentrywindow.h"
#include "store/fields.h"

#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include "browser/browserwindow.h"
#include "catalogue/boxevents.h"
#include "catalogue/editrules.h"
#include "framework/areagrid.h"
#include "framework/formhooks.h"
#include "framework/recordtoolbar.h"
#include "framework/rightmenu.h"
#include "shell/context.h"
#include "shell/smallcommands.h"
#include "store/prompt.h"
#include "store/store.h"
#include "store/workarea.h"

namespace qinvera::catalogue {

namespace {
const QString kUndo = QStringLiteral("mundo");
const QStringList kColumnTags{store::fields::authorNumber, store::fields::author, store::fields::era};
}  // namespace

AuthorEntryWindow::AuthorEntryWindow(shell::Context &ctx, QWidget *parent)
    : EntryListWindow(ctx, QStringLiteral("poet"), QStringLiteral("poetlr"), QStringLiteral("作者信息录入"), parent)
{
    resize(900, 600);
    framework::RecordToolbar *bar = recordToolbar();
    bar->hideButtons({bar->previewButton});
    m_model = new framework::AreaGrid(*area(), kColumnTags,
                                      {store::fields::number, store::fields::author, store::fields::era}, false, this);
    showList(m_model, &framework::AreaGrid::reset, 1, 1);
    list()->horizontalHeader()->setSectionsClickable(true);
    list()->setColumnWidth(0, 60);
    connect(list()->horizontalHeader(), &QHeaderView::sectionClicked, this, &AuthorEntryWindow::orderByColumn);
    placeForm(buildForm(), 280, 620);
    m_search = addQuickSearch(authorSearchFields(), &authorQuickSearchCondition);

    onLeave(m_name, [this] { leaveName(); });
    onLeave(m_era, [this] { leaveEra(); });
    onLeave(m_profile, [this] { leaveProfile(); });
    onLeave(m_appraisal, [this] { leaveAppraisal(); });
    watchTyping({m_name, m_era, m_profile, m_appraisal});
    connect(m_works, &QPushButton::clicked, this, &AuthorEntryWindow::showWorks);
    openOnFirstRecord();
}

QWidget *AuthorEntryWindow::buildForm()
{
    auto *right = new QWidget(splitter());
    auto *form = new QFormLayout(right);
    m_number = new QLineEdit(right);
    m_number->setObjectName(store::fields::authorNumber);
    m_number->setReadOnly(true);
    m_number->setFocusPolicy(Qt::NoFocus);
    m_name = newLineBox(right, store::fields::author, 8);
    m_era = new QComboBox(right);
    m_era->setObjectName(store::fields::era);
    m_era->setEditable(true);
    m_era->setInsertPolicy(QComboBox::NoInsert);
    m_era->addItems(entryEras());
    limitToBytes(m_era, 4);
    m_profile = newTextBox(right, store::fields::profile);
    m_profile->setToolTip(QStringLiteral("作者简介"));
    m_appraisal = newTextBox(right, store::fields::commentary);
    m_appraisal->setToolTip(store::fields::commentary);
    m_works = new QPushButton(QStringLiteral("该作者作品一览"), right);
    m_works->setAutoDefault(false);
    auto *top = new QHBoxLayout;
    top->addWidget(m_number);
    top->addWidget(new QLabel(store::fields::author, right));
    top->addWidget(m_name, 1);
    top->addWidget(new QLabel(store::fields::era, right));
    top->addWidget(m_era);
    form->addRow(store::fields::authorNumber, top);
    form->addRow(QStringLiteral("作者简介"), m_profile);
    form->addRow(store::fields::commentary, m_appraisal);
    auto *worksRow = new QHBoxLayout;
    worksRow->addStretch(1);
    worksRow->addWidget(m_works);
    form->addRow(worksRow);
    return right;
}

void AuthorEntryWindow::fillBoxes()
{
    const AuthorBoxes &b = m_entry->boxes();
    m_number->setText(QString::number(b.number));
    m_name->setText(b.name);
    m_era->setEditText(b.era);
    m_profile->setPlainText(b.profile);
    m_appraisal->setPlainText(b.appraisal);
}

void AuthorEntryWindow::focusFirstField() { m_name->setFocus(Qt::OtherFocusReason); }

void AuthorEntryWindow::leaveName()
{
    if (m_filling || m_leaving)
        return;
    m_leaving = true;
    const QString typed = m_name->text();
    switch (m_entry->leaveName(typed)) {
    case NameLeft::JumpedTo:
        // That author is current: the toolbar's cancel shows it.
        cancelEdit();
        recordToolbar()->refresh();
        selectCurrent();
        break;
    case NameLeft::AskToShow:
        if (ctx().prompt().ask(existsQuestion(m_entry->boxes().name))) {
            m_entry->answerShow(true);
            cancelEdit();
            recordToolbar()->refresh();
            selectCurrent();
        } else {
            m_entry->answerShow(false);
            markChanged();
        }
        break;
    case NameLeft::Changed:
        markChanged();
        break;
    case NameLeft::Nothing:
        break;
    }
    if (m_name->text() != m_entry->boxes().name) {
        m_filling = true;
        m_name->setText(m_entry->boxes().name);
        m_filling = false;
    }
    m_leaving = false;
}

void AuthorEntryWindow::leaveEra()
{
    if (m_filling || m_leaving)
        return;
    leaveEraBox(m_era->currentText());
}

void AuthorEntryWindow::leaveProfile()
{
    leaving([this] { m_entry->leaveProfile(m_profile->toPlainText()); });
}

void AuthorEntryWindow::leaveAppraisal()
{
    leaving([this] { m_entry->leaveAppraisal(m_appraisal->toPlainText()); });
}

void AuthorEntryWindow::save()
{
    QWidget *f = focusWidget();
    if (f == m_profile)
        leaveProfile();
    else if (f == m_appraisal)
        leaveAppraisal();
    else if (f && (f == m_era || m_era->isAncestorOf(f)))
        leaveEra();  // the poems take the era that is saved
    saveRecord();
}

void AuthorEntryWindow::takeBoxes()
{
    AuthorBoxes b = m_entry->boxes();
    b.name = m_name->text();
    b.era = m_era->currentText();
    b.profile = m_profile->toPlainText();
    b.appraisal = m_appraisal->toPlainText();
    m_entry->setBoxes(b);
}

void AuthorEntryWindow::orderByColumn(int column)
{
    if (column < 0 || column >= kColumnTags.size())
        return;
    (void)area()->setOrder(kColumnTags[column]);
    refreshView();
}

void AuthorEntryWindow::showWorks()
{
    const AreaPlace place = AreaPlace::of(*area());
    store::WorkArea &poem = ctx().store().poem();
    QString error;
    if (!poem.setFilter(authorWorksCondition(m_name->text()), &error)) {
        ctx().prompt().warning(error);
        return;
    }
    const qint64 count = poem.count();
    poem.goFirst();
    stepAside();
    auto *browser = new browser::BrowserWindow(ctx(), count, this);
    connect(browser, &QDialog::finished, this, [this, place] {
        // The browser removed its restriction of poem itself.
        place.restore(*area());
        comeBack();
    });
    runScreen(ctx(), browser);
}

void AuthorEntryWindow::buildContextMenu(framework::RightMenu &m)
{
    // This screen's own menu instead of the base one.
    m.clear();
    m.define(1, QStringLiteral("撤消(&U)"), QStringLiteral("撤消上一次命令或操作"), kUndo);
    m.separator(2);
    m.define(3, QStringLiteral("复制(&C)"), QStringLiteral("将选定内容复制到剪贴板上"), framework::rightaction::kCopy);
    m.define(4, QStringLiteral("粘贴(&P)"), QStringLiteral("粘贴剪贴板上的内容"), framework::rightaction::kPaste);
    m.define(5, QStringLiteral("全部(&A)"), QStringLiteral("选定当前窗口中的所有文本或数据项"),
             framework::rightaction::kSelectAll);
    m.separator(6);
    m.define(7, QStringLiteral("搜索(&S)"), QStringLiteral("设定条件并搜索符合"), framework::rightaction::kSearch);
    m.define(8, QStringLiteral("系统设置(&X)"),
             QStringLiteral("设置背景音乐、背景墙纸、字体、颜色、初始界面以及打印特性等"),
             framework::rightaction::kSettings);
    const QClipboard *cb = QGuiApplication::clipboard();
    m.setEnabled(4, cb && !cb->text().isEmpty());
}

void AuthorEntryWindow::runContextAction(const QString &action)
{
    if (action == kUndo) {
        shell::undoInFocusedBox();
        return;
    }
    RecordForm::runContextAction(action);
}

void AuthorEntryWindow::done(int r)
{
    area()->clearFilter();
    (void)area()->setOrder(QString());
    RecordForm::done(r);
}

void openAuthorEntry(shell::Context &ctx) { runScreen(ctx, new AuthorEntryWindow(ctx, ctx.mainWindow)); }

}  // namespace qinvera::catalogue
