#include "catalogue/poementrywindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "browser/poemgridmodel.h"
#include "browser/sidehooks.h"
#include "catalogue/boxevents.h"
#include "catalogue/editrules.h"
#include "catalogue/sametitledialog.h"
#include "composition/metre.h"
#include "framework/recordtoolbar.h"
#include "framework/rightmenu.h"
#include "shell/context.h"
#include "shell/smallcommands.h"
#include "store/fields.h"
#include "store/prompt.h"
#include "store/schema.h"
#include "store/store.h"
#include "store/systemsettings.h"
#include "store/workarea.h"

namespace qinvera::catalogue {

namespace fields = store::fields;

namespace {
// The boxes whose leaving is the plain comparison of leaveBox; the author
// and era boxes have steps of their own.
const PoemBox kPlainBoxes[] = {PoemBox::Title,      PoemBox::Category,    PoemBox::Genre, PoemBox::Content,
                               PoemBox::Annotation, PoemBox::Impressions, PoemBox::Source};
}  // namespace

PoemEntryWindow::PoemEntryWindow(shell::Context &ctx, QWidget *parent)
    : EntryListWindow(ctx, QStringLiteral("poem"), QStringLiteral("poemlr"), QStringLiteral("新增或修改"), parent)
{
    // The screen opens on every poem in record order, whatever condition a
    // closed screen left on the poems (closing puts them back the same way).
    area()->clearFilter();
    (void)area()->setOrder(QString());
    resize(1000, 640);
    printLayout = QStringLiteral("reports\\poemmain");
    buildList();
    placeForm(buildPages(), 340, 660);
    buildOptionsRow();
    m_search = addQuickSearch(poemSearchFields(), &poemQuickSearchCondition);
    watchBoxes();
    applyEntrySettings();
    m_model->reload();
    openOnFirstRecord();
}

// ---- building the screen

void PoemEntryWindow::buildList()
{
    m_model = new browser::PoemGridModel(*area(), this);
    // The current row is scrolled to by its mark cell, so that the cells stay in view.
    showList(m_model, &browser::PoemGridModel::reload, browser::PoemGridModel::TitleColumn,
             browser::PoemGridModel::MarkColumn);
    list()->horizontalHeader()->setSectionResizeMode(browser::PoemGridModel::MarkColumn, QHeaderView::Fixed);
    list()->setColumnWidth(browser::PoemGridModel::MarkColumn, 16);
    list()->setColumnWidth(browser::PoemGridModel::TitleColumn, 170);
    connect(list(), &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (i.column() == browser::PoemGridModel::MarkColumn)
            toggleMark(i.row());
    });
}

QWidget *PoemEntryWindow::buildPages()
{
    m_pages = new QTabWidget(splitter());
    m_pages->setObjectName(QStringLiteral("pageframe1"));
    m_pages->addTab(buildContentPage(), QStringLiteral("诗词内容"));
    m_pages->addTab(buildAuthorPage(), QStringLiteral("作者信息"));
    m_annotation = newTextBox(this, store::fields::notes);
    m_pages->addTab(m_annotation, QStringLiteral("注释"));
    m_impressions = newTextBox(this, store::fields::impressions);
    m_pages->addTab(m_impressions, store::fields::impressions);
    m_source = newTextBox(this, store::fields::source);
    m_pages->addTab(m_source, store::fields::source);
    connect(m_pages, &QTabWidget::currentChanged, this, &PoemEntryWindow::refreshAuthorPage);
    return m_pages;
}

SameTitleDialog *PoemEntryWindow::sameTitleDialog() const { return m_sameTitle.data(); }

QWidget *PoemEntryWindow::buildContentPage()
{
    auto *page = new QWidget(this);
    auto *g = new QGridLayout(page);
    m_number = new QLineEdit(page);
    m_number->setObjectName(store::fields::number);
    m_number->setReadOnly(true);
    m_number->setFocusPolicy(Qt::NoFocus);
    m_number->setMaximumWidth(90);
    m_title = newLineBox(page, store::fields::title, 40);
    m_author = newLineBox(page, store::fields::author,
                          store::schema::find(QStringLiteral("poem"))->field(store::fields::author)->width);
    m_author->setMaximumWidth(130);
    const auto combo = [page](const QString &name, const QStringList &items) {
        auto *c = new QComboBox(page);
        c->setObjectName(name);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->addItems(items);
        c->setCurrentIndex(-1);
        return c;
    };
    m_era = combo(store::fields::era, entryEras());
    m_category = combo(store::fields::category, fieldValues(ctx().store(), QStringLiteral("poemlb"), fields::category));
    m_genre = combo(store::fields::genre, fieldValues(ctx().store(), QStringLiteral("poemtc"), fields::genre));
    limitToBytes(m_era, 4);
    limitToBytes(m_category, 10);
    limitToBytes(m_genre, 10);
    g->addWidget(new QLabel(store::fields::number, page), 0, 0);
    g->addWidget(m_number, 0, 1);
    g->addWidget(new QLabel(store::fields::title, page), 0, 2);
    g->addWidget(m_title, 0, 3, 1, 3);
    g->addWidget(new QLabel(store::fields::author, page), 1, 0);
    g->addWidget(m_author, 1, 1);
    g->addWidget(new QLabel(store::fields::era, page), 1, 2);
    g->addWidget(m_era, 1, 3);
    g->addWidget(new QLabel(store::fields::category, page), 2, 0);
    g->addWidget(m_category, 2, 1);
    g->addWidget(new QLabel(store::fields::genre, page), 2, 2);
    g->addWidget(m_genre, 2, 3);
    g->setColumnStretch(3, 1);
    m_content = newTextBox(page, store::fields::content);
    g->addWidget(m_content, 3, 0, 1, 6);
    g->setRowStretch(3, 1);
    return page;
}

