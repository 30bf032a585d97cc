/*
 * Builds the window that both composition workbenches share and keeps three things in step: the
 * current record of the userpoem work area, the boxes on screen and the draft behind the tone
 * strip. A record reaches the screen through loadFields, which fills the boxes first and then
 * gives the same text to the draft. Typing goes the other way, from textEdited into the draft and
 * from there through showStrip to the strip and the timer of the live findings. The poem list
 * moves the same record pointer that a save writes to, so pending changes are settled before
 * another poem is shown, and m_syncing marks selections made by the program. The subclass has to
 * call start() once its own boxes exist; the destructor puts back the filter and order saved
 * there.
 */
#include "workbench/workbenchwindow.h"
#include "store/fields.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include "browser/poemgridmodel.h"
#include "composition/lookups.h"
#include "framework/gridcolumns.h"
#include "framework/printlayout.h"
#include "framework/recordtoolbar.h"
#include "shell/context.h"
#include "store/database.h"
#include "store/prompt.h"
#include "store/store.h"
#include "store/text.h"
#include "workbench/liveanalysis.h"
#include "workbench/workslayout.h"
#include "workbench/writingbox.h"

namespace qinvera::workbench {

namespace {

// toggleSameRhyme reads the button's caption to know which page of the list stack is up, so
// caption and page must change together.
const QString kShowSameRhyme = QStringLiteral("显示同韵字");
const QString kHideSameRhyme = QStringLiteral("隐藏同韵字");

// The static flag makes the registration happen once per run, however many workbench windows are
// opened. The print settings are read inside the callback, so each printing uses the settings of
// that moment.
void registerPrintLayout()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    framework::registerLayout(QStringLiteral("poemuser"), [](shell::Context &ctx) {
        const shell::SharedState &s = ctx.state();
        return worksHtml(ctx.store().area(QStringLiteral("userpoem")),
                         {s.printNotes, s.printImpressions, s.printAlignment});
    });
}

QPlainTextEdit *memoBox(QWidget *parent, const QString &name, bool readOnly)
{
    auto *b = new QPlainTextEdit(parent);
    b->setObjectName(name);
    b->setReadOnly(readOnly);
    return b;
}

}  // namespace

QFont alignedFont()
{
    QFont f(QStringLiteral("Noto Sans Mono CJK SC"));
    // Where the named font is not installed, the hint asks Qt for another typewriter face, which
    // keeps the columns as even as possible.
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSize(13);
    return f;
}

// Qt paints the selection of a text box without the focus in the Inactive colours, so the Active
// ones are copied over them. The strip depends on this, since it never takes the focus.
void keepSelectionVisible(QPlainTextEdit *box)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    box->setPalette(p);
}

void selectRange(QPlainTextEdit *box, int start, int length)
{
    QTextCursor c = box->textCursor();
    // characterCount includes the closing paragraph separator, so the last cursor position is one
    // less. With 5 characters the count is 6 and end is 5: start 4 with length 3 selects from 4 to
    // 5, and start 9 becomes an empty selection at 5. Clamping start first keeps the lower bound
    // of the second clamp from passing its upper one.
    const int end = int(box->document()->characterCount()) - 1;
    start = std::clamp(start, 0, std::max(end, 0));
    c.setPosition(start);
    c.setPosition(std::clamp(start + length, start, std::max(end, 0)), QTextCursor::KeepAnchor);
    box->setTextCursor(c);
    box->ensureCursorVisible();
}

