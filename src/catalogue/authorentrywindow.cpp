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
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "browser/browserwindow.h"
#include "catalogue/boxevents.h"
#include "catalogue/editrules.h"
#include "catalogue/entrylist.h"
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
    : RecordForm(ctx, QStringLiteral("poet"), ToolbarKind::Record, parent),
      m_entry(std::make_unique<AuthorEntry>(ctx.store()))
{
    setObjectName(QStringLiteral("poetlr"));
    setWindowTitle(QStringLiteral("作者信息录入"));
    resize(900, 600);
    framework::RecordToolbar *bar = recordToolbar();
    hideToolbarButton(bar, bar->previewButton);
    disconnect(bar->saveButton, &QToolButton::clicked, nullptr, nullptr);
    connect(bar->saveButton, &QToolButton::clicked, this, &AuthorEntryWindow::save);

    auto *lay = new QVBoxLayout(body());
    auto *split = new QSplitter(Qt::Horizontal, body());
    m_model = new framework::AreaGrid(*area(), kColumnTags,
                                      {store::fields::number, store::fields::author, store::fields::era}, false, this);
    m_list = new QTableView(split);
    m_list->setObjectName(QStringLiteral("grid1"));
    m_list->setModel(m_model);
    m_rows = std::make_unique<EntryList>(
        *this, m_list, EntryList::rowsOf(m_model, &framework::AreaGrid::reset), [this] { return m_entry->isNew(); }, 1,
        1);
    m_list->horizontalHeader()->setSectionsClickable(true);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 60);
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this, &AuthorEntryWindow::orderByColumn);

    auto *right = new QWidget(split);
    auto *form = new QFormLayout(right);
    m_number = new QLineEdit(right);
    m_number->setObjectName(store::fields::authorNumber);
    m_number->setReadOnly(true);
    m_number->setFocusPolicy(Qt::NoFocus);
    m_name = new QLineEdit(right);
    m_name->setObjectName(store::fields::author);
    limitToBytes(m_name, 8);
    m_era = new QComboBox(right);
    m_era->setObjectName(store::fields::era);
    m_era->setEditable(true);
    m_era->setInsertPolicy(QComboBox::NoInsert);
    m_era->addItems(entryEras());
    limitToBytes(m_era, 4);
    m_profile = new QPlainTextEdit(right);
    m_profile->setObjectName(store::fields::profile);
    m_profile->setToolTip(QStringLiteral("作者简介"));
    m_profile->setTabChangesFocus(true);
    m_appraisal = new QPlainTextEdit(right);
    m_appraisal->setObjectName(store::fields::commentary);
    m_appraisal->setToolTip(store::fields::commentary);
    m_appraisal->setTabChangesFocus(true);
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
    split->addWidget(m_list);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({280, 620});
    lay->addWidget(split, 1);

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("搜索栏目"), body()));
    m_searchField = new QComboBox(body());
    m_searchField->setObjectName(QStringLiteral("搜索栏目"));
    m_searchField->addItems(authorSearchFields());
    search->addWidget(m_searchField);
    search->addWidget(new QLabel(QStringLiteral("搜索内容"), body()));
    m_search = new QLineEdit(body());
    m_search->setObjectName(QStringLiteral("搜索内容"));
    search->addWidget(m_search, 1);
    lay->addLayout(search);

    onLeave(m_name, [this] { leaveName(); });
    onLeave(m_era, [this] { leaveEra(); });
    onLeave(m_profile, [this] { leaveProfile(); });
    onLeave(m_appraisal, [this] { leaveAppraisal(); });
    onEnterOrTab(m_search, [this] { runQuickSearch(); });
    connect(m_name, &QLineEdit::textEdited, this, &AuthorEntryWindow::typed);
    connect(m_era, &QComboBox::editTextChanged, this, &AuthorEntryWindow::typed);
    connect(m_profile, &QPlainTextEdit::textChanged, this, &AuthorEntryWindow::typed);
    connect(m_appraisal, &QPlainTextEdit::textChanged, this, &AuthorEntryWindow::typed);
    connect(m_works, &QPushButton::clicked, this, &AuthorEntryWindow::showWorks);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &AuthorEntryWindow::listRowChanged);
    bindRecordKeys(this);

    area()->goFirst();
    selectCurrent();
}

AuthorEntryWindow::~AuthorEntryWindow() = default;

