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
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "browser/poemgridmodel.h"
#include "browser/sidehooks.h"
#include "catalogue/boxevents.h"
#include "catalogue/editrules.h"
#include "catalogue/entrylist.h"
#include "catalogue/sametitledialog.h"
#include "composition/metre.h"
#include "framework/recordtoolbar.h"
#include "framework/rightmenu.h"
#include "shell/context.h"
#include "shell/smallcommands.h"
#include "store/fields.h"
#include "store/prompt.h"
#include "store/store.h"
#include "store/systemsettings.h"
#include "store/workarea.h"

namespace qinvera::catalogue {

namespace fields = store::fields;

PoemEntryWindow::PoemEntryWindow(shell::Context &ctx, QWidget *parent)
    : RecordForm(ctx, QStringLiteral("poem"), ToolbarKind::Record, parent),
      m_entry(std::make_unique<PoemEntry>(ctx.store()))
{
    setObjectName(QStringLiteral("poemlr"));
    setWindowTitle(QStringLiteral("新增或修改"));
    resize(1000, 640);
    printLayout = QStringLiteral("reports\\poemmain");

    framework::RecordToolbar *bar = recordToolbar();
    disconnect(bar->saveButton, &QToolButton::clicked, nullptr, nullptr);
    connect(bar->saveButton, &QToolButton::clicked, this, &PoemEntryWindow::save);

    auto *lay = new QVBoxLayout(body());
    auto *split = new QSplitter(Qt::Horizontal, body());
    m_model = new browser::PoemGridModel(*area(), this);
    m_list = new QTableView(split);
    m_list->setObjectName(QStringLiteral("grid1"));
    m_list->setModel(m_model);
    // The current row is scrolled to by its mark cell, so that the cells stay in view.
    m_rows = std::make_unique<EntryList>(
        *this, m_list, EntryList::rowsOf(m_model, &browser::PoemGridModel::reload), [this] { return m_entry->isNew(); },
        browser::PoemGridModel::TitleColumn, browser::PoemGridModel::MarkColumn);
    m_list->horizontalHeader()->setSectionResizeMode(browser::PoemGridModel::MarkColumn, QHeaderView::Fixed);
    m_list->setColumnWidth(browser::PoemGridModel::MarkColumn, 16);
    m_list->setColumnWidth(browser::PoemGridModel::TitleColumn, 170);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_pages = new QTabWidget(split);
    m_pages->setObjectName(QStringLiteral("pageframe1"));
    m_pages->addTab(buildContentPage(), QStringLiteral("诗词内容"));
    m_pages->addTab(buildAuthorPage(), QStringLiteral("作者信息"));
    m_annotation = memoBox(store::fields::notes);
    m_pages->addTab(m_annotation, QStringLiteral("注释"));
    m_impressions = memoBox(store::fields::impressions);
    m_pages->addTab(m_impressions, store::fields::impressions);
    m_source = memoBox(store::fields::source);
    m_pages->addTab(m_source, store::fields::source);
    split->addWidget(m_list);
    split->addWidget(m_pages);
    split->setStretchFactor(1, 1);
    split->setSizes({340, 660});
    lay->addWidget(split, 1);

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
    lay->addLayout(row);
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("搜索栏目"), body()));
    m_searchField = new QComboBox(body());
    m_searchField->setObjectName(QStringLiteral("搜索栏目"));
    m_searchField->addItems(poemSearchFields());
    search->addWidget(m_searchField);
    search->addWidget(new QLabel(QStringLiteral("搜索内容"), body()));
    m_search = new QLineEdit(body());
    m_search->setObjectName(QStringLiteral("搜索内容"));
    search->addWidget(m_search, 1);
    lay->addLayout(search);

    // Leaving a box registers its change by the box's own rule.
    onLeave(m_title, [this] { leaveBox(PoemBox::Title); });
    onLeave(m_author, [this] { leaveAuthor(); });
    onLeave(m_era, [this] { leaveEra(); });
    onLeave(m_category, [this] { leaveBox(PoemBox::Category); });
    onLeave(m_genre, [this] { leaveBox(PoemBox::Genre); });
    onLeave(m_content, [this] { leaveBox(PoemBox::Content); });
    onLeave(m_annotation, [this] { leaveBox(PoemBox::Annotation); });
    onLeave(m_impressions, [this] { leaveBox(PoemBox::Impressions); });
    onLeave(m_source, [this] { leaveBox(PoemBox::Source); });
    for (QLineEdit *e : {m_title, m_author})
        connect(e, &QLineEdit::textEdited, this, &PoemEntryWindow::typed);
    for (QComboBox *c : {m_era, m_category, m_genre})
        connect(c, &QComboBox::editTextChanged, this, &PoemEntryWindow::typed);
    for (QPlainTextEdit *e : {m_content, m_annotation, m_impressions, m_source})
        connect(e, &QPlainTextEdit::textChanged, this, &PoemEntryWindow::typed);
    onEnterOrTab(m_search, [this] { runQuickSearch(); });

    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &PoemEntryWindow::listRowChanged);
    connect(m_list, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (i.column() == browser::PoemGridModel::MarkColumn)
            toggleMark(i.row());
    });
    connect(m_showDeleted, &QCheckBox::toggled, this, &PoemEntryWindow::setShowDeleted);
    connect(m_metre, &QPushButton::clicked, this, &PoemEntryWindow::checkMetre);
    connect(m_pages, &QTabWidget::currentChanged, this, &PoemEntryWindow::refreshAuthorPage);
    bindRecordKeys(this);

    // The entry boxes take the font and colour of the settings.
    const store::SystemSettingsValues settings = ctx.store().systemSettings().values();
    shell::applyFontTo(this, settings.font);
    shell::applyColourTo(this, settings.colour);

    // Marked poems are hidden while the box is unchecked, as it is at open.
    ctx.store().settings().setShowDeleted(false);
    m_model->reload();
    area()->goFirst();
    selectCurrent();
}