// Only builds the widgets. The pure virtual hooks cannot be called while this constructor runs, so
// filtering the table and choosing the first record are left to start().
WorkbenchWindow::WorkbenchWindow(shell::Context &ctx, Workbench kind, const QString &member, QWidget *parent)
    : RecordForm(ctx, QStringLiteral("userpoem"), ToolbarKind::Record, parent), m_kind(kind),
      m_member(store::text::trimBlanks(member.isEmpty() ? ctx.state().signedInMember : member)),
      m_draft(ctx.store(), kind)
{
    registerPrintLayout();
    // Must be the key under which registerPrintLayout registered the layout.
    printLayout = QStringLiteral("poemuser");
    // The toolbar's search is the poem library's; the member's list needs none.
    recordToolbar()->hideButtons({recordToolbar()->findButton});
    buildUi();
    bindKeys();
}

WorkbenchWindow::~WorkbenchWindow()
{
    // The restriction goes with the screen; what the table had before comes back.
    store::WorkArea *a = area();
    // When the saved filter is not accepted, no filter at all is the fallback, so that the
    // member's restriction does not stay behind on the work area.
    if (!a->setFilter(m_oldFilter))
        a->clearFilter();
    if (!a->setOrder(m_oldOrder))
        (void)a->setOrder(QString());  // record-number order is always there
}

void WorkbenchWindow::buildUi()
{
    // As large as suits the work, never larger than the screen (800×600 at least).
    QSize size(1060, 700);
    // boundedTo takes the smaller value of each side separately: an available area of 1024 by 768
    // gives 1024 by 700, one of 800 by 560 gives 800 by 560.
    if (const QScreen *sc = QGuiApplication::primaryScreen())
        size = size.boundedTo(sc->availableGeometry().size());
    resize(size);
    auto *outer = new QVBoxLayout(body());
    outer->setContentsMargins(6, 6, 6, 6);
    auto *split = new QSplitter(Qt::Horizontal, body());
    outer->addWidget(split, 1);
    // A splitter takes in widgets created with it as parent, in the order of their creation. The
    // list must therefore be built before the right side to become part 0, as the stretch factors
    // and sizes below expect.
    buildPoemList(split, outer);

    // The right side: the four pages, then the look-ups.
    auto *right = new QWidget(split);
    auto *rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    m_pages = new QTabWidget(right);
    m_pages->setObjectName(QStringLiteral("pages"));
    rl->addWidget(m_pages, 1);
    buildContentPage();
    buildOtherPages();
    buildLookupRow(right, rl);

    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    split->setSizes({250, 790});
}

void WorkbenchWindow::buildPoemList(QSplitter *split, QVBoxLayout *outer)
{
    // The poem list, or the result of the same-rhyme look-up in its place.
    auto *left = new QWidget(split);
    auto *ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    m_listStack = new QStackedWidget(left);
    auto *listPage = new QWidget(m_listStack);
    auto *lp = new QVBoxLayout(listPage);
    lp->setContentsMargins(0, 0, 0, 0);
    m_model = new browser::PoemGridModel(*area(), this);
    m_grid = new QTableView(listPage);
    browser::setUpPoemGridView(m_grid, m_model, 170);
    framework::fitColumnsToContents(m_grid, 12);
    // A view has no selection model until it has been given a data model, so this connection must
    // follow setUpPoemGridView.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &cur, const QModelIndex &) { rowChanged(cur); });
    connect(m_grid, &QTableView::clicked, this, &WorkbenchWindow::gridClicked);
    lp->addWidget(m_grid, 1);
    if (m_kind == Workbench::Ci) {
        m_showDeleted =
            new QCheckBox(QStringLiteral("已删记录可见(注：点击题目前的小格使变黑表示做了删除标记)"), listPage);
        // Its long caption goes under the whole window, not under the narrow list.
        outer->addWidget(m_showDeleted);
    } else {
        auto *note = new QLabel(QStringLiteral("(注：点击题目前的小格使变黑表示做了删除标记)"), listPage);
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("QLabel{font-size:9pt;color:#555;}"));
        lp->addWidget(note);
        m_showDeleted = new QCheckBox(QStringLiteral("已删记录可见"), listPage);
        lp->addWidget(m_showDeleted);
    }
    m_showDeleted->setObjectName(QStringLiteral("showDeleted"));
    // Set before the signal is connected; otherwise opening the window could run
    // showDeletedToggled, which writes the setting and reloads the list.
    m_showDeleted->setChecked(ctx().store().settings().showDeleted());
    connect(m_showDeleted, &QCheckBox::toggled, this, &WorkbenchWindow::showDeletedToggled);
    // The order of the two addWidget calls counts: toggleSameRhyme switches to the list as page 0
    // and to the look-up result as page 1.
    m_listStack->addWidget(listPage);
    m_rhymeResult = memoBox(m_listStack, QStringLiteral("rhymeResult"), true);
    m_listStack->addWidget(m_rhymeResult);
    ll->addWidget(m_listStack);
}