QWidget *PoemEntryWindow::buildAuthorPage()
{
    auto *page = new QWidget(this);
    auto *l = new QVBoxLayout(page);
    m_profile = new QPlainTextEdit(page);
    m_profile->setObjectName(store::fields::profile);
    m_profile->setReadOnly(true);
    m_appraisal = new QPlainTextEdit(page);
    m_appraisal->setObjectName(store::fields::commentary);
    m_appraisal->setReadOnly(true);
    l->addWidget(m_profile, 1);
    l->addWidget(m_appraisal, 1);
    m_authorInfo = new QPushButton(QStringLiteral("录入作者信息"), page);
    m_authorInfo->setAutoDefault(false);
    connect(m_authorInfo, &QPushButton::clicked, this, &PoemEntryWindow::showAuthorProfile);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_authorInfo);
    l->addLayout(row);
    return page;
}

void PoemEntryWindow::buildOptionsRow()
{
    auto *row = new QHBoxLayout;
    m_showDeleted = new QCheckBox(kShowDeletedCaption, body());
    m_clearAll = new QCheckBox(kClearAllCaption, body());
    m_clearAll->setChecked(true);
    m_metre = new QPushButton(QStringLiteral("格律校验"), body());
    m_metre->setAutoDefault(false);
    row->addWidget(m_showDeleted);
    row->addStretch(1);
    row->addWidget(m_clearAll);
    row->addWidget(m_metre);
    bodyLayout()->addLayout(row);
    connect(m_showDeleted, &QCheckBox::toggled, this, &PoemEntryWindow::setShowDeleted);
    connect(m_metre, &QPushButton::clicked, this, &PoemEntryWindow::checkMetre);
}

void PoemEntryWindow::watchBoxes()
{
    // Leaving a box registers its change by the box's own rule.
    for (PoemBox box : kPlainBoxes)
        onLeave(boxOf(box), [this, box] { leaveBox(box); });
    onLeave(m_author, [this] { leaveAuthor(); });
    onLeave(m_era, [this] { leaveEra(); });
    watchTyping({m_title, m_author, m_era, m_category, m_genre, m_content, m_annotation, m_impressions, m_source});
}

void PoemEntryWindow::applyEntrySettings()
{
    // The entry boxes take the font and colour of the settings.
    store::Store &s = ctx().store();
    const store::SystemSettingsValues settings = s.systemSettings().values();
    shell::applyFontTo(this, settings.font);
    shell::applyColourTo(this, settings.colour);
    // Marked poems are hidden while the box is unchecked, as it is at open.
    s.settings().setShowDeleted(false);
}

// ---- loading and showing

void PoemEntryWindow::fillBoxes()
{
    const PoemBoxes &b = m_entry->boxes();
    m_number->setText(b.number);
    m_title->setText(b.title);
    m_author->setText(b.author);
    m_era->setEditText(b.era);
    m_category->setEditText(b.category);
    m_genre->setEditText(b.genre);
    m_content->setPlainText(b.content);
    m_annotation->setPlainText(b.annotation);
    m_impressions->setPlainText(b.impressions);
    m_source->setPlainText(b.source);
}

void PoemEntryWindow::loadFields()
{
    EntryListWindow::loadFields();
    refreshAuthorPage();
}

void PoemEntryWindow::refreshAuthorPage()
{
    const QStringList page = m_entry->authorPage();
    m_profile->setPlainText(page.value(0));
    m_appraisal->setPlainText(page.value(1));
}

void PoemEntryWindow::startNewEntry() { m_entry->startNew(m_clearAll->isChecked()); }

void PoemEntryWindow::focusFirstField() { m_title->setFocus(Qt::OtherFocusReason); }

// ---- leaving boxes

