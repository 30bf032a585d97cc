// The entry screens driven through their real widgets: the edge cases of
// poem, author, member, article and tune entry, the lists and the batch
// modify.  Screens open through a runner that shows them without waiting.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>
#include <functional>
#include <gtest/gtest.h>

#include "browser/poemgridmodel.h"
#include "catalogue/articlereaderwindow.h"
#include "catalogue/articleswindow.h"
#include "catalogue/authorentrywindow.h"
#include "catalogue/batchmodifydialog.h"
#include "catalogue/choicelistwindow.h"
#include "catalogue/memberentrywindow.h"
#include "catalogue/poementrywindow.h"
#include "catalogue/sametitledialog.h"
#include "catalogue/tuneentrywindow.h"
#include "catalogue_fixture.h"
#include "framework/recordtoolbar.h"
#include "framework/rightmenu.h"
#include "screenrunner.h"
#include "shell/context.h"
#include "shell/menuactions.h"
#include "store/scriptedprompt.h"

using namespace qinvera;
using namespace qinvera::catalogue;

namespace {

// Each test builds one of these first and its windows afterwards. Locals are destroyed in reverse
// order, so a window goes before the store, prompt and context it was opened on; a window kept
// longer than its Screens would be left with dead references.
struct Screens : qinvera::testing::CatalogueLibrary {
    store::ScriptedPrompt prompt;
    // Built from the base's store and the prompt above it. Members are initialised in the order
    // they are declared, so prompt has to stay ahead of ctx.
    shell::Context ctx{*store, prompt};
    qinvera::testing::TestScreenRunner runner;
    // The runner is in place before a test can open a window, so a screen opened from another
    // screen ends up in runner.shown and the test can go on working with it.
    Screens() { ctx.setRunner(&runner); }
    // Builds the window on the shared context and shows it without an event loop, so control comes
    // straight back to the test. The caller owns the window, and several may be open on the same
    // context at once.
    template <typename W>
    std::unique_ptr<W> open()
    {
        auto w = std::make_unique<W>(ctx);
        w->show();
        return w;
    }
};

// Replaces the whole text without key presses or a change of focus, so a test that wants the
// screen to notice the edit calls the matching leave method itself.
void setPlain(QPlainTextEdit *e, const QString &t) { e->setPlainText(t); }

// Types text as key presses carrying the text (QTest's key clicks know only ASCII).
void typeInto(QWidget *w, const QString &text)
{
    // Goes by code points and not by QChar, so a character outside the basic plane arrives as one
    // press with both surrogates and not as two broken halves.
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        // The key code is 0 because only the text matters: the edit widgets insert what the event
        // carries. A limit on typed input therefore sees one character at a time, as it does with
        // real typing.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, one);
        // sendEvent delivers at once and straight to the widget, so the text is in the box when
        // typeInto returns, whether or not the box has the focus.
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, one);
        QCoreApplication::sendEvent(w, &release);
    }
}

// With the clear-all box unticked a new entry keeps the old title, so leaving the author box meets
// the poem already stored under it. The test then goes through the three ways out of the dialog:
// add, load and cancel.
TEST(PoemEntryScreen, UncheckedClearingLeadsToTheSameTitleDialogAndItsAnswers)
{
    Screens s;
    auto w = s.open<PoemEntryWindow>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("新增或修改"));
    ASSERT_EQ(w->titleBox()->text(), QStringLiteral("静夜思"));
    // Must come before the new button: the box decides what that click empties. The title stays as
    // 静夜思 while the content is cleared, and that kept title is what produces the match.
    w->clearAllBox()->setChecked(false);
    w->recordToolbar()->newButton->click();
    EXPECT_TRUE(w->entry().isNew());
    EXPECT_FALSE(w->recordToolbar()->newButton->isEnabled());
    EXPECT_EQ(w->titleBox()->text(), QStringLiteral("静夜思"));
    EXPECT_TRUE(w->contentBox()->toPlainText().isEmpty());
    // Called directly in place of a focus change. This is the step that looks for a poem with the
    // same title and puts up the dialog.
    w->leaveAuthor();
    SameTitleDialog *d = w->sameTitleDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("存在同题作品"));
    ASSERT_EQ(d->table()->rowCount(), 1);
    // The first column holds the poem's number, which shows that the row is the stored 静夜思 and not
    // the entry in progress.
    EXPECT_EQ(d->table()->item(0, 0)->text(), QString::number(s.jys));
    // "新增作品": the entry goes on.
    d->addButton()->click();
    EXPECT_TRUE(w->entry().isNew());

    // "调入编辑": the poem is loaded, unchanged, new mode ends.
    setPlain(w->contentBox(), QStringLiteral("另一首"));
    w->leaveAuthor();
    w->leaveBox(PoemBox::Content);
    // The blank after the name must not spoil the match: the dialog is expected for 李白 with a
    // trailing space too.
    w->authorBox()->setText(QStringLiteral("李白 "));
    w->leaveAuthor();
    ASSERT_NE(w->sameTitleDialog(), nullptr);
    w->sameTitleDialog()->loadButton()->click();
    EXPECT_FALSE(w->entry().isNew());
    // Loading fills the boxes from the record, and that must not count as an edit; otherwise the
    // next move would ask about saving changes nobody made.
    EXPECT_FALSE(w->hasChanges);
    EXPECT_FALSE(w->recordToolbar()->saveButton->isEnabled());
    EXPECT_TRUE(w->recordToolbar()->newButton->isEnabled());
    EXPECT_EQ(w->contentBox()->toPlainText(), s.poemField(s.jys, QStringLiteral("内容")));

    // "取消录入" (and closing the dialog) cancels the entry.
    w->recordToolbar()->newButton->click();
    w->leaveAuthor();
    ASSERT_NE(w->sameTitleDialog(), nullptr);
    // Closed without a button, the dialog counts as cancelled. The form returns to the poem shown
    // before the new button, and the table still holds its three poems.
    w->sameTitleDialog()->close();
    EXPECT_FALSE(w->entry().isNew());
    EXPECT_EQ(w->numberBox()->text(), QString::number(s.jys));
    EXPECT_EQ(s.count(QStringLiteral("poem")), 3);
}

// A condition left on the poems by a closed screen (the statistics' result
// screen puts its run's condition back after its browser is gone) must not
// filter the entry screen silently.
TEST(PoemEntryScreen, OpensOnEveryPoemWhateverConditionWasLeftBehind)
{
    Screens s;
    store::WorkArea &poem = s.store->poem();
    // The filter sits on the poem area, which belongs to the store and not to a window, so it is
    // still there when the next screen opens.
    ASSERT_TRUE(poem.setFilter(QStringLiteral("作者=\"杜甫\"")));
    // Read while the filter is set, so this count has to ignore it: it must come out larger than
    // the area's own count below.
    const qint64 all = s.count(QStringLiteral("poem"));
    // Makes sure the condition really hides something. Were both counts equal, the checks after
    // opening would prove nothing about the list.
    ASSERT_LT(poem.count(), all);
    auto w = s.open<PoemEntryWindow>();
    EXPECT_TRUE(poem.filter().isEmpty());
    EXPECT_EQ(w->listModel()->rowCount(), all);
}