PoemEntryWindow::~PoemEntryWindow() = default;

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
    m_title = new QLineEdit(page);
    m_title->setObjectName(store::fields::title);
    limitToBytes(m_title, 40);
    m_author = new QLineEdit(page);
    m_author->setObjectName(store::fields::author);
    limitToBytes(m_author, 8);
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
    m_content = memoBox(store::fields::content);
    m_content->setParent(page);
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

QPlainTextEdit *PoemEntryWindow::memoBox(const QString &name)
{
    auto *e = new QPlainTextEdit(this);
    e->setObjectName(name);
    e->setTabChangesFocus(true);
    return e;
}

// ---- loading and showing

void PoemEntryWindow::showBoxes()
{
    const PoemBoxes &b = m_entry->boxes();
    m_filling = true;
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
    m_filling = false;
}

void PoemEntryWindow::loadFields()
{
    m_entry->load();
    showBoxes();
    refreshAuthorPage();
}

void PoemEntryWindow::refreshAuthorPage()
{
    const QStringList page = m_entry->authorPage();
    m_profile->setPlainText(page.value(0));
    m_appraisal->setPlainText(page.value(1));
}

void PoemEntryWindow::startNewRecord()
{
    // The entry appends the record when it is saved; the form appends nothing.
    m_entry->startNew(m_clearAll->isChecked());
    showBoxes();
    selectCurrent();
}

void PoemEntryWindow::focusFirstField() { m_title->setFocus(Qt::OtherFocusReason); }

void PoemEntryWindow::typed()
{
    // Whatever is typed can be saved; the change itself is registered when
    // the box is left.
    if (!m_filling)
        recordToolbar()->saveButton->setEnabled(true);
}

// ---- leaving boxes