QWidget *PoemEntryWindow::boxOf(PoemBox box) const
{
    // In the order of PoemBox.
    QWidget *const boxes[] = {m_title, m_era, m_category, m_genre, m_content, m_annotation, m_impressions, m_source};
    return boxes[int(box)];
}

void PoemEntryWindow::leaveBox(PoemBox box)
{
    if (m_leaving)
        return;
    leaving([&] {
        const QString now = m_entry->leave(box, boxText(boxOf(box)));
        if (box == PoemBox::Annotation && now != m_annotation->toPlainText()) {
            m_filling = true;
            m_annotation->setPlainText(now);
            m_filling = false;
        }
    });
}

void PoemEntryWindow::leaveAuthor()
{
    if (m_filling || m_leaving)
        return;
    m_leaving = true;
    m_entry->setBox(PoemBox::Title, m_title->text());
    const AuthorBoxLeft left = m_entry->leaveAuthor(m_author->text());
    m_filling = true;
    m_author->setText(left.author);
    if (left.eraTaken)
        m_era->setEditText(left.era);
    m_filling = false;
    if (left.checked)
        markChanged();
    if (!left.sameTitle.isEmpty()) {
        auto *d = new SameTitleDialog(left.sameTitle, this);
        m_sameTitle = d;
        connect(d, &SameTitleDialog::answered, this, &PoemEntryWindow::sameTitleAnswered);
        runScreen(ctx(), d);
    }
    // The author page keeps showing the stored poem's author until the save.
    refreshAuthorPage();
    m_leaving = false;
}

void PoemEntryWindow::sameTitleAnswered(int answer, qint64 recno)
{
    if (answer == SameTitleDialog::LoadChosen && m_entry->takeUp(recno)) {
        // What was typed is dropped: the chosen poem is shown, unchanged.
        hasChanges = false;
        setSaveState(false);
        m_model->reload();
        selectCurrent();
        loadFieldsQuietly();
        recordToolbar()->refresh();
    } else if (answer == SameTitleDialog::CancelEntry) {
        cancelEdit();
        selectCurrent();
    }
    // "新增作品": the entry goes on as typed.
}

void PoemEntryWindow::leaveEra()
{
    if (m_filling || m_leaving)
        return;
    m_entry->setAuthorBox(m_author->text());
    leaveEraBox(m_era->currentText());
}

// ---- saving

void PoemEntryWindow::save()
{
    // The toolbar takes no focus: the box being typed in is left now.
    QWidget *f = focusWidget();
    for (PoemBox box : kPlainBoxes)
        if (QWidget *w = boxOf(box); f && (f == w || w->isAncestorOf(f)))
            leaveBox(box);
    saveRecord();
}

void PoemEntryWindow::takeBoxes()
{
    m_entry->setAuthorBox(m_author->text());
    m_entry->setBox(PoemBox::Era, m_era->currentText());
    for (PoemBox box : kPlainBoxes)
        m_entry->setBox(box, boxText(boxOf(box)));
}

// ---- marks, search, checks

void PoemEntryWindow::toggleMark(int row)
{
    const qint64 rec = m_model->recnoAt(row);
    if (rec <= 0)
        return;
    if (!toggleDeletionMark(*area(), rec))
        ctx().prompt().warning(QStringLiteral("删除标记没有改动：") + area()->errorMessage());
    refreshView();
}

void PoemEntryWindow::setShowDeleted(bool on)
{
    ctx().store().settings().setShowDeleted(on);
    recordToolbar()->refresh();
    refreshView();
}

void PoemEntryWindow::checkMetre()
{
    const MetreCheckCall call = metreCheckFor(m_title->text(), m_genre->currentText(), m_content->toPlainText(),
                                              ctx().store().settings().equality() == store::TextEquality::Prefix);
    store::Store &s = ctx().store();
    ctx().prompt().show(call.ci ? composition::checkCi(s, call.text, call.argument)
                                : composition::checkRegulatedVerse(s, call.text, call.argument));
}

void PoemEntryWindow::showAuthorProfile()
{
    // The profile dialog may restrict the list to the author's works; the
    // restriction stays until this screen closes.
    if (browser::openAuthorProfile(ctx(), this)) {
        area()->goFirst();
        recordToolbar()->refresh();
    }
    refreshView();
}

void PoemEntryWindow::buildContextMenu(framework::RightMenu &menu)
{
    RecordForm::buildContextMenu(menu);
    framework::commonRightMenuExtension(menu);
}

void PoemEntryWindow::done(int r)
{
    // Closing leaves poem without condition and in record order.
    area()->clearFilter();
    (void)area()->setOrder(QString());
    RecordForm::done(r);
}

void openPoemEntry(shell::Context &ctx) { runScreen(ctx, new PoemEntryWindow(ctx, ctx.mainWindow)); }

}  // namespace qinvera::catalogue