// An author is created when the era box is left, not when the poem is saved. The first half skips
// that step and gets author number 0 with the poet table still at two; the second half takes it
// and gets a third author.
TEST(PoemEntryScreen, UnknownAuthorWithoutEraLeftIsStoredWithNumberZero)
{
    Screens s;
    auto w = s.open<PoemEntryWindow>();
    w->recordToolbar()->newButton->click();
    w->titleBox()->setText(QStringLiteral("无题"));
    // Latin letters are tried as an author's initials. With no match they stay in the box in
    // capitals, and the entry goes on.
    w->authorBox()->setText(QStringLiteral("lsy"));
    w->leaveAuthor();
    EXPECT_EQ(w->authorBox()->text(), QStringLiteral("LSY"));  // no author has these initials
    w->authorBox()->setText(QStringLiteral("李商隐"));
    w->leaveAuthor();
    // Only the text is set and leaveEra is not called, so the save below runs before any author
    // has been made for 李商隐.
    w->eraBox()->setEditText(QStringLiteral("唐"));
    setPlain(w->contentBox(), QStringLiteral("相见时难别亦难，东风无力百花残。\n春蚕到死丝方尽，蜡炬成灰泪始干。"));
    w->leaveBox(PoemBox::Content);
    EXPECT_TRUE(w->recordToolbar()->saveButton->isEnabled());
    w->recordToolbar()->saveButton->click();
    // After the save the poem area stands on the new record, so its number is read from there and
    // used to look up the stored fields.
    const qint64 n = s->poem().number(QStringLiteral("编号"));
    EXPECT_EQ(s.poemField(n, QStringLiteral("作者编号")).toLongLong(), 0);
    // The first line is worked out from the content: of the two lines typed, only the part up to
    // the first 。, which is also the first line break, is kept.
    EXPECT_EQ(s.poemField(n, QStringLiteral("第一句")), QStringLiteral("相见时难别亦难，东风无力百花残。"));
    EXPECT_EQ(s.poemField(n, QStringLiteral("年代")), QStringLiteral("唐"));
    EXPECT_EQ(s.count(QStringLiteral("poet")), 2);
    EXPECT_EQ(w->numberBox()->text(), QString::number(n));

    // Leaving the era box creates the author at once.
    w->recordToolbar()->newButton->click();
    w->authorBox()->setText(QStringLiteral("李商隐"));
    w->leaveAuthor();
    w->eraBox()->setEditText(QStringLiteral("唐"));
    // Name and era are both known at this point, so the author is stored right away, ahead of the
    // poem.
    w->leaveEra();
    EXPECT_EQ(s.count(QStringLiteral("poet")), 3);
    // Cancelling drops the poem being entered but not the author, who was stored on leaving the
    // era box, so the count stays at three.
    w->recordToolbar()->cancelButton->click();
    EXPECT_EQ(s.count(QStringLiteral("poet")), 3);
}

// Covers three things on one open screen: the heading put before an annotation, the quick search
// by field, and hiding poems by their mark.
TEST(PoemEntryScreen, AnnotationHeadingQuickSearchAndMarks)
{
    Screens s;
    auto w = s.open<PoemEntryWindow>();
    setPlain(w->annotationBox(), QStringLiteral("床：井栏。"));
    w->leaveBox(PoemBox::Annotation);
    EXPECT_EQ(w->annotationBox()->toPlainText(), QStringLiteral("【注释】：\n床：井栏。"));
    // Leaving the box a second time must not add a second heading. The box can be left any number
    // of times during one edit, so the step has to recognise its own heading.
    w->leaveBox(PoemBox::Annotation);
    EXPECT_EQ(w->annotationBox()->toPlainText(), QStringLiteral("【注释】：\n床：井栏。"));
    w->recordToolbar()->saveButton->click();
    EXPECT_EQ(s.poemField(s.jys, QStringLiteral("考证")), QStringLiteral("【注释】：\n床：井栏。"));

    // "注释" searches 考证; Enter runs the search.
    w->searchFieldBox()->setCurrentText(QStringLiteral("注释"));
    w->searchBox()->setText(QStringLiteral("井栏"));
    // Moves away from 静夜思 first, so finding its number afterwards shows that the search moved the
    // record and did not merely stay where it was.
    w->recordToolbar()->lastButton->click();
    QTest::keyClick(w->searchBox(), Qt::Key_Return);
    EXPECT_EQ(w->numberBox()->text(), QString::number(s.jys));
    // The search text is still 井栏, which was put only into the annotation, so searching the
    // content field finds nothing.
    w->searchFieldBox()->setCurrentText(QStringLiteral("内容"));
    QTest::keyClick(w->searchBox(), Qt::Key_Return);
    EXPECT_TRUE(w->numberBox()->text().isEmpty());  // nothing found: no poem current

    // The mark cell hides a poem until marked poems are visible.
    w->toggleMark(1);
    EXPECT_EQ(w->listModel()->rowCount(), 2);
    w->showDeletedBox()->setChecked(true);
    EXPECT_EQ(w->listModel()->rowCount(), 3);
    // With marked poems visible the same call takes the mark off again, so hiding marked poems
    // afterwards still leaves three rows.
    w->toggleMark(1);
    w->showDeletedBox()->setChecked(false);
    EXPECT_EQ(w->listModel()->rowCount(), 3);
}