void WorkbenchWindow::buildContentPage()
{
    m_contentPage = new QWidget(m_pages);
    auto *cl = new QVBoxLayout(m_contentPage);
    m_boxRow = new QHBoxLayout;
    cl->addLayout(m_boxRow);
    buildBoxRow();
    m_writingRow = new QHBoxLayout;
    cl->addLayout(m_writingRow, 1);
    buildWritingRow();
    buildLiveFindings();
    cl->addWidget(m_findings);
    m_pages->addTab(m_contentPage, QStringLiteral("诗词内容"));
}

void WorkbenchWindow::buildBoxRow()
{
    m_number = new QLineEdit(m_contentPage);
    m_number->setObjectName(QStringLiteral("编号1"));
    m_number->setReadOnly(true);
    m_number->setInputMask(QStringLiteral("99999"));
    m_number->setMaximumWidth(70);
    m_title = new QLineEdit(m_contentPage);
    m_title->setObjectName(QStringLiteral("题目1"));
    // Limits typing only. In the fill-ci workbench the tune can be put before the title on saving,
    // so whether the stored title fits its field is decided by saveRefusal.
    m_title->setMaxLength(40);
    m_category = new QComboBox(m_contentPage);
    m_category->setObjectName(QStringLiteral("类别1"));
    // An editable box accepts a category that is not in the list, both from the member and from
    // setCurrentText in loadFields. A box with a fixed list would ignore such a value, and the
    // next save would write a different category.
    m_category->setEditable(true);
    m_category->addItems(categories(ctx().store()));
    m_category->setMinimumWidth(90);
    m_boxRow->addWidget(new QLabel(store::fields::number, m_contentPage));
    m_boxRow->addWidget(m_number);
    m_boxRow->addWidget(new QLabel(store::fields::title, m_contentPage));
    m_boxRow->addWidget(m_title, 1);
    m_boxRow->addWidget(new QLabel(store::fields::category, m_contentPage));
    m_boxRow->addWidget(m_category);
}

void WorkbenchWindow::buildWritingRow()
{
    m_text = new WritingBox(m_contentPage);
    m_text->setObjectName(QStringLiteral("内容1"));
    m_text->setToolTip(QStringLiteral("您所作的诗词"));
    m_text->setFont(alignedFont());
    keepSelectionVisible(m_text);
    m_strip = memoBox(m_contentPage, QStringLiteral("txtpz"), true);
    m_strip->setToolTip(QStringLiteral("您的诗词相应的平仄情况"));
    m_strip->setFont(alignedFont());
    // A wrapped strip line would push the lines below it down, and they would no longer stand
    // beside their lines of the poem.
    m_strip->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Clicking the strip leaves the focus, and with it the typing, in the writing box.
    m_strip->setFocusPolicy(Qt::NoFocus);
    keepSelectionVisible(m_strip);
    m_writingRow->addWidget(m_text, 3);
    m_writingRow->addWidget(m_strip, 2);
    // The strip scrolls with the writing box, line for line.
    connect(m_text->verticalScrollBar(), &QScrollBar::valueChanged, m_strip->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_text, &WritingBox::edited, this, &WorkbenchWindow::textEdited);
    connect(m_text, &WritingBox::undoRequested, this, &WorkbenchWindow::undoEdit);
    connect(m_text, &QPlainTextEdit::cursorPositionChanged, this, &WorkbenchWindow::cursorMoved);
}