void PoemEntryWindow::leaveBox(PoemBox box)
{
    if (m_filling || m_leaving)
        return;
    switch (box) {
    case PoemBox::Title:
        m_entry->leave(box, m_title->text());
        break;
    case PoemBox::Era:
        m_entry->leave(box, m_era->currentText());
        break;
    case PoemBox::Category:
        m_entry->leave(box, m_category->currentText());
        break;
    case PoemBox::Genre:
        m_entry->leave(box, m_genre->currentText());
        break;
    case PoemBox::Content:
        m_entry->leave(box, m_content->toPlainText());
        break;
    case PoemBox::Impressions:
        m_entry->leave(box, m_impressions->toPlainText());
        break;
    case PoemBox::Source:
        m_entry->leave(box, m_source->toPlainText());
        break;
    case PoemBox::Annotation: {
        const QString now = m_entry->leave(box, m_annotation->toPlainText());
        if (now != m_annotation->toPlainText()) {
            m_filling = true;
            m_annotation->setPlainText(now);
            m_filling = false;
        }
        break;
    }
    }
    if (m_entry->changed())
        markChanged();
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
        d->setAttribute(Qt::WA_DeleteOnClose);
        m_sameTitle = d;
        connect(d, &SameTitleDialog::answered, this, &PoemEntryWindow::sameTitleAnswered);
        ctx().runner().run(d);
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
    QString error;
    const bool ok = m_entry->leaveEra(m_era->currentText(), &error);
    if (m_entry->changed())
        markChanged();
    if (!ok)
        ctx().prompt().warning(error);
}

// ---- saving

void PoemEntryWindow::save()
{
    // The toolbar takes no focus: the box being typed in is left now.
    QWidget *f = focusWidget();
    const std::pair<QWidget *, PoemBox> plain[] = {
        {m_title, PoemBox::Title},     {m_category, PoemBox::Category},     {m_genre, PoemBox::Genre},
        {m_content, PoemBox::Content}, {m_annotation, PoemBox::Annotation}, {m_impressions, PoemBox::Impressions},
        {m_source, PoemBox::Source}};
    for (const auto &[w, box] : plain)
        if (f && (f == w || w->isAncestorOf(f)))
            leaveBox(box);
    saveRecord();
}

bool PoemEntryWindow::storeFields()
{
    m_entry->setBox(PoemBox::Title, m_title->text());
    m_entry->setAuthorBox(m_author->text());
    m_entry->setBox(PoemBox::Era, m_era->currentText());
    m_entry->setBox(PoemBox::Category, m_category->currentText());
    m_entry->setBox(PoemBox::Genre, m_genre->currentText());
    m_entry->setBox(PoemBox::Content, m_content->toPlainText());
    m_entry->setBox(PoemBox::Annotation, m_annotation->toPlainText());
    m_entry->setBox(PoemBox::Impressions, m_impressions->toPlainText());
    m_entry->setBox(PoemBox::Source, m_source->toPlainText());
    return saveEntryOrWarn(*m_entry, ctx().prompt());
}

void PoemEntryWindow::refreshView()
{
    m_rows->reload();
    loadFieldsQuietly();
}

void PoemEntryWindow::selectCurrent() { m_rows->selectCurrent(); }

void PoemEntryWindow::listRowChanged()
{
    if (m_rows->moveToPickedRow())
        refreshView();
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

void PoemEntryWindow::runQuickSearch()
{
    const QString condition = poemQuickSearchCondition(m_searchField->currentText(), m_search->text());
    if (condition.isEmpty())
        return;
    if (!offerToSaveChanges())
        return;
    if (!area()->locate(condition) && area()->failed())
        ctx().prompt().warning(area()->errorMessage());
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

void openPoemEntry(shell::Context &ctx)
{
    auto *w = new PoemEntryWindow(ctx, ctx.mainWindow);
    w->setAttribute(Qt::WA_DeleteOnClose);
    ctx.runner().run(w);
}

}  // namespace qinvera::catalogue