// A text edit uses Ctrl+Home and Ctrl+End itself, to move its cursor. The screen has to take these
// keys first, or the record would stay put while the cursor jumped. The poems come in the order
// 静夜思, 春望 and then the third one.
TEST(PoemEntryScreen, RecordKeysMoveAlsoFromATextBox)
{
    Screens s;
    auto w = s.open<PoemEntryWindow>();
    w->activateWindow();
    w->contentBox()->setFocus();
    QTest::keyClick(w->contentBox(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(w->numberBox()->text(), QString::number(s.cw));
    QTest::keyClick(w->contentBox(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w->numberBox()->text(), QString::number(s.swg));
    QTest::keyClick(w->contentBox(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(w->numberBox()->text(), QString::number(s.jys));
    // The search box searches on Enter or Tab only, not when merely left.
    w->searchBox()->setText(QStringLiteral("国破"));
    // Gives the search box the focus and takes it away as a mouse click would. The record must
    // still be 静夜思, although 国破 would lead to 春望, as the Tab below shows.
    w->searchBox()->setFocus();
    w->contentBox()->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(w->numberBox()->text(), QString::number(s.jys));
    QTest::keyClick(w->searchBox(), Qt::Key_Tab);
    EXPECT_EQ(w->numberBox()->text(), QString::number(s.cw));
}

TEST(PoemEntryScreen, MetreCheckAndUnsavedChangesAreOfferedOnMoving)
{
    Screens s;
    s.goPoem(s.jys);
    // The genre is stored before the screen opens, so the poem it loads already has one when the
    // metre button is pressed.
    EXPECT_TRUE(s->poem().replace(QStringLiteral("体裁"), QStringLiteral("五绝")));
    auto w = s.open<PoemEntryWindow>();
    w->metreButton()->click();
    ASSERT_NE(s.prompt.lastMessage(), nullptr);
    EXPECT_EQ(s.prompt.lastMessage()->title, QStringLiteral("分析结果"));
    // The title is changed and the box left, which is what sets hasChanges; setting the text alone
    // is not taken as an edit here.
    w->titleBox()->setText(QStringLiteral("静夜思二"));
    w->leaveBox(PoemBox::Title);
    EXPECT_TRUE(w->hasChanges);
    // The answer has to be queued before the click, because the question is asked and answered
    // while the move is still running. No throws the typed title away and lets the move go on.
    s.prompt.queueAnswer(store::Answer::No);
    w->recordToolbar()->nextButton->click();
    EXPECT_EQ(s.prompt.lastMessage()->text, QStringLiteral("你的修改尚未保存，现在保存吗？"));
    EXPECT_EQ(s.poemField(s.jys, QStringLiteral("题目")), QStringLiteral("静夜思"));
    EXPECT_EQ(w->numberBox()->text(), QString::number(s.cw));
    // The same title typed back: nothing to offer.
    w->titleBox()->setText(QStringLiteral("春望  "));
    w->leaveBox(PoemBox::Title);
    EXPECT_FALSE(w->hasChanges);
}

// A refused write must cost the user nothing: the typed title stays, the save button stays enabled
// for another try, and the stored title is still the old one.
TEST(PoemEntryScreen, AFailedSaveKeepsWhatWasTypedAndSaysWhy)
{
    Screens s;
    auto w = s.open<PoemEntryWindow>();
    // From here on updates of the poem table fail. It is set after the window has opened, so the
    // failure falls on the save and not on loading.
    s.failUpdates(QStringLiteral("poem"));
    w->titleBox()->setText(QStringLiteral("静夜思（改）"));
    w->leaveBox(PoemBox::Title);
    w->recordToolbar()->saveButton->click();
    ASSERT_NE(s.prompt.lastMessage(), nullptr);
    EXPECT_EQ(s.prompt.lastMessage()->icon, store::Icon::Exclamation);
    EXPECT_EQ(w->titleBox()->text(), QStringLiteral("静夜思（改）"));
    EXPECT_TRUE(w->recordToolbar()->saveButton->isEnabled());
    EXPECT_EQ(s.poemField(s.jys, QStringLiteral("题目")), QStringLiteral("静夜思"));
}

// The list beside the form keeps its current row on the record, also after a
// record key; picking another row offers to save what was typed, then moves
// there.
TEST(PoemEntryScreen, ListFollowsTheRecordAndPickingARowMovesThere)
{
    Screens s;
    s.goPoem(s.jys);
    auto w = s.open<PoemEntryWindow>();
    QTableView *list = w->list();
    browser::PoemGridModel *model = w->listModel();
    ASSERT_GE(model->rowCount(), 2);
    // A list row and a record number are different counts, so the row is turned into a record
    // number by recnoAt before the two are compared.
    EXPECT_EQ(model->recnoAt(list->currentIndex().row()), w->area()->recno());
    w->recordToolbar()->nextButton->click();
    EXPECT_EQ(w->numberBox()->text(), QString::number(s.cw));
    EXPECT_EQ(model->recnoAt(list->currentIndex().row()), w->area()->recno());

    w->titleBox()->setText(QStringLiteral("春望二"));
    w->leaveBox(PoemBox::Title);
    // Takes row 1 when the list stands on row 0, and row 0 otherwise; the check above for two rows
    // guarantees that this row exists.
    const int other = list->currentIndex().row() == 0 ? 1 : 0;
    s.prompt.queueAnswer(store::Answer::No);
    // Changes the current row through the selection model, so the screen gets the same signal as
    // from a click or an arrow key, without the test working out pixel positions.
    list->selectionModel()->setCurrentIndex(model->index(other, browser::PoemGridModel::TitleColumn),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_NE(s.prompt.lastMessage(), nullptr);
    EXPECT_EQ(s.prompt.lastMessage()->text, QStringLiteral("你的修改尚未保存，现在保存吗？"));
    EXPECT_EQ(w->area()->recno(), model->recnoAt(other));
    EXPECT_EQ(list->currentIndex().row(), other);
    // No was answered, so the typed 春望二 must not have reached the record that was left.
    EXPECT_EQ(s.poemField(s.cw, QStringLiteral("题目")), QStringLiteral("春望"));
}

// Yes to the question and a save that fails: the list goes back to the
// record being edited, which keeps what was typed.
TEST(PoemEntryScreen, PickingARowAfterAFailedSaveStaysOnTheEditedRecord)
{
    Screens s;
    s.goPoem(s.jys);
    auto w = s.open<PoemEntryWindow>();
    QTableView *list = w->list();
    browser::PoemGridModel *model = w->listModel();
    // The row is remembered now because the list first moves to the picked row and has to be put
    // back once the save has failed.
    const int here = list->currentIndex().row();
    const int other = here == 0 ? 1 : 0;
    s.failUpdates(QStringLiteral("poem"));
    w->titleBox()->setText(QStringLiteral("静夜思（改）"));
    w->leaveBox(PoemBox::Title);
    // Yes starts a save, which the failure set up above refuses. That outcome must stop the move,
    // or the typed title would be lost.
    s.prompt.queueAnswer(store::Answer::Yes);
    list->selectionModel()->setCurrentIndex(model->index(other, browser::PoemGridModel::TitleColumn),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Compares a record number with a poem's number, so it relies on the two being equal for this
    // poem in the test library.
    EXPECT_EQ(w->area()->recno(), s.jys);
    // The list must not stay on the picked row while the form shows another record, or the next
    // edit would seem to belong to the wrong one.
    EXPECT_EQ(list->currentIndex().row(), here);
    EXPECT_EQ(w->titleBox()->text(), QStringLiteral("静夜思（改）"));
    EXPECT_TRUE(w->recordToolbar()->saveButton->isEnabled());
    EXPECT_EQ(s.poemField(s.jys, QStringLiteral("题目")), QStringLiteral("静夜思"));
}

// Shows that a name alone does not identify an author, and that changing an author's era reaches
// the poems before the author is saved.
TEST(AuthorEntryScreen, NoToTheExistsQuestionStoresASecondAuthorAndReDatingSurvivesCancel)
{
    Screens s;
    auto w = s.open<AuthorEntryWindow>();
    EXPECT_EQ(w->nameBox()->text(), QStringLiteral("李白"));
    EXPECT_FALSE(w->recordToolbar()->previewButton->isVisible());
    w->recordToolbar()->newButton->click();
    // A new author shows number 0 until it is saved; the real number appears with the save further
    // down.
    EXPECT_EQ(w->numberBox()->text(), QStringLiteral("0"));
    w->nameBox()->setText(QStringLiteral("杜甫"));
    // No means not to go to the existing 杜甫, so the new entry carries on under the same name and
    // is stored as a third author with its own number.
    s.prompt.queueAnswer(store::Answer::No);
    w->leaveName();
    EXPECT_EQ(s.prompt.lastMessage()->text, QStringLiteral("杜甫已存在，要查看吗？(y/n)"));
    EXPECT_EQ(s.prompt.lastMessage()->icon, store::Icon::Question);
    w->recordToolbar()->saveButton->click();
    EXPECT_EQ(s.count(QStringLiteral("poet")), 3);
    EXPECT_NE(w->numberBox()->text().toLongLong(), s.duFu);
    EXPECT_EQ(w->profileBox()->toPlainText(), QStringLiteral("【作者小传】\n"));

    // Back on 李白: the era re-dates his poems at once, cancel keeps them re-dated.
    w->recordToolbar()->firstButton->click();
    w->eraBox()->setEditText(QStringLiteral("盛唐"));
    // Leaving the era box writes 盛唐 into the poems at once, not at saving time. Cancel then
    // restores the author's box to 唐 but does not take the poems back.
    w->leaveEra();
    w->recordToolbar()->cancelButton->click();
    EXPECT_EQ(w->eraBox()->currentText(), QStringLiteral("唐"));
    EXPECT_EQ(s.poemField(s.jys, QStringLiteral("年代")), QStringLiteral("盛唐"));

    // Initials jump to that author.
    w->recordToolbar()->newButton->click();
    // Two authors called 杜甫 are stored by now, so only the name is checked after the jump and not
    // the number. The jump also ends the new entry.
    w->nameBox()->setText(QStringLiteral("df"));
    w->leaveName();
    EXPECT_EQ(w->nameBox()->text(), QStringLiteral("杜甫"));
    EXPECT_FALSE(w->entry().isNew());
}

// Field widths are counted in bytes, two for a Chinese character and one for a Latin letter, so
// one box takes 12 of the former or 24 of the latter.
TEST(EntryScreens, BoxesHoldNoMoreThanTheirFieldsStore)
{
    Screens s;
    auto w = s.open<PoemEntryWindow>();
    // Typing adds to what the box holds, and the screen opens with an author in it, so the box is
    // emptied before each try.
    w->authorBox()->clear();
    // 28 bytes into a field of 24: the corpus's longest names fit, no more.
    typeInto(w->authorBox(), QStringLiteral("无名氏（宦门子弟错立身作者）"));
    EXPECT_EQ(w->authorBox()->text(), QStringLiteral("无名氏（宦门子弟错立身作"));
    w->authorBox()->clear();
    // Exactly 24 one-byte characters, the longest text that still fits whole.
    typeInto(w->authorBox(), QStringLiteral("Ouyang Xiu, Song dynasty"));
    EXPECT_EQ(w->authorBox()->text(), QStringLiteral("Ouyang Xiu, Song dynasty"));
    w->authorBox()->clear();
    // 26 characters, two too many, so the last two letters of "era" are refused.
    typeInto(w->authorBox(), QStringLiteral("Ouyang Xiu of the Song era"));
    EXPECT_EQ(w->authorBox()->text(), QStringLiteral("Ouyang Xiu of the Song e"));
    auto a = s.open<AuthorEntryWindow>();
    // The author screen has its own right-click menu.
    framework::RightMenu menu;
    a->buildContextMenu(menu);
    QStringList prompts;
    for (const framework::MenuBar &b : menu.bars())
        prompts << b.prompt;
    // Compared as one ordered list, the two bars with an empty prompt included, so a command that
    // is added, dropped or moved shows up here.
    EXPECT_EQ(prompts, (QStringList{QStringLiteral("撤消(&U)"), QString(), QStringLiteral("复制(&C)"),
                                    QStringLiteral("粘贴(&P)"), QStringLiteral("全部(&A)"), QString(),
                                    QStringLiteral("搜索(&S)"), QStringLiteral("系统设置(&X)")}));
}

// The works browser runs on the same store as the author screen. Closing it has to bring back the
// toolbar, the sort order and the author shown before.
TEST(AuthorEntryScreen, WorksListOpensTheBrowserAndRestoresTheList)
{
    Screens s;
    auto w = s.open<AuthorEntryWindow>();
    // Column 1 is the name, so the list becomes ordered by 作者. The order is kept on the poet area,
    // where the test reads it before and after the browser.
    w->orderByColumn(1);
    EXPECT_EQ(s->area(QStringLiteral("poet")).order(), QStringLiteral("作者"));
    w->recordToolbar()->lastButton->click();
    // The name is read from the box and not written out, because which author comes last depends
    // on the order just set.
    const QString shown = w->nameBox()->text();
    w->worksButton()->click();
    ASSERT_EQ(s.runner.classes, QStringList{QStringLiteral("qinvera::browser::BrowserWindow")});
    // The runner shows the browser without waiting, so the test can look at the author screen
    // while the browser is open and then close it itself.
    QDialog *browser = s.runner.shown.last().data();
    ASSERT_NE(browser, nullptr);
    EXPECT_FALSE(w->recordToolbar()->isVisible());
    browser->close();
    EXPECT_TRUE(w->recordToolbar()->isVisible());
    EXPECT_EQ(s->area(QStringLiteral("poet")).order(), QStringLiteral("作者"));
    EXPECT_EQ(w->nameBox()->text(), shown);

    // A digit searches numbers whatever the field.
    w->searchFieldBox()->setCurrentText(QStringLiteral("简介"));
    // A number is typed although the profile field is chosen; the search must still go by author
    // number and find 杜甫.
    w->searchBox()->setText(QString::number(s.duFu));
    QTest::keyClick(w->searchBox(), Qt::Key_Tab);
    EXPECT_EQ(w->nameBox()->text(), QStringLiteral("杜甫"));
}

// The works buttons act for the member on the form and not for the person signed in. The signed-in
// name is exchanged while a command runs and put back afterwards.
TEST(MemberEntryScreen, WorksButtonsRunTheWorkbenchCommandsForTheMember)
{
    Screens s;
    shell::MenuActions actions;
    QStringList seen;
    // The two handlers take the place of the workbench commands and note who is signed in at the
    // moment they run, which is how the exchange becomes visible.
    actions.set(shell::commands::composePoem,
                [&seen](shell::Context &c) { seen << QStringLiteral("诗:") + c.state().signedInMember; });
    actions.set(shell::commands::fillCi,
                [&seen](shell::Context &c) { seen << QStringLiteral("词:") + c.state().signedInMember; });
    s.ctx.actions = &actions;
    s.ctx.state().signedInMember = QStringLiteral("管理员");
    // Adds the only member the test needs, before the window opens, so the screen starts on 张三.
    EXPECT_TRUE(s->area(QStringLiteral("poemuser")).append({{QStringLiteral("姓名"), QStringLiteral("张三")}}));
    auto w = s.open<MemberEntryWindow>();
    EXPECT_EQ(w->nameBox()->text(), QStringLiteral("张三"));
    w->poemsButton()->click();
    // A new entry has an empty name box, which sets up the second case: with no name to exchange,
    // the command runs for 管理员.
    w->recordToolbar()->newButton->click();
    w->ciButton()->click();  // an empty name: the signed-in member
    EXPECT_EQ(seen, (QStringList{QStringLiteral("诗:张三"), QStringLiteral("词:管理员")}));
    // The exchange must not outlast the command, or the rest of the program would go on working as
    // 张三.
    EXPECT_EQ(s.ctx.state().signedInMember, QStringLiteral("管理员"));
    // Saving the new member writes its initials.
    w->nameBox()->setText(QStringLiteral("李四"));
    w->leave(MemberBox::Name);
    w->recordToolbar()->saveButton->click();
    // The initials are made from the name, 李 giving L and 四 giving S. The test did not type them
    // anywhere.
    EXPECT_EQ(s->db().scalar(QStringLiteral("SELECT 拼音码 FROM main.poemuser WHERE 姓名 = '李四'")).toString(),
              QStringLiteral("LS"));
}

// The reader has its own next button, and the article it stands on when closed becomes the current
// one in the article screen.
TEST(ArticlesScreen, ReaderCaptionAndTheArticleItEndsOn)
{
    Screens s;
    store::WorkArea &cs = s->area(QStringLiteral("poemcs"));
    EXPECT_TRUE(cs.append({{QStringLiteral("文章题目"), QStringLiteral("平水韵部")},
                           {QStringLiteral("作者"), QStringLiteral("佚名")},
                           {QStringLiteral("内容"), QStringLiteral("［一东］东同")}}));
    EXPECT_TRUE(cs.append({{QStringLiteral("文章题目"), QStringLiteral("对仗")},
                           {QStringLiteral("作者"), QStringLiteral("王力")},
                           {QStringLiteral("内容"), QStringLiteral("对仗的常识")}}));
    auto w = s.open<ArticlesWindow>();
    EXPECT_EQ(w->titleBox()->text(), QStringLiteral("平水韵部"));
    w->webBox()->setText(QStringLiteral("http://x"));
    w->leave(ArticleBox::Web);
    EXPECT_TRUE(w->recordToolbar()->saveButton->isEnabled());
    // Takes back the web box edit before the reader opens, so no unsaved change gets in the way of
    // moving to the next article.
    w->recordToolbar()->cancelButton->click();
    w->readerButton()->click();
    ArticleReaderWindow *r = w->reader();
    ASSERT_NE(r, nullptr);
    // The caption is built from the record: the title in 【】, three blanks, then the author. It has
    // to be rebuilt on each move, as the check after the next button shows.
    EXPECT_EQ(r->windowTitle(), QStringLiteral("【平水韵部】   作者：佚名"));
    EXPECT_FALSE(w->recordToolbar()->isVisible());
    r->nextButton->click();
    EXPECT_EQ(r->windowTitle(), QStringLiteral("【对仗】   作者：王力"));
    r->close();
    EXPECT_TRUE(w->recordToolbar()->isVisible());
    // The form must be reloaded as well, title and text, not just the position in the table.
    EXPECT_EQ(w->titleBox()->text(), QStringLiteral("对仗"));
    EXPECT_EQ(w->textBox()->toPlainText(), QStringLiteral("对仗的常识"));
    // In-text search of an empty string.
    w->searchButton()->click();
    EXPECT_TRUE(s.prompt.texts().contains(QStringLiteral("您尚未輸入目的字串")));
}

// Builds a tune pattern from the symbol buttons, saves it, then replaces one symbol at the cursor.
TEST(TuneEntryScreen, AddFiveTimesAndModify)
{
    Screens s;
    auto w = s.open<TuneEntryWindow>();
    w->recordToolbar()->newButton->click();
    w->nameBox()->setText(QStringLiteral("新调"));
    w->leaveName();
    for (int i = 0; i < 5; ++i) {
        // Button ids 0 to 4 stand for ○, ●, ⊙, △ and ▲ in that order. Each pass selects one and
        // appends it, so five passes spell out the whole row.
        w->symbolGroup()->button(i)->setChecked(true);
        w->addButton()->click();
    }
    EXPECT_EQ(w->patternBox()->toPlainText(), QStringLiteral("○●⊙△▲"));
    w->recordToolbar()->saveButton->click();
    EXPECT_EQ(s->db().scalar(QStringLiteral("SELECT 格律 FROM main.poemcp WHERE 词牌名 = '新调'")).toString(),
              QStringLiteral("○●⊙△▲"));

    w->patternBox()->setPlainText(QStringLiteral("○○○"));
    QTextCursor c = w->patternBox()->textCursor();
    // Position 2 lies between the second and third symbols. Modify replaces the one after the
    // cursor, so ○○○ with ▲ selected becomes ○○▲.
    c.setPosition(2);
    w->patternBox()->setTextCursor(c);
    w->symbolGroup()->button(4)->setChecked(true);
    w->modifyButton()->click();
    EXPECT_EQ(w->patternBox()->toPlainText(), QStringLiteral("○○▲"));
    // The pattern was saved a moment ago, so an enabled save button shows that the replacement
    // counts as a fresh edit.
    EXPECT_TRUE(w->recordToolbar()->saveButton->isEnabled());
}

TEST(ListsAndBatchScreens, CategoryAddedOnceAndBatchModifyOfTheFavourites)
{
    Screens s;
    auto lists = s.open<CategoryListWindow>();
    EXPECT_EQ(lists->windowTitle(), QStringLiteral("类别管理"));
    // 山水 is entered twice and must be listed once, so three entries leave two values.
    for (const QString &v : {QStringLiteral("山水"), QStringLiteral("山水"), QStringLiteral("送别")}) {
        lists->entryBox()->setText(v);
        lists->leaveEntry();
    }
    EXPECT_EQ(lists->values()->count(), 2);

    store::WorkArea &sc = s->area(QStringLiteral("poemsc"));
    // A favourite is a row pairing a member with a poem's number. 张三 gets 静夜思 and 李四 gets 春望, so
    // the batch for 张三 must leave 春望 alone.
    EXPECT_TRUE(sc.append({{QStringLiteral("使用者"), QStringLiteral("张三")}, {QStringLiteral("编号"), s.jys}}));
    EXPECT_TRUE(sc.append({{QStringLiteral("使用者"), QStringLiteral("李四")}, {QStringLiteral("编号"), s.cw}}));
    s.ctx.state().signedInMember = QStringLiteral("张三");
    auto batch = s.open<BatchModifyDialog>();
    batch->annotationBox()->setText(QStringLiteral("选自《唐诗三百首》"));
    batch->confirmButton()->click();
    EXPECT_TRUE(s.prompt.texts().contains(QStringLiteral("修改完毕！")));
    EXPECT_FALSE(batch->isVisible());
    // The text is added behind a line break, and the break is there even with no earlier
    // annotation in front of it.
    EXPECT_EQ(s.poemField(s.jys, QStringLiteral("考证")), QStringLiteral("\n选自《唐诗三百首》"));
    EXPECT_EQ(s.poemField(s.cw, QStringLiteral("考证")), QString());
}

// Too long a value is met twice: pasting keeps what fits and reports the rest, while confirming
// refuses a value that is still too long and changes no poem.
TEST(ListsAndBatchScreens, BatchModifySaysWhatDoesNotFitItsFieldAndNeverCutsUnseen)
{
    Screens s;
    store::WorkArea &sc = s->area(QStringLiteral("poemsc"));
    EXPECT_TRUE(sc.append({{QStringLiteral("使用者"), QStringLiteral("张三")}, {QStringLiteral("编号"), s.jys}}));
    s.ctx.state().signedInMember = QStringLiteral("张三");
    auto batch = s.open<BatchModifyDialog>();
    // Finds the line edit to work on whether the box is an editable combo box or a plain line
    // edit, so one loop can serve the four boxes.
    const auto lineOf = [](QWidget *box) {
        auto *c = qobject_cast<QComboBox *>(box);
        return c ? c->lineEdit() : qobject_cast<QLineEdit *>(box);
    };
    // A paste longer than the field: the box keeps what fits and says what it left out.
    const struct {
        QWidget *box;
        QString pasted, kept, notice;
    } pastes[] = {
        {batch->eraBox(), "五代十国", "五代", "年代最多 4 个字节（2 个汉字），多出的“十国”没有收入。"},
        {batch->authorBox(), "无名氏（宦门子弟错立身作者）", "无名氏（宦门子弟错立身作",
         "作者最多 24 个字节（12 个汉字），多出的“者）”没有收入。"},
        {batch->genreBox(), "七言排律长篇歌行", "七言排律长",
         "体裁最多 10 个字节（5 个汉字），多出的“篇歌行”没有收入。"},
        {batch->categoryBox(), "Shanshui-tianyuan", "Shanshui-t",
         "类别最多 10 个字节（5 个汉字），多出的“ianyuan”没有收入。"},
    };
    for (const auto &p : pastes) {
        SCOPED_TRACE(p.pasted.toStdString());
        QApplication::clipboard()->setText(p.pasted);
        // Emptied first, so that what is kept depends on the pasted text alone and not on a value
        // already in the box.
        lineOf(p.box)->clear();
        lineOf(p.box)->paste();
        EXPECT_EQ(lineOf(p.box)->text(), p.kept);
        ASSERT_NE(s.prompt.lastMessage(), nullptr);
        EXPECT_EQ(s.prompt.lastMessage()->text, p.notice);
        // Emptied again because the dialog is confirmed further down, and a leftover author, genre
        // or category would then be written to the poem.
        lineOf(p.box)->clear();
    }
    // A value that reached the box some other way is refused whole: nothing changes.
    batch->eraBox()->setEditText(QStringLiteral("五代十国"));
    batch->confirmButton()->click();
    EXPECT_EQ(s.prompt.lastMessage()->text,
              QStringLiteral("年代“五代十国”太长：最多 4 个字节（2 个汉字），请改短后再保存。"));
    // The dialog stays open so that the value can be shortened and confirmed again, as the next
    // lines do.
    EXPECT_TRUE(batch->isVisible());
    EXPECT_EQ(s.poemField(s.jys, QStringLiteral("年代")), QStringLiteral("唐"));
    // Two characters make 4 bytes, exactly the limit, so this value is accepted.
    batch->eraBox()->setEditText(QStringLiteral("五代"));
    batch->confirmButton()->click();
    EXPECT_EQ(s.poemField(s.jys, QStringLiteral("年代")), QStringLiteral("五代"));
}

TEST(TuneEntryScreen, ATuneWhoseNameWasClearedIsNotSaved)
{
    Screens s;
    store::WorkArea &cp = s->area(QStringLiteral("poemcp"));
    EXPECT_TRUE(cp.append({{QStringLiteral("词牌名"), QStringLiteral("浣溪沙")}}));
    auto w = s.open<TuneEntryWindow>();
    ASSERT_EQ(w->nameBox()->text(), QStringLiteral("浣溪沙"));
    // The name is emptied on a stored tune and not on a new one, so the save has to refuse an
    // update that would leave a record without a name.
    w->nameBox()->clear();
    w->leaveName();
    w->descriptionBox()->setPlainText(QStringLiteral("双调四十二字"));
    w->leaveDescription();
    w->recordToolbar()->saveButton->click();
    ASSERT_NE(s.prompt.lastMessage(), nullptr);
    EXPECT_EQ(s.prompt.lastMessage()->text, QStringLiteral("词牌名不能为空，请填上词牌名后再保存。"));
    // Joins name and description of every tune into one value. The single 浣溪沙 with nothing after
    // the bar shows that the name was not blanked, the description not stored and no second row
    // added.
    EXPECT_EQ(s->db().scalar(QStringLiteral("SELECT group_concat(词牌名 || '|' || 说明) FROM main.poemcp")).toString(),
              QStringLiteral("浣溪沙|"));
    EXPECT_TRUE(w->hasChanges) << "the entry stays to be put right";
    EXPECT_EQ(w->descriptionBox()->toPlainText(), QStringLiteral("双调四十二字"));
}

// The poems are changed on each leaving of the era box but the author only on saving, so the two
// can drift apart in between. After a save they must agree.
TEST(AuthorEntryScreen, PoemsFollowTheEraFinallySavedAfterSeveralReDatings)
{
    Screens s;
    auto w = s.open<AuthorEntryWindow>();
    ASSERT_EQ(w->nameBox()->text(), QStringLiteral("李白"));
    // The second era is the one the author already has, so his own field ends up unchanged while
    // the poems have been set to 宋 in between. A save that looked only for a changed field would
    // leave them there.
    for (const QString &era : {QStringLiteral("宋"), QStringLiteral("唐")}) {
        w->eraBox()->setEditText(era);
        w->leaveEra();
    }
    w->recordToolbar()->saveButton->click();
    EXPECT_EQ(s.field(QStringLiteral("poet"), QStringLiteral("作者编号"), s.liBai, QStringLiteral("年代")),
              QStringLiteral("唐"));
    EXPECT_EQ(s.poemField(s.jys, QStringLiteral("年代")), QStringLiteral("唐"));
    // Typed and saved without leaving the box: the poems follow as well.
    w->activateWindow();
    // The era box has the focus and click() does not take it away, so leaveEra has not run when
    // the save starts; the save itself must pick up the typed era and pass it on to the poems.
    w->eraBox()->setFocus();
    w->eraBox()->setEditText(QStringLiteral("盛唐"));
    w->recordToolbar()->saveButton->click();
    EXPECT_EQ(s.field(QStringLiteral("poet"), QStringLiteral("作者编号"), s.liBai, QStringLiteral("年代")),
              QStringLiteral("盛唐"));
    EXPECT_EQ(s.poemField(s.jys, QStringLiteral("年代")), QStringLiteral("盛唐"));
}

// ---- the list beside the record, the same on the five entry screens

// What the list tests need of a screen: two records or more in its table,
// the box that shows what the list's key column shows, and an edit of
// another box that the screen registers when the box is left (reveal shows
// the page that box is on; nameNew gives a new record what it cannot be
// saved without).
struct ArticlesCase {
    using Window = ArticlesWindow;
    // editedField has to be the column behind the box that edit fills, because storedWith looks in
    // that column for the typed text.
    static inline const QString table = QStringLiteral("poemcs"), editedField = QStringLiteral("网址");
    // The list column whose text must equal what key returns; the tests compare the two to tell
    // whether form and list stand on the same record.
    static constexpr int keyColumn = 0;
    // Runs before the window opens. The titles differ because the tests tell one record from
    // another by this text.
    static void seed(Screens &s)
    {
        store::WorkArea &a = s->area(table);
        EXPECT_TRUE(a.append({{QStringLiteral("文章题目"), QStringLiteral("平水韵部")}}));
        EXPECT_TRUE(a.append({{QStringLiteral("文章题目"), QStringLiteral("对仗")}}));
    }
    static QString key(Window &w) { return w.titleBox()->text(); }
    static QLineEdit *edited(Window &w) { return w.webBox(); }
    static void reveal(Window &) {}
    static void nameNew(Window &) {}
    static void edit(Window &w, const QString &t)
    {
        w.webBox()->setText(t);
        w.leave(ArticleBox::Web);
    }
};

// The member screen as the shared list tests see it: two members with different names, the name as
// key, and the web box as the edited one.
struct MemberCase {
    using Window = MemberEntryWindow;
    static inline const QString table = QStringLiteral("poemuser"), editedField = QStringLiteral("网址");
    static constexpr int keyColumn = 1;
    static void seed(Screens &s)
    {
        store::WorkArea &a = s->area(table);
        EXPECT_TRUE(a.append({{QStringLiteral("姓名"), QStringLiteral("张三")}}));
        EXPECT_TRUE(a.append({{QStringLiteral("姓名"), QStringLiteral("李四")}}));
    }
    static QString key(Window &w) { return w.nameBox()->text(); }
    static QLineEdit *edited(Window &w) { return w.webBox(); }
    static void reveal(Window &) {}
    static void nameNew(Window &) {}
    static void edit(Window &w, const QString &t)
    {
        w.webBox()->setText(t);
        w.leave(MemberBox::Web);
    }
};

// Nothing is seeded because the test library already has two authors. The profile is a multi-line
// box, so edited returns another widget type than in the two cases above.
struct AuthorCase {
    using Window = AuthorEntryWindow;
    static inline const QString table = QStringLiteral("poet"), editedField = QStringLiteral("简介");
    static constexpr int keyColumn = 1;
    static void seed(Screens &) {}  // 李白 and 杜甫
    static QString key(Window &w) { return w.nameBox()->text(); }
    static QPlainTextEdit *edited(Window &w) { return w.profileBox(); }
    static void reveal(Window &) {}
    static void nameNew(Window &) {}
    static void edit(Window &w, const QString &t)
    {
        w.profileBox()->setPlainText(t);
        w.leaveProfile();
    }
};

// The one case that has to name a new record: the tune screen refuses to save without a name, so
// nameNew is not empty here.
struct TuneCase {
    using Window = TuneEntryWindow;
    static inline const QString table = QStringLiteral("poemcp"), editedField = QStringLiteral("说明");
    static constexpr int keyColumn = 0;
    static void seed(Screens &s)
    {
        store::WorkArea &a = s->area(table);
        EXPECT_TRUE(a.append({{QStringLiteral("词牌名"), QStringLiteral("浣溪沙")}}));
        EXPECT_TRUE(a.append({{QStringLiteral("词牌名"), QStringLiteral("如梦令")}}));
    }
    static QString key(Window &w) { return w.nameBox()->text(); }
    static QPlainTextEdit *edited(Window &w) { return w.descriptionBox(); }
    static void reveal(Window &) {}
    // A tune is stored only with a name.
    static void nameNew(Window &w)
    {
        // leaveName follows so that the screen takes over the name, as it would when the user goes
        // on to the next box.
        w.nameBox()->setText(QStringLiteral("新调"));
        w.leaveName();
    }
    static void edit(Window &w, const QString &t)
    {
        w.descriptionBox()->setPlainText(t);
        w.leaveDescription();
    }
};

// The edited box lies on a tab page that need not be the one in front, so this case has a reveal
// that does something.
struct PoemCase {
    using Window = PoemEntryWindow;
    static inline const QString table = QStringLiteral("poem"), editedField = QStringLiteral("感想");
    static constexpr int keyColumn = browser::PoemGridModel::TitleColumn;
    static void seed(Screens &) {}  // three poems
    static QString key(Window &w) { return w.titleBox()->text(); }
    static QPlainTextEdit *edited(Window &w) { return w.impressionsBox(); }
    // The impressions box is itself the page. It is brought to the front first because a widget on
    // a hidden page cannot take the focus.
    static void reveal(Window &w) { w.pages()->setCurrentWidget(w.impressionsBox()); }
    static void nameNew(Window &) {}
    static void edit(Window &w, const QString &t)
    {
        w.impressionsBox()->setPlainText(t);
        w.leaveBox(PoemBox::Impressions);
    }
};

// Two overloads under one name, so a typed test can read the edited box without knowing whether it
// is a single-line or a multi-line widget.
QString textOf(QLineEdit *e) { return e->text(); }
QString textOf(QPlainTextEdit *e) { return e->toPlainText(); }

// The fixture is built afresh for each typed test: it seeds the case's records and opens the
// case's window, and the helpers below reach the list through it.
template <typename Case>
struct EntryListScreen : ::testing::Test {
    // Declared before w, so the window is destroyed first, while its store and context still
    // exist.
    Screens s;
    std::unique_ptr<typename Case::Window> w;
    EntryListScreen()
    {
        // Seeding must come before opening: the tests expect the screen to start on a record, with
        // its row current in the list.
        Case::seed(s);
        w = s.open<typename Case::Window>();
    }
    QTableView *list() { return w->list(); }
    QString keyAt(int row) { return list()->model()->index(row, Case::keyColumn).data().toString(); }
    // Gives -1 when no row is current, as during a new entry, and the tests check for that before
    // using it as a row.
    int currentRow() { return list()->currentIndex().row(); }
    int otherRow() { return currentRow() == 0 ? 1 : 0; }
    // Picks a row the way a user's selection does. The question about unsaved changes is answered
    // inside this call, so an answer must be queued before it.
    void pick(int row)
    {
        list()->selectionModel()->setCurrentIndex(list()->model()->index(row, Case::keyColumn),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Records of the table whose edited field holds `text` (the author's
    // profile below its heading).
    int storedWith(const QString &text)
    {
        // Table and column names cannot be bound in SQL, so they are put into the text from the
        // case's constants, while the searched text is bound. instr finds it anywhere in the
        // field, which lets a heading stand before it.
        return s->db()
            .scalar(QStringLiteral("SELECT count(*) FROM main.%1 WHERE instr(%2, ?) > 0")
                        .arg(Case::table, Case::editedField),
                    {text})
            .toInt();
    }
};

using EntryListCases = ::testing::Types<ArticlesCase, MemberCase, AuthorCase, TuneCase, PoemCase>;
// Each typed test below runs once for each case in the list. Another entry screen would join by
// adding a case with the same members.
TYPED_TEST_SUITE(EntryListScreen, EntryListCases);

// The shared settings of the list. Editing has to stay off, since a change made in a cell would go
// round the form and its save question.
TYPED_TEST(EntryListScreen, ListRowsArePickedWholeOneAtATimeAndAreReadOnly)
{
    QTableView *list = this->list();
    EXPECT_EQ(list->objectName(), QStringLiteral("grid1"));
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(list->verticalHeader()->isHidden());
    EXPECT_GE(list->model()->rowCount(), 2);
}

TYPED_TEST(EntryListScreen, ListFollowsTheRecordWhenMovingAndStartingANewOne)
{
    auto &w = *this->w;
    // Stops here when no row is current, since the comparisons below would then read from an
    // invalid index.
    ASSERT_GE(this->currentRow(), 0);
    const QString first = TypeParam::key(w);
    EXPECT_EQ(this->keyAt(this->currentRow()), first);
    w.recordToolbar()->nextButton->click();
    // Proves that the button really moved; without it, a form and a list that both stood still
    // would pass the next check.
    EXPECT_NE(TypeParam::key(w), first);
    EXPECT_EQ(this->keyAt(this->currentRow()), TypeParam::key(w));
    w.recordToolbar()->firstButton->click();
    EXPECT_EQ(TypeParam::key(w), first);
    EXPECT_EQ(this->keyAt(this->currentRow()), first);
    // A new record has no row yet.
    w.recordToolbar()->newButton->click();
    EXPECT_TRUE(w.entry().isNew());
    // The list gives up its current row, so no stored record looks selected while the boxes belong
    // to a new one.
    EXPECT_FALSE(this->list()->currentIndex().isValid());
}

TYPED_TEST(EntryListScreen, PickingARowShowsItsRecordAndAsksNothingWhenNothingChanged)
{
    auto &w = *this->w;
    const int other = this->otherRow();
    this->pick(other);
    // No answer was queued because no question may come: merely loading a record must not mark it
    // as changed.
    EXPECT_EQ(this->s.prompt.lastMessage(), nullptr);
    EXPECT_EQ(this->currentRow(), other);
    EXPECT_EQ(TypeParam::key(w), this->keyAt(other));
    EXPECT_FALSE(w.recordToolbar()->saveButton->isEnabled());
}

TYPED_TEST(EntryListScreen, PickingARowAfterAnEditOffersToSaveIt)
{
    auto &w = *this->w;
    // Both rows are fixed before the first move, since currentRow and otherRow give different
    // results afterwards.
    const int here = this->currentRow(), other = this->otherRow();
    TypeParam::edit(w, QStringLiteral("不存"));
    EXPECT_TRUE(w.hasChanges);
    this->s.prompt.queueAnswer(store::Answer::No);
    this->pick(other);
    ASSERT_NE(this->s.prompt.lastMessage(), nullptr);
    EXPECT_EQ(this->s.prompt.lastMessage()->text, QStringLiteral("你的修改尚未保存，现在保存吗？"));
    EXPECT_EQ(TypeParam::key(w), this->keyAt(other));
    EXPECT_FALSE(w.hasChanges);
    // The text must be in no record, neither the one that was left nor the one moved to.
    EXPECT_EQ(this->storedWith(QStringLiteral("不存")), 0);

    // The second round edits the record just moved to and answers Yes on the way back. The count
    // of one shows that the text went into a single record.
    TypeParam::edit(w, QStringLiteral("存下"));
    this->s.prompt.queueAnswer(store::Answer::Yes);
    this->pick(here);
    EXPECT_EQ(TypeParam::key(w), this->keyAt(here));
    EXPECT_EQ(this->currentRow(), here);
    EXPECT_EQ(this->storedWith(QStringLiteral("存下")), 1);
}

TYPED_TEST(EntryListScreen, ARefusedSaveKeepsTheEditedRecordOnScreenAndInTheList)
{
    auto &w = *this->w;
    const int here = this->currentRow();
    const QString key = TypeParam::key(w);
    // From here on updates of the case's table fail, so each Yes below leads to a refused save.
    this->s.failUpdates(TypeParam::table);
    TypeParam::edit(w, QStringLiteral("存不下"));
    // Picking another row, then the record keys and the new button: each
    // save after Yes fails and the record stays.
    this->s.prompt.queueAnswer(store::Answer::Yes);
    this->pick(this->otherRow());
    EXPECT_EQ(this->currentRow(), here);
    // A fresh Yes is queued for each button because every move asks again. The new button is
    // included since it too would clear the typed text.
    for (framework::PictureToolButton *b : {w.recordToolbar()->nextButton, w.recordToolbar()->newButton}) {
        this->s.prompt.queueAnswer(store::Answer::Yes);
        b->click();
        EXPECT_EQ(this->currentRow(), here);
    }
    EXPECT_EQ(TypeParam::key(w), key);
    // The refused save must also stop the new entry from starting, or the edited record would
    // vanish from the form.
    EXPECT_FALSE(w.entry().isNew());
    EXPECT_EQ(textOf(TypeParam::edited(w)), QStringLiteral("存不下"));
    EXPECT_TRUE(w.hasChanges);
    EXPECT_TRUE(w.recordToolbar()->saveButton->isEnabled());
    EXPECT_EQ(this->storedWith(QStringLiteral("存不下")), 0);
}

TYPED_TEST(EntryListScreen, TextTypedIntoABoxIsOfferedForSavingOnEveryMoveExitAndClose)
{
    // The record toolbar's buttons and the record keys take no focus: the
    // box typed into is never left, yet what it holds is offered and saved.
    const auto typeAndMove = [this](const char *how, const QString &typed, const std::function<void()> &move) {
        SCOPED_TRACE(how);
        auto &w = *this->w;
        w.activateWindow();
        TypeParam::reveal(w);
        auto *box = TypeParam::edited(w);
        box->setFocus();
        // Without the focus on this box the round would not show what it is meant to, namely that
        // text is offered although its box was never left.
        ASSERT_EQ(w.focusWidget(), box);
        box->clear();
        typeInto(box, typed);
        // Drops the messages of the round before, so the question found after the move must come
        // from this one.
        this->s.prompt.clear();
        this->s.prompt.queueAnswer(store::Answer::Yes);
        move();
        ASSERT_NE(this->s.prompt.lastMessage(), nullptr);
        EXPECT_EQ(this->s.prompt.lastMessage()->text, QStringLiteral("你的修改尚未保存，现在保存吗？"));
        // Each round types a different text, so one match means that this round's text was saved,
        // and in one record only.
        EXPECT_EQ(this->storedWith(typed), 1);
    };
    const auto key = [this](Qt::Key k) {
        // The box is looked up when the key is pressed and not when the move is put together, so
        // the function follows this->w if the window is replaced.
        return [this, k] { QTest::keyClick(TypeParam::edited(*this->w), k, Qt::ControlModifier); };
    };
    // Belongs to the first window only. Once the window is opened anew this pointer is dead, so
    // the last round goes through this->w.
    auto *bar = this->w->recordToolbar();
    // The order gives each move somewhere to go, even with two records: next to the second, back
    // to the first, on to the last, home to the first, then down to the second.
    typeAndMove("下一条", QStringLiteral("新加一句"), [bar] { bar->nextButton->click(); });
    typeAndMove("Ctrl+PgUp", QStringLiteral("新加二句"), key(Qt::Key_PageUp));
    typeAndMove("Ctrl+End", QStringLiteral("新加三句"), key(Qt::Key_End));
    typeAndMove("Ctrl+Home", QStringLiteral("新加四句"), key(Qt::Key_Home));
    typeAndMove("Ctrl+PgDn", QStringLiteral("新加五句"), key(Qt::Key_PageDown));
    typeAndMove("退出", QStringLiteral("新加六句"), [bar] { bar->closeButton->click(); });
    EXPECT_FALSE(this->w->isVisible());
    // The closed window is replaced by a new one on the same store, so the last round can test
    // closing the window itself and not its exit button.
    this->w = this->s.template open<typename TypeParam::Window>();
    typeAndMove("关闭框", QStringLiteral("新加七句"), [this] { this->w->close(); });
    EXPECT_FALSE(this->w->isVisible());
}

TYPED_TEST(EntryListScreen, ASavedNewRecordJoinsTheListAsItsCurrentRow)
{
    auto &w = *this->w;
    const int rows = this->list()->model()->rowCount();
    w.recordToolbar()->newButton->click();
    // Only the tune case does something here; it must come before saving, as a tune without a name
    // would be refused.
    TypeParam::nameNew(w);
    TypeParam::edit(w, QStringLiteral("新的"));
    w.recordToolbar()->saveButton->click();
    EXPECT_FALSE(w.entry().isNew());
    EXPECT_EQ(this->storedWith(QStringLiteral("新的")), 1);
    // Exactly one row more: the saved record has to join the list without the screen being opened
    // again.
    EXPECT_EQ(this->list()->model()->rowCount(), rows + 1);
    ASSERT_GE(this->currentRow(), 0);
    EXPECT_EQ(this->keyAt(this->currentRow()), TypeParam::key(w));
    // Checks the end of the text only, because the author's profile box shows its heading before
    // what was typed.
    EXPECT_TRUE(textOf(TypeParam::edited(w)).endsWith(QStringLiteral("新的")));
}

}  // namespace