void WorkbenchWindow::buildLiveFindings()
{
    m_findings = new QLabel(m_contentPage);
    m_findings->setObjectName(QStringLiteral("liveFindings"));
    m_findings->setWordWrap(true);
    m_findings->setStyleSheet(QStringLiteral("QLabel{color:#8a2b00;}"));
    m_findings->hide();
    m_analysisTimer = new QTimer(this);
    // Starting a running timer begins its interval again, so a burst of keys leads to one
    // analysis. With keys at 0, 100 and 200 ms it runs at about 450 ms.
    m_analysisTimer->setSingleShot(true);
    m_analysisTimer->setInterval(250);
    connect(m_analysisTimer, &QTimer::timeout, this, &WorkbenchWindow::runLiveAnalysis);
}

void WorkbenchWindow::buildOtherPages()
{
    m_details = memoBox(m_pages, QStringLiteral("memberDetails"), true);
    m_pages->addTab(m_details, QStringLiteral("作者信息"));
    m_notes = memoBox(m_pages, store::fields::notes, true);
    m_pages->addTab(m_notes, QStringLiteral("注释"));
    m_impressions = memoBox(m_pages, store::fields::impressions, false);
    m_pages->addTab(m_impressions, store::fields::impressions);
    // The 1 follows from the order of the addTab calls: 诗词内容 is page 0 and 作者信息 page 1. A tab
    // inserted before them needs a new number here. The member's record is looked up again at each
    // opening of the page, so changes made to it meanwhile appear.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            refreshMemberPage();
    });
}

void WorkbenchWindow::buildLookupRow(QWidget *right, QVBoxLayout *rightLayout)
{
    m_lookupRow = new QHBoxLayout;
    rightLayout->addLayout(m_lookupRow);
    m_lookup = new QLineEdit(right);
    m_lookup->setObjectName(QStringLiteral("txttyz"));
    m_lookup->setMaximumWidth(120);
    m_lookup->setPlaceholderText(QStringLiteral("查询的字词"));
    m_check = new QPushButton(QStringLiteral("格律校验"), right);
    m_check->setObjectName(QStringLiteral("metreCheck"));
    m_sameRhyme = new QPushButton(kShowSameRhyme, right);
    m_sameRhyme->setObjectName(QStringLiteral("sameRhyme"));
    // Enter in a box of the dialog must not press a button.
    for (QPushButton *b : {m_check, m_sameRhyme})
        b->setAutoDefault(false);
    connect(m_check, &QPushButton::clicked, this, [this] { metreCheck(); });
    connect(m_sameRhyme, &QPushButton::clicked, this, &WorkbenchWindow::toggleSameRhyme);
    m_lookupRow->addWidget(m_lookup);
    m_lookupRow->addWidget(m_check);
    m_lookupRow->addWidget(m_sameRhyme);
    m_lookupRow->addStretch(1);
}

void WorkbenchWindow::bindKeys()
{
    // The record keys, exactly as the toolbar's buttons; they go with the window.
    const std::pair<QKeySequence, framework::PictureToolButton *> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), recordToolbar()->nextButton},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), recordToolbar()->priorButton},
        {QKeySequence(Qt::CTRL | Qt::Key_Home), recordToolbar()->firstButton},
        {QKeySequence(Qt::CTRL | Qt::Key_End), recordToolbar()->lastButton}};
    for (const auto &[seq, button] : keys) {
        auto *s = new QShortcut(seq, this);
        s->setContext(Qt::WindowShortcut);
        // Going through click() gives the key the same effect as the mouse. The button is also the
        // context object of the connection, which therefore ends with it.
        connect(s, &QShortcut::activated, button, [button] {
            if (button->isEnabled())
                button->click();
        });
    }
}