void AuthorEntryWindow::showBoxes()
{
    const AuthorBoxes &b = m_entry->boxes();
    m_filling = true;
    m_number->setText(QString::number(b.number));
    m_name->setText(b.name);
    m_era->setEditText(b.era);
    m_profile->setPlainText(b.profile);
    m_appraisal->setPlainText(b.appraisal);
    m_filling = false;
}

void AuthorEntryWindow::loadFields()
{
    m_entry->load();
    showBoxes();
}

void AuthorEntryWindow::startNewRecord()
{
    m_entry->startNew();
    showBoxes();
    selectCurrent();
}

void AuthorEntryWindow::focusFirstField() { m_name->setFocus(Qt::OtherFocusReason); }

void AuthorEntryWindow::typed()
{
    if (!m_filling)
        recordToolbar()->saveButton->setEnabled(true);
}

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
    QString error;
    const bool ok = m_entry->leaveEra(m_era->currentText(), &error);
    if (m_entry->changed())
        markChanged();
    if (!ok)
        ctx().prompt().warning(error);
}

void AuthorEntryWindow::leaveProfile()
{
    if (m_filling)
        return;
    m_entry->leaveProfile(m_profile->toPlainText());
    if (m_entry->changed())
        markChanged();
}

void AuthorEntryWindow::leaveAppraisal()
{
    if (m_filling)
        return;
    m_entry->leaveAppraisal(m_appraisal->toPlainText());
    if (m_entry->changed())
        markChanged();
}

void AuthorEntryWindow::save()
{
    QWidget *f = focusWidget();
    if (f == m_profile)
        leaveProfile();
    else if (f == m_appraisal)
        leaveAppraisal();
    saveRecord();
}

bool AuthorEntryWindow::storeFields()
{
    AuthorBoxes b = m_entry->boxes();
    b.name = m_name->text();
    b.era = m_era->currentText();
    b.profile = m_profile->toPlainText();
    b.appraisal = m_appraisal->toPlainText();
    m_entry->setBoxes(b);
    return saveEntryOrWarn(*m_entry, ctx().prompt());
}

void AuthorEntryWindow::refreshView()
{
    m_rows->reload();
    loadFieldsQuietly();
}

void AuthorEntryWindow::selectCurrent() { m_rows->selectCurrent(); }

void AuthorEntryWindow::listRowChanged()
{
    if (m_rows->moveToPickedRow())
        refreshView();
}

void AuthorEntryWindow::orderByColumn(int column)
{
    if (column < 0 || column >= kColumnTags.size())
        return;
    (void)area()->setOrder(kColumnTags[column]);
    refreshView();
}

void AuthorEntryWindow::runQuickSearch()
{
    const QString condition = authorQuickSearchCondition(m_searchField->currentText(), m_search->text());
    if (condition.isEmpty())
        return;
    if (!offerToSaveChanges())
        return;
    if (!area()->locate(condition) && area()->failed())
        ctx().prompt().warning(area()->errorMessage());
    recordToolbar()->refresh();
    refreshView();
}

void AuthorEntryWindow::showWorks()
{
    store::WorkArea &poet = *area();
    const QString filter = poet.filter(), order = poet.order();
    const qint64 rec = poet.eof() ? 0 : poet.recno();
    store::WorkArea &poem = ctx().store().poem();
    QString error;
    if (!poem.setFilter(authorWorksCondition(m_name->text()), &error)) {
        ctx().prompt().warning(error);
        return;
    }
    const qint64 count = poem.count();
    poem.goFirst();
    recordToolbar()->hide();
    auto *browser = new browser::BrowserWindow(ctx(), count, this);
    browser->setAttribute(Qt::WA_DeleteOnClose);
    connect(browser, &QDialog::finished, this, [this, filter, order, rec] {
        // The browser removed its restriction of poem itself.
        store::WorkArea &p = *area();
        (void)p.setFilter(filter);
        (void)p.setOrder(order);
        if (rec > 0)
            (void)p.goTo(rec);
        recordToolbar()->show();
        recordToolbar()->refresh();
        refreshView();
    });
    ctx().runner().run(browser);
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

void openAuthorEntry(shell::Context &ctx)
{
    auto *w = new AuthorEntryWindow(ctx, ctx.mainWindow);
    w->setAttribute(Qt::WA_DeleteOnClose);
    ctx.runner().run(w);
}

}  // namespace qinvera::catalogue