bool WorkbenchWindow::eventFilter(QObject *watched, QEvent *e)
{
    // Ctrl+PgDn, Ctrl+PgUp, Ctrl+Home and Ctrl+End move through the records
    // wherever the focus is; the text boxes would take them for themselves.
    if (e->type() == QEvent::ShortcutOverride && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
        const auto *k = static_cast<QKeyEvent *>(e);
        // The keypad flag is masked out so that the number pad's keys count as well. Further
        // modifiers do not match: Ctrl+Shift+End stays with the text box, where it extends the
        // selection.
        const bool ctrl = (k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
        if (ctrl && (k->key() == Qt::Key_PageDown || k->key() == Qt::Key_PageUp || k->key() == Qt::Key_Home ||
                     k->key() == Qt::Key_End)) {
            // Qt offers a key to the focused widget as ShortcutOverride before it tries the
            // shortcuts. Leaving the event unaccepted and returning true keeps the box from
            // claiming the key, so the QShortcut made in bindKeys gets it.
            e->ignore();
            return true;
        }
    }
    return RecordForm::eventFilter(watched, e);
}

void WorkbenchWindow::start()
{
    // Edits of the record's boxes mark the record changed (the look-up box does not).
    watchEdits(m_pages);
    store::WorkArea *a = area();
    // Both must be read before the lines below change them, because the destructor restores these
    // values.
    m_oldFilter = a->filter();
    m_oldOrder = a->order();
    (void)a->setOrder(QString());  // the poems in the order they were written
    QString error;
    if (!a->setFilter(listCondition(m_kind, m_member), &error))
        ctx().prompt().warning(error);  // the member's name is a literal: not expected
    // Follows the filter, so that the first record is the first of this member's listed poems and
    // not the first of the whole table.
    a->goFirst();
    m_model->reload();
    selectCurrentRow();
    refreshMemberPage();
}

// ------------------------------------------------------------------ records

PoemBoxes WorkbenchWindow::boxes() const
{
    PoemBoxes b;
    b.title = m_title->text();
    b.category = m_category->currentText();
    b.text = m_text->toPlainText();
    b.notes = m_notes->toPlainText();
    b.impressions = m_impressions->toPlainText();
    return b;
}

void WorkbenchWindow::loadFields()
{
    const store::WorkArea *a = area();
    const PoemBoxes r = boxesOf(*a);
    // At the end position there is no record to take a number from, so the box stays empty like
    // the others.
    m_number->setText(a->eof() ? QString() : QString::number(a->number(store::fields::number)));
    m_title->setText(r.title);
    m_category->setCurrentText(r.category);
    m_notes->setPlainText(r.notes);
    m_impressions->setPlainText(r.impressions);
    m_text->load(r.text);
    m_text->moveCursor(QTextCursor::End);  // the writer goes on where the poem stops
    // Runs before showDraft, so that the subclass's genre or tune already belongs to this record
    // when the strip and the live findings are updated.
    recordShown();
    // Until this line the draft still holds the previous poem. The cursor move above therefore
    // normally finds text and draft different, and cursorMoved returns without touching the strip.
    m_draft.load(r.text);
    showDraft();
    selectCurrentRow();
}

bool WorkbenchWindow::storeFields()
{
    const MemberInfo m = findMember(ctx().store(), m_member);
    const QVariantMap fields = savedFields(m_kind, boxes(), m_member, m.number, tuneForSave());
    // Tested before the transaction opens, so a refusal leaves the table untouched and the typed
    // text in its boxes.
    if (const QString refusal = saveRefusal(fields); !refusal.isEmpty()) {
        ctx().prompt().warning(refusal);  // nothing is cut short, nothing is written
        return false;
    }
    QString error;
    // Covers append and replace together: if replace fails after a record was appended, the
    // rollback removes the empty record too. append is tried only at the end position, and a
    // result of 0 or less counts as failure.
    store::Transaction tx(area()->db());
    // Written into an empty list without 新增 first: the poem is a new record.
    if ((area()->eof() && area()->append({}, &error) <= 0) || !area()->replace(fields, &error)) {
        tx.rollback();
        ctx().prompt().warning(error.isEmpty() ? QStringLiteral("保存失败。") : error);
        return false;
    }
    // A failed commit is reported as a failed save.
    return tx.commit();
}

void WorkbenchWindow::startNewRecord()
{
    RecordForm::startNewRecord();
    m_number->clear();
    m_title->clear();
    m_category->setCurrentText(QString());
    m_notes->clear();
    m_impressions->clear();
    m_text->load(QString());
    m_draft.clear();
    m_strip->clear();
    {
        // The new poem is in no row of the list yet.
        const bool was = m_syncing;
        m_syncing = true;
        m_grid->selectionModel()->clearSelection();
        // Clearing the selection alone would leave the old row current. A click on that row would
        // then send no currentRowChanged, and the member could not return to that poem from the
        // list.
        m_grid->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        m_syncing = was;
    }
    updateLiveFindings();
    // Emptying the boxes is not an edit of the new record.
    hasChanges = false;
    setSaveState(false);
}

void WorkbenchWindow::focusFirstField()
{
    // The title box can take the focus at once only while its page is in front.
    m_pages->setCurrentWidget(m_contentPage);
    m_title->setFocus(Qt::OtherFocusReason);
    m_strip->clear();
}

void WorkbenchWindow::refreshView()
{
    // The list is read again before a row is selected, since a save can add a row or change a
    // title.
    m_model->reload();
    selectCurrentRow();
    // A poem just saved shows the number the store gave it.
    if (!area()->eof())
        m_number->setText(QString::number(area()->number(store::fields::number)));
}

void WorkbenchWindow::buildContextMenu(framework::RightMenu &menu)
{
    RecordForm::buildContextMenu(menu);
    framework::commonRightMenuExtension(menu);
}

void WorkbenchWindow::selectCurrentRow()
{
    const bool was = m_syncing;
    // Setting the current row sends currentRowChanged, and rowChanged would treat it as the
    // member's choice of another poem. The former value is restored afterwards instead of false,
    // so a call made while the flag is already set does not clear it early.
    m_syncing = true;
    const int row = m_model->rowOf(area()->recno(), m_grid->currentIndex().row());
    if (row >= 0) {
        const QModelIndex idx = m_model->index(row, browser::PoemGridModel::TitleColumn);
        m_grid->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Scrolls to the mark cell, not the title cell, so that the narrow list also shows the
        // column that is clicked to mark a poem.
        m_grid->scrollTo(m_model->index(row, browser::PoemGridModel::MarkColumn));
    } else {
        m_grid->selectionModel()->clearSelection();
        m_grid->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    m_syncing = was;
}

// Must be called while the work area still stands on the record the boxes belong to, because a
// save writes to the current record. Callers move the pointer only when it returns true. Success
// is read from hasChanges after saveRecord.
bool WorkbenchWindow::settlePendingChanges()
{
    if (!hasChanges) {
        offerToSaveChanges();  // nothing to ask; leaves the new-record state
        return true;
    }
    if (!ctx().prompt().ask(QStringLiteral("你的修改尚未保存，现在保存吗？"))) {
        hasChanges = false;  // No: the changes go
        isNewRecord = false;
        setSaveState(false);
        return true;
    }
    saveRecord();
    return !hasChanges;  // a refused save leaves the changes pending
}

void WorkbenchWindow::rowChanged(const QModelIndex &current)
{
    if (m_syncing || !current.isValid())
        return;
    // Read before the changes are settled: a save may reload the list, and the same row could then
    // hold another poem.
    const qint64 recno = m_model->recnoAt(current.row());
    // Choosing the poem already shown must not reload it, or unsaved typing would be lost. While a
    // new poem is being written, the work area can still stand on the old record, so an equal
    // number does not stop the change then.
    if (recno == 0 || (recno == area()->recno() && !isNewRecord))
        return;
    // The save prompt for a pending change, on the record it belongs to.
    if (!settlePendingChanges()) {
        selectCurrentRow();  // the save was refused: the poem stays on screen
        return;
    }
    if (!area()->goTo(recno))
        area()->goFirst();  // the row's record went away meanwhile
    loadFieldsQuietly();
    if (recordToolbar())
        recordToolbar()->refresh();
}

void WorkbenchWindow::gridClicked(const QModelIndex &index)
{
    if (index.column() != browser::PoemGridModel::MarkColumn)
        return;
    store::WorkArea *a = area();
    const qint64 recno = m_model->recnoAt(index.row());
    // The pointer visits the clicked record only to switch its mark and then returns to the poem
    // on screen. Without the return, a later save would write the boxes into the clicked record.
    const qint64 back = a->recno();
    if (recno == 0 || !a->goTo(recno))
        return;
    a->isMarked() ? a->unmark() : a->mark();
    // With no record to return to, or one that can no longer be reached, the work area goes to the
    // end position.
    if (back == 0 || !a->goTo(back))
        a->goEnd();
    m_model->reload();
    // A negative position means the record is no longer among those listed, as when a poem is
    // marked while marked ones are hidden. If the member's save is then refused, the pointer stays
    // and the typed text remains on screen.
    if (a->positionOf(a->recno()) < 0) {
        // The current poem was hidden with its mark: show the first one.
        if (settlePendingChanges()) {
            a->goFirst();
            loadFieldsQuietly();
        }
    }
    selectCurrentRow();
}

void WorkbenchWindow::showDeletedToggled(bool on)
{
    // Stored before the reload, so that the list and the positionOf test below follow the new
    // choice.
    ctx().store().settings().setShowDeleted(on);  // run-wide, and stays as left
    m_model->reload();
    // Unticking the box while a marked poem is on screen gives a negative position: pending
    // changes are settled, then the first listed poem is shown. A poem that is still listed stays
    // where it is.
    if (!area()->eof() && area()->positionOf(area()->recno()) < 0) {
        if (settlePendingChanges()) {
            area()->goFirst();
            loadFieldsQuietly();
        }
    }
    selectCurrentRow();
    if (recordToolbar())
        recordToolbar()->refresh();
}

// The look-up uses the window's member, not the current poem, so moving from poem to poem needs no
// refresh of this page.
void WorkbenchWindow::refreshMemberPage() { m_details->setPlainText(findMember(ctx().store(), m_member).details); }

// ------------------------------------------------------------------ writing

void WorkbenchWindow::showStrip(const DraftUpdate &u)
{
    // The strip lies inside the pages given to watchEdits. With its signals blocked, refilling it
    // cannot pass for an edit by the member.
    const QSignalBlocker block(m_strip);
    // Setting the text resets cursor and scroll position, so it is skipped when the strip already
    // shows the same signs.
    if (m_strip->toPlainText() != u.strip)
        m_strip->setPlainText(u.strip);
    selectRange(m_strip, u.stripSelection.start, u.stripSelection.length);
    // Must come last of the strip's steps, since both a new text and selectRange can scroll it.
    // The linked scroll bars do not correct this, because they act only when the writing box
    // itself scrolls.
    m_strip->verticalScrollBar()->setValue(m_text->verticalScrollBar()->value());
    draftUpdated(u);
    updateLiveFindings();
}

void WorkbenchWindow::showDraft() { showStrip(m_draft.cursorMoved(m_text->textCursor().position())); }

void WorkbenchWindow::textEdited()
{
    const DraftUpdate u =
        m_draft.change(m_text->toPlainText(), m_text->textCursor().position(), m_text->changeSource());
    // The strip is brought up to date before any message appears, so it already matches the text
    // while the member reads.
    showStrip(u);
    if (!u.prompt.isEmpty())
        ctx().prompt().info(u.prompt);
}

void WorkbenchWindow::undoEdit()
{
    if (!m_draft.canUndo())
        return;
    const DraftRestore r = m_draft.undo();
    m_text->load(r.text);
    QTextCursor c = m_text->textCursor();
    // A QTextCursor does not accept a position beyond the text. A remembered cursor of 12 in a
    // restored text of 10 units is set to 10.
    c.setPosition(std::clamp(r.cursor, 0, int(r.text.size())));
    m_text->setTextCursor(c);
    showDraft();
    // Undoing changes the poem as typing does, so the record is marked explicitly and the save
    // question covers it.
    markChanged();
}

void WorkbenchWindow::cursorMoved()
{
    // During an edit the text is ahead of the draft: the edit shows its own selection.
    if (m_text->loading() || m_text->toPlainText() != m_draft.text())
        return;
    // The text is unchanged here, so only the strip's selection has to move. showStrip's
    // comparison of the texts and its scrolling are not needed.
    const DraftUpdate u = m_draft.cursorMoved(m_text->textCursor().position());
    const QSignalBlocker block(m_strip);
    selectRange(m_strip, u.stripSelection.start, u.stripSelection.length);
    draftUpdated(u);
    updateLiveFindings();
}

void WorkbenchWindow::updateLiveFindings()
{
    // With no analyser set there is nothing to wait for: the findings line is hidden and the timer
    // is not started.
    if (!liveAnalyser()) {
        m_findings->hide();
        return;
    }
    m_analysisTimer->start();
}

void WorkbenchWindow::runLiveAnalysis()
{
    // This method can also be called directly. Stopping the timer keeps a run that was already
    // scheduled from repeating the same analysis.
    m_analysisTimer->stop();
    const LiveAnalyser &analyse = liveAnalyser();
    if (!analyse) {
        m_findings->hide();
        return;
    }
    const QString text = m_draft.text();
    const LiveVerdict v = analyse(ctx().store(), m_kind, text, genreOrTune());
    // Qt counts cursor positions in UTF-16 units, whereas the verse line is looked up by
    // characters. A rare character outside the basic plane takes two units, so a cursor after it
    // and one ordinary character is at unit 3 but character 2.
    const int cursorChars = store::text::charIndexOfUtf16(text, m_text->textCursor().position());
    m_findings->setText(liveFindingsText(v, verseLineAt(text, cursorChars)));
    // With nothing to report, the empty line is hidden and its space goes back to the writing row.
    m_findings->setVisible(!m_findings->text().isEmpty());
}

// ------------------------------------------------------------------ look-ups

void WorkbenchWindow::toggleSameRhyme()
{
    // The hiding caption means the result is showing, so this press only brings the poem list back
    // and looks nothing up.
    if (m_sameRhyme->text() == kHideSameRhyme) {
        m_listStack->setCurrentIndex(0);
        m_sameRhyme->setText(kShowSameRhyme);
        return;
    }
    const composition::SameRhymeResult r = composition::sameRhyme(ctx().store(), m_lookup->text(), rhymeBook());
    // Only Shown changes page and caption together. In the other two cases the poem list stays,
    // and NothingFound gives no message.
    switch (r.kind) {
    case composition::SameRhymeResult::MissingArticle:
        ctx().prompt().show(r.message);
        break;
    case composition::SameRhymeResult::NothingFound:
        break;
    case composition::SameRhymeResult::Shown:
        m_rhymeResult->setPlainText(r.text);
        m_listStack->setCurrentIndex(1);
        m_sameRhyme->setText(kHideSameRhyme);
        break;
    }
}

}  // namespace qinvera::workbench
