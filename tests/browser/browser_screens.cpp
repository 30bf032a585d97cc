// The browser's windows driven through their widgets: poemll, poemtjsm,
// findRecord and poemfilt.  Modal screens open through a runner that only
// shows them, so nothing waits.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "browser/browserwindow.h"
#include "browser/extractverses.h"
#include "browser/filterbuilderdialog.h"
#include "browser/poemgridmodel.h"
#include "browserfixture.h"
#include "framework/rightmenu.h"
#include "screenrunner.h"
#include "search/quicksearch.h"
#include "search/saveconditiondialog.h"
#include "search/searchdialog.h"
#include "shell/smallcommands.h"

using namespace qinvera;
using namespace qinvera::search;
using namespace qinvera::browser;

namespace {

// Drives the poem browser through its widgets and reads the outcome from those widgets, the poem
// table and the recorded prompts. open() creates the window in w, and quick(), click() and
// selectRow() work on it, so open() has to come first. Dialogs go through runner, where
// lastShown() finds them again for the test to operate. The tests count on the library holding
// 静夜思, 春晓, 月下 and 江雪 in that order, as records 1 to 4 and grid rows 0 to 3.
struct BrowserScreens : qinvera::testing::BrowserFixture {
    qinvera::testing::TestScreenRunner runner;
    std::unique_ptr<BrowserWindow> w;
    void SetUp() override
    {
        ctx.setRunner(&runner);
        addLibrary();
    }
    BrowserWindow &open(qint64 count = 1)
    {
        // The new window is built before the assignment destroys the old one, so a test that opens
        // twice calls exitBrowser() in between to have the first one finish its work.
        w = std::make_unique<BrowserWindow>(ctx, count);
        w->show();
        return *w;
    }
    // The key starts the search, not setText(): Return by default, Tab when tab is true. An empty
    // text is allowed and removes the condition.
    void quick(const QString &text, bool tab = false)
    {
        w->quickSearchBox()->setFocus();
        w->quickSearchBox()->setText(text);
        QTest::keyClick(w->quickSearchBox(), tab ? Qt::Key_Tab : Qt::Key_Return);
    }
    // Clicks a toolbar button by its caption.
    void click(const QString &caption)
    {
        // The toolbar also holds separators and widgets that are not buttons; the cast skips
        // those. The first button with the caption is clicked. If there is none the test is marked
        // as failed but runs on.
        for (QAction *a : w->toolbar()->actions())
            if (auto *b = qobject_cast<QToolButton *>(w->toolbar()->widgetForAction(a)); b && b->text() == caption) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no toolbar button " << caption.toStdString();
    }
    // Rows count from 0 while goTo() counts from 1, so selectRow(3) and goTo(4) mean the same poem
    // when no condition is set. The row changes without a mouse click, so the keyboard focus stays
    // where it was.
    void selectRow(int row) { w->grid()->setCurrentIndex(w->gridModel()->index(row, PoemGridModel::TitleColumn)); }
    // Searches from the newest screen back, because a test may open the same kind of dialog twice.
    // Returns null if no screen of type T was shown.
    template <typename T>
    T *lastShown()
    {
        for (auto it = runner.shown.rbegin(); it != runner.shown.rend(); ++it)
            if (auto *d = qobject_cast<T *>(*it))
                return d;
        return nullptr;
    }
};

}  // namespace

TEST_F(BrowserScreens, ToolbarAndRightClickMenuInTheirOrder)
{
    open();
    QStringList bar;
    for (QAction *a : w->toolbar()->actions()) {
        if (a->isSeparator())
            continue;
        // Only tool buttons have a caption; any other widget on the bar is listed by its object
        // name, so one list can fix the order of both.
        QWidget *wid = w->toolbar()->widgetForAction(a);
        if (auto *b = qobject_cast<QToolButton *>(wid))
            bar << b->text();
        else if (wid)
            bar << wid->objectName();
    }
    EXPECT_EQ(
        bar,
        QStringLiteral("打印,退出,设条件,存条件,条件列表,删条件,存书签,书签列表,删书签,自动,统计,收藏").split(','));
    // The caption of the list is a placeholder and not an entry, which is why the current text is
    // still empty.
    EXPECT_EQ(w->conditionListBox()->placeholderText(), QStringLiteral("条件列表"));
    EXPECT_EQ(w->conditionListBox()->currentText(), QString());

    framework::RightMenu menu;
    w->buildContextMenu(menu);
    QStringList items;
    for (const framework::MenuBar &b : menu.bars())
        items << (b.isSeparator() ? QStringLiteral("-") : b.prompt);
    // Only the first entry and the run from 搜索 to the end are fixed here; the entries between them
    // are not compared.
    EXPECT_EQ(items.mid(items.indexOf(QStringLiteral("搜索(&S)"))),
              QStringLiteral("搜索(&S),系统设置(&X),-,生成文本文件(&W),引出到交换数据库中(&Y),-,提取诗句").split(','));
    EXPECT_EQ(items.first(), QStringLiteral("查找下一个(&L)"));
    QStringList pages;
    for (int i = 0; i < w->pages()->count(); ++i)
        pages << w->pages()->tabText(i);
    EXPECT_EQ(pages, QStringLiteral("诗词内容,作者信息,注释,感想,出处,格律").split(','));
}

TEST_F(BrowserScreens, QuickSearchHighlightsTheTermAndRestoresOnTheNextOpening)
{
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Qinvera共有记录4条"));
    quick(QStringLiteral("明月"));
    // Built with the search module's own function, so the test does not depend on how a condition
    // is spelled.
    const QString cond = quickSearchCondition(QStringLiteral("明月"), QStringLiteral("全部"));
    EXPECT_EQ(poem().filter(), cond);
    EXPECT_EQ(w->gridModel()->rowCount(), 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("当前条件： [%1]").arg(cond));
    EXPECT_EQ(w->contentBox()->textCursor().selectedText(), QStringLiteral("明月"));

    quick(QStringLiteral("月"), true);  // Tab runs it too
    EXPECT_EQ(w->gridModel()->rowCount(), 2);
    // Rows count within the filtered set. 月 leaves 静夜思 and 月下, so row 1 is 月下 although it is the
    // third poem of the library.
    selectRow(1);
    EXPECT_EQ(w->titleBox()->text(), QStringLiteral("月下"));
    EXPECT_FALSE(w->contentBox()->textCursor().hasSelection()) << "月下 holds 月 only in its title";
    selectRow(0);
    EXPECT_EQ(w->contentBox()->textCursor().selectedText(), QStringLiteral("月"));
    // Leaves the browser on the second row, so that the next opening has a place to restore that
    // differs from the first row.
    selectRow(1);

    // Closing takes the filter off the poem table, yet the condition and the current poem are
    // remembered: the second open() brings both back.
    w->exitBrowser();
    EXPECT_FALSE(poem().hasFilter());
    open();
    EXPECT_EQ(poem().filter(), quickSearchCondition(QStringLiteral("月"), QStringLiteral("全部")));
    // A restored condition is shown with a space after the closing bracket, a fresh one without;
    // the comparison is exact.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("当前条件： [%1] ").arg(poem().filter()));
    EXPECT_EQ(w->titleBox()->text(), QStringLiteral("月下"));
    EXPECT_EQ(w->grid()->currentIndex().row(), 1);

    quick(QString());  // an empty box clears the condition
    EXPECT_FALSE(poem().hasFilter());
    EXPECT_EQ(w->gridModel()->rowCount(), 4);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Qinvera共有记录4条"));
}

TEST_F(BrowserScreens, AQuickSearchHoldingADoubleQuoteIsHighlightedAndExtracted)
{
    // The searched words stand in the first of the two lines of this poem, so the extraction at
    // the end has to count one line.
    addPoem(QStringLiteral("问答"), QStringLiteral("无名"), QStringLiteral("客问\"何处来\"，\n笑而不答。"),
            QStringLiteral("宋"), QStringLiteral("杂言"), 5);
    open();
    // Conditions put their text between double quotes, as in "鸟"$内容, so a term with a quote of its
    // own needs care both ways: it must still find the poem, and highlightTerm() must give it back
    // whole from the condition.
    quick(QStringLiteral("\"何处"));
    EXPECT_EQ(w->gridModel()->rowCount(), 1);
    EXPECT_EQ(w->contentBox()->textCursor().selectedText(), QStringLiteral("\"何处"));
    const QString term = highlightTerm(poem().filter());
    EXPECT_EQ(term, QStringLiteral("\"何处"));
    EXPECT_EQ(extractVerses(*store, poem().filter(), term, QDate(2026, 1, 1)).lines, 1);
}

TEST_F(BrowserScreens, LocateOptionMovesWithoutFilteringAndFeedsFindNext)
{
    open();
    w->locateOption()->setChecked(true);
    w->quickFieldBox()->setCurrentText(QStringLiteral("内容"));
    quick(QStringLiteral("鸟"));
    // Locating only moves the current record, so all four poems stay in the grid.
    EXPECT_EQ(w->gridModel()->rowCount(), 4);
    EXPECT_EQ(w->titleBox()->text(), QStringLiteral("春晓"));
    // In a condition "$" means that the left text occurs in the right one. The condition is stored
    // because findNext() has no argument to take it from: it goes on from 春晓, passes 月下 and stops
    // at 江雪.
    EXPECT_EQ(xt().text(QStringLiteral("当前定位条件")), QStringLiteral("\"鸟\"$内容"));
    w->findNext();
    EXPECT_EQ(w->titleBox()->text(), QStringLiteral("江雪"));
    EXPECT_EQ(w->grid()->currentIndex().row(), 3);
}

TEST_F(BrowserScreens, CountingAndDeletionMarks)
{
    // Switched off so that the browser opens without a condition; the caption below shows this as
    // empty brackets.
    xt().updateFields({{QStringLiteral("恢复浏览条件"), false}});
    open();
    w->countBox()->setChecked(true);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("符合条件： [] 的记录共有4条"));
    EXPECT_EQ(prompt.entries.last().message.text, QStringLiteral("正在处理,请稍候......"));

    // visualRect() gives coordinates of the viewport, so the click goes to the viewport and not to
    // the grid itself. Row 1 is the second poem, and marking it leaves 4 - 1 = 3 rows.
    QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {},
                      w->grid()->visualRect(w->gridModel()->index(1, PoemGridModel::MarkColumn)).center());
    EXPECT_EQ(w->gridModel()->rowCount(), 3) << "a marked poem is hidden";
    w->showDeletedBox()->setChecked(true);
    EXPECT_EQ(w->gridModel()->rowCount(), 4);
    // Once deleted poems are shown, the marked one is back in its old place at row 1.
    EXPECT_TRUE(w->gridModel()->isMarked(1));
    EXPECT_TRUE(store->settings().showDeleted());
    w->exitBrowser();
    EXPECT_TRUE(store->settings().showDeleted()) << "closing keeps the setting";
}

TEST_F(BrowserScreens, AutomaticTurningStopsAtTheEnd)
{
    // The setting is in seconds and the timer in milliseconds, so 5 becomes the interval of 5000
    // checked below.
    xt().updateFields({{QStringLiteral("翻页延时数"), 5}});
    open();
    QTest::mouseClick(w->autoButton(), Qt::LeftButton);
    ASSERT_TRUE(w->turnTimer().isActive());
    EXPECT_EQ(w->turnTimer().interval(), 5000);
    // Turning goes on every five seconds until the end of the record set.
    const qint64 poems = poem().count();
    // With 4 poems this is (4 + 2) * 5000 = 30000 ms, or six turns: three reach the last poem, the
    // fourth goes past it, and two more show that nothing changes after the end.
    qinvera::testing::advanceClock(w->turnTimer(), int(poems + 2) * 5000);
    EXPECT_TRUE(poem().eof());
    // Past the end there is no current poem, so the fields are empty.
    EXPECT_EQ(w->titleBox()->text(), QString());
    QTest::mouseClick(w->autoButton(), Qt::LeftButton);
    EXPECT_FALSE(w->turnTimer().isActive());
}

TEST_F(BrowserScreens, NumberBoxJumpsWithinTheRecordSet)
{
    open();
    // The box counts poems from 1, the grid rows from 0: number 4 is row 3.
    EXPECT_EQ(w->numberBox()->maximum(), 4);
    w->numberBox()->setValue(4);
    EXPECT_EQ(w->titleBox()->text(), QStringLiteral("江雪"));
    EXPECT_EQ(w->grid()->currentIndex().row(), 3);
}

TEST_F(BrowserScreens, MetrePageIsRebuiltOnEveryMoveWhileShown)
{
    open();
    w->pages()->setCurrentIndex(BrowserWindow::MetrePage);
    // The page is chosen just once. The later goNext() must rebuild its text without another
    // change of page.
    const QString first = w->metreBox()->toPlainText();
    EXPECT_TRUE(first.contains(QStringLiteral("床前明月光")));
    w->goNext();
    EXPECT_TRUE(w->metreBox()->toPlainText().contains(QStringLiteral("春眠不觉晓")));
}

TEST_F(BrowserScreens, PinyinLineFollowsTheCaret)
{
    // Only 床 and 前 get an entry. 明 is left out on purpose, for the message about a missing reading
    // at the end.
    EXPECT_GT(store->area(QStringLiteral("py")).append({{"hz", "床"}, {"py", "chuáng"}}), 0);
    EXPECT_GT(store->area(QStringLiteral("py")).append({{"hz", "前"}, {"py", "qián"}}), 0);
    open();
    QTextEdit *box = w->contentBox();
    box->setFocus();
    QTextCursor c = box->textCursor();
    // The line shows the character before the caret. In 床前明月光 position 2 lies after 前, Left moves
    // to 1 after 床, and two steps Right reach 3 after 明. textCursor() returns a copy, so the move
    // takes effect only with setTextCursor().
    c.setPosition(2);
    box->setTextCursor(c);
    EXPECT_EQ(w->pinyinBox()->text(), QStringLiteral("前qián "));
    QTest::keyClick(box, Qt::Key_Left);
    EXPECT_EQ(w->pinyinBox()->text(), QStringLiteral("床chuáng "));
    QTest::keyClick(box, Qt::Key_Right);
    QTest::keyClick(box, Qt::Key_Right);
    EXPECT_EQ(w->pinyinBox()->text(), QStringLiteral("明：拼音未查到!"));
}

TEST_F(BrowserScreens, SavingConditionsThroughTheDescriptionDialog)
{
    open();
    quick(QStringLiteral("月"));
    click(QStringLiteral("存条件"));
    SaveConditionDialog *d = lastShown<SaveConditionDialog>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("条件说明录入"));
    EXPECT_EQ(d->findChild<QLineEdit *>(QStringLiteral("condition"))->text(), poem().filter());
    d->descriptionBox()->setText(QStringLiteral("月亮"));
    QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(w->conditionListBox()->count(), 1);

    click(QStringLiteral("存条件"));
    d = lastShown<SaveConditionDialog>();
    d->descriptionBox()->setText(QStringLiteral("月"));
    QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);
    EXPECT_TRUE(d->isVisible()) << "a beginning of a saved description is refused";
    EXPECT_EQ(prompt.messages().last().text, QStringLiteral("此说明已存在,请另输!"));
    // Gives up the refused dialog, so the condition saved first stays the only entry, at index 0.
    d->reject();

    // Clears the condition first, so that the filter checked next can only come from the saved
    // entry.
    quick(QString());
    w->chooseCondition(0);
    EXPECT_EQ(poem().filter(), quickSearchCondition(QStringLiteral("月"), QStringLiteral("全部")));
    EXPECT_EQ(w->gridModel()->rowCount(), 2);
}

TEST_F(BrowserScreens, BookmarksThroughTheToolbar)
{
    ctx.state().signedInMember = QStringLiteral("网友");
    open();
    click(QStringLiteral("存书签"));
    // The same poem is saved a second time and the list still holds one bookmark.
    click(QStringLiteral("存书签"));
    EXPECT_EQ(w->bookmarkListBox()->count(), 1);
    // The record number is padded to five places in the list, while the message on deletion shows
    // it without padding.
    EXPECT_EQ(w->bookmarkListBox()->itemText(0), QStringLiteral("    1:静夜思"));
    EXPECT_EQ(prompt.messages().last().text, QStringLiteral("网友,\"静夜思\"已成功加入到书签"));
    // Moves away from 静夜思, so that arriving there again shows that the bookmark was followed.
    w->goLast();
    // Setting the index from code does not emit activated() as a user's choice would, so
    // chooseBookmark() is called as well.
    w->bookmarkListBox()->setCurrentIndex(0);
    w->chooseBookmark(0);
    EXPECT_EQ(w->titleBox()->text(), QStringLiteral("静夜思"));
    click(QStringLiteral("删书签"));
    EXPECT_EQ(prompt.messages().last().text, QStringLiteral("书签：【1:静夜思】已删除"));
    EXPECT_EQ(w->bookmarkListBox()->count(), 0);
}

TEST_F(BrowserScreens, SearchDialogLocatesOrSaysNothingWasFound)
{
    open();
    // Sets a condition beforehand, so that the two scopes of the dialog can be told apart: one
    // keeps it, the other removes it.
    quick(QStringLiteral("春"));
    click(QStringLiteral("设条件"));
    SearchDialog *d = lastShown<SearchDialog>();
    ASSERT_TRUE(d);
    d->fieldBox()->setCurrentText(QStringLiteral("作者"));
    d->comparisonBox()->setCurrentText(QStringLiteral("等于"));
    d->valueBox()->setText(QStringLiteral("无此人"));
    d->recordSetOption()->setChecked(true);
    // A search without a result leaves the dialog open, which lets the same dialog be used for the
    // second try.
    d->locate();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(prompt.messages().last().text, QStringLiteral("此次查询未找到任何记录。请试另一个查询。"));
    EXPECT_TRUE(poem().hasFilter()) << "the second scope keeps the condition";

    d->allRecordsOption()->setChecked(true);
    d->valueBox()->setText(QStringLiteral("柳"));  // prefix equality: 柳宗元
    d->locate();
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(poem().hasFilter()) << "the first scope clears the condition";
    EXPECT_EQ(w->titleBox()->text(), QStringLiteral("江雪")) << "the located poem stays current";
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Qinvera共有记录4条"));
    EXPECT_EQ(xt().text(QStringLiteral("当前库")), QStringLiteral("POEM"));
    // The stored condition holds the text as typed, 柳 and not 柳宗元; the match on the beginning
    // comes from how "=" compares.
    EXPECT_EQ(xt().text(QStringLiteral("当前定位条件")), QStringLiteral("Poem.作者=\"柳\""));
}

TEST_F(BrowserScreens, ConditionalQueryOpensTheBrowserOrSaysNothingMatched)
{
    FilterBuilderDialog f(ctx);
    // No browser is opened in this test. The callback records the count it is given, and -1 means
    // that it was never called.
    qint64 opened = -1;
    f.openBrowserFn = [&](qint64 n) { opened = n; };
    f.row(0).field->setCurrentText(QStringLiteral("内容"));
    f.row(0).value->setText(QStringLiteral("无此句"));
    // A query without a match must also leave the poem table unfiltered, or later screens would
    // see an empty library.
    f.confirm();
    EXPECT_EQ(prompt.messages().last().text, QStringLiteral("很遗憾！库中没有您所要的数据。"));
    EXPECT_FALSE(poem().hasFilter());
    EXPECT_EQ(opened, -1);

    // The comparison of row 0 is never set, so its default applies; the preview below shows that
    // this is "contains".
    f.row(0).value->setText(QStringLiteral("月"));
    f.addRow();
    f.row(1).join->setCurrentIndex(1);  // 或者
    f.row(1).field->setCurrentText(QStringLiteral("作者"));
    f.row(1).comparison->setCurrentText(QStringLiteral("等于"));
    f.row(1).value->setText(QStringLiteral("孟"));
    EXPECT_EQ(f.preview()->text(), QStringLiteral("\"月\"$Poem.内容.OR.Poem.作者=\"孟\""));
    // 孟 is only the beginning of an author's name, so the second row matches only with prefix
    // equality. Together with 静夜思, the one poem with 月 in 内容, this gives the count of 2.
    store->settings().setEquality(store::TextEquality::Prefix);
    f.confirm();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(poem().filter(), f.preview()->text());
    EXPECT_EQ(current(), QStringLiteral("静夜思"));
}

TEST_F(BrowserScreens, EscapeDoesNotCloseTheBrowser)
{
    open();
    // A QDialog closes on Escape by default, so this behaviour has to be held back by the browser
    // itself.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(BrowserScreens, EditableRecordsAreWrittenWhenTheFieldIsLeft)
{
    open();
    // Remembered to show that a new title and text do not cause 第一句 to be generated again.
    const QString firstLine = poem().text(QStringLiteral("第一句"));
    EXPECT_TRUE(w->titleBox()->isReadOnly());
    w->activateWindow();
    // Fields are written when they lose the focus, and focus changes are only delivered properly
    // in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->editableBox()->setChecked(true);
    EXPECT_FALSE(w->titleBox()->isReadOnly());
    w->titleBox()->setFocus();
    w->titleBox()->selectAll();
    QTest::keyClicks(w->titleBox(), "Jing Ye Si");
    QTest::keyClick(w->titleBox(), Qt::Key_Tab);  // leaves the field
    w->contentBox()->setFocus();
    w->contentBox()->setPlainText(QStringLiteral("新的内容"));
    // setPlainText() leaves the document marked as unmodified, so the flag is set by hand to make
    // the new text count as typed.
    w->contentBox()->document()->setModified(true);
    w->quickSearchBox()->setFocus();  // leaving the text box writes it
    QApplication::processEvents();

    // Goes back to the record in the table, so that the values come from there and not from the
    // widgets.
    EXPECT_TRUE(poem().goTo(1));
    EXPECT_EQ(poem().text(QStringLiteral("题目")), QStringLiteral("Jing Ye Si"));
    EXPECT_EQ(poem().text(QStringLiteral("内容")), QStringLiteral("新的内容"));
    EXPECT_EQ(poem().text(QStringLiteral("第一句")), firstLine) << "no other field changes";
    EXPECT_EQ(w->gridModel()->index(0, PoemGridModel::TitleColumn).data().toString(), QStringLiteral("Jing Ye Si"));

    w->editableBox()->setChecked(false);
    EXPECT_TRUE(w->contentBox()->isReadOnly());
}

TEST_F(BrowserScreens, TypedTextIsWrittenBeforeEveryMoveAndARefusedWriteKeepsThePoemOnScreen)
{
    open();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->editableBox()->setChecked(true);
    // Types at the end of the text, so that the stored content can be checked with endsWith().
    const auto typeIntoContent = [&](const char *text) {
        w->contentBox()->setFocus();
        w->contentBox()->moveCursor(QTextCursor::End);
        QTest::keyClicks(w->contentBox(), text);
    };
    // Moves the current record of the poem table without telling the window. A test that goes on
    // using the window afterwards has to set the record again.
    const auto storedContent = [&](int recno) {
        EXPECT_TRUE(poem().goTo(recno));
        return poem().text(QStringLiteral("内容"));
    };

    // The keys and the grid move without the text box losing the focus:
    // what was typed is written to the poem it was typed into.
    typeIntoContent("+key");
    QTest::keyClick(w->contentBox(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(w->titleBox()->text(), QStringLiteral("春晓"));
    typeIntoContent("+row");
    // The grid moves while the text box keeps the focus, so the write cannot depend on the box
    // being left.
    selectRow(3);
    EXPECT_EQ(w->titleBox()->text(), QStringLiteral("江雪"));
    EXPECT_TRUE(storedContent(1).endsWith(QStringLiteral("+key")));
    EXPECT_TRUE(storedContent(2).endsWith(QStringLiteral("+row")));

    // A refused write: neither the row nor the keys move on, the typed text
    // stays in the box, and it is written once writing works again.
    ASSERT_TRUE(poem().goTo(4));
    // The checks above left the table on another record than the window; goTo() and this call
    // bring both to 江雪, the poem whose write will be refused.
    w->refreshView();
    // A temporary trigger exists only in this connection and is not stored in the library file.
    // RAISE(ABORT) undoes each UPDATE of poem and returns the given text as the error, which the
    // browser is expected to show.
    ASSERT_TRUE(store->db().exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON main.poem BEGIN SELECT "
                                                "RAISE(ABORT, '数据库正被另一个程序占用'); END;")));
    typeIntoContent("+kept");
    selectRow(0);
    ASSERT_NE(prompt.lastMessage(), nullptr);
    EXPECT_TRUE(prompt.lastMessage()->text.contains(QStringLiteral("数据库正被另一个程序占用")));
    QApplication::processEvents();
    // A click on another row leaves the box first: its write is refused
    // once, said once, and the click moves nowhere.
    const int warnings = int(prompt.messages().size());
    const QModelIndex first = w->gridModel()->index(0, PoemGridModel::TitleColumn);
    QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, w->grid()->visualRect(first).center());
    EXPECT_EQ(prompt.messages().size(), warnings + 1);
    QApplication::processEvents();
    // Tries the key as well while writing is still refused. After the row change, the click, this
    // key and the close box, the window must still show 江雪 with the typed text.
    QTest::keyClick(w->contentBox(), Qt::Key_Home, Qt::ControlModifier);
    w->close();
    EXPECT_TRUE(w->isVisible()) << "the close box waits for the text too";
    EXPECT_EQ(w->titleBox()->text(), QStringLiteral("江雪"));
    EXPECT_EQ(w->grid()->currentIndex().row(), 3);
    EXPECT_TRUE(w->contentBox()->toPlainText().endsWith(QStringLiteral("+kept")));
    EXPECT_FALSE(storedContent(4).endsWith(QStringLiteral("+kept")));
    ASSERT_TRUE(poem().goTo(4));

    ASSERT_TRUE(store->db().exec(QStringLiteral("DROP TRIGGER temp.refuse")));
    QApplication::processEvents();
    // The same key that was refused before now writes the kept text first and then moves to the
    // first poem.
    QTest::keyClick(w->contentBox(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(w->titleBox()->text(), QStringLiteral("静夜思"));
    EXPECT_TRUE(storedContent(4).endsWith(QStringLiteral("+kept")));
}

TEST_F(BrowserScreens, AValueTypedIntoAListBoxIsKeptWhenTheBoxIsLeft)
{
    open();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->editableBox()->setChecked(true);
    QLineEdit *era = w->eraBox()->lineEdit();
    w->eraBox()->setFocus();
    era->selectAll();
    QTest::keyClicks(era, "Yuan");  // a value of no list entry
    QTest::keyClick(era, Qt::Key_Tab);
    QApplication::processEvents();
    // Makes sure that Tab really left the box, since leaving it is what causes the write.
    EXPECT_FALSE(w->eraBox()->hasFocus());
    ASSERT_TRUE(poem().goTo(1));
    EXPECT_EQ(poem().text(QStringLiteral("年代")), QStringLiteral("Yuan"));

    // Read only: typing is refused and nothing is written.
    w->editableBox()->setChecked(false);
    // With editing off the same steps must change nothing, so the field still holds Yuan from the
    // first half.
    w->eraBox()->setFocus();
    era->selectAll();
    QTest::keyClicks(era, "Ming");
    QTest::keyClick(era, Qt::Key_Tab);
    ASSERT_TRUE(poem().goTo(1));
    EXPECT_EQ(poem().text(QStringLiteral("年代")), QStringLiteral("Yuan"));
}

TEST_F(BrowserScreens, RightClickCopyPasteAndSelectAllReachAnEditableListBox)
{
    open();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->editableBox()->setChecked(true);
    QLineEdit *era = w->eraBox()->lineEdit();
    w->eraBox()->setFocus();
    ASSERT_EQ(w->focusWidget(), w->eraBox()) << "the combo box, not its line edit, has the focus";
    era->setText(QStringLiteral("盛唐"));
    // Removes any selection, so that the selected text below can only come from the select-all
    // command.
    era->deselect();

    w->runContextAction(framework::rightaction::kSelectAll);
    EXPECT_EQ(era->selectedText(), QStringLiteral("盛唐"));
    // Emptied first, so that 盛唐 on the clipboard can only have been put there by the copy command.
    QApplication::clipboard()->clear();
    w->runContextAction(framework::rightaction::kCopy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("盛唐"));
    QApplication::clipboard()->setText(QStringLiteral("晚唐"));
    // All of 盛唐 is still selected, so the paste replaces it; without the selection the box would
    // hold both words.
    w->runContextAction(framework::rightaction::kPaste);  // over the selection
    EXPECT_EQ(w->eraBox()->currentText(), QStringLiteral("晚唐"));
}

TEST_F(BrowserScreens, FontAndColourCommandsReachTheOpenBrowser)
{
    open();
    // The font is given as name, size and a third part, separated by commas; the last is empty
    // here. The result is the number of screens reached, so the browser must already be open.
    EXPECT_GT(shell::applyFontToOpenScreens(QStringLiteral("黑体,18,")), 0);
    for (QWidget *box : std::initializer_list<QWidget *>{w->titleBox(), w->eraBox(), w->contentBox()}) {
        EXPECT_EQ(box->font().pointSizeF(), 18) << box->objectName().toStdString();
        // 黑体 is not used under its own name: the boxes get the font family that stands in for it.
        EXPECT_EQ(box->font().families().value(0), QStringLiteral("Noto Sans CJK SC"));
    }
    // The colour is a number with red in its lowest byte, so 255 is pure red, QColor(255, 0, 0).
    EXPECT_GT(shell::applyColourToOpenScreens(255), 0);
    EXPECT_EQ(w->contentBox()->palette().color(QPalette::Text), QColor(255, 0, 0));
}

TEST_F(BrowserScreens, BrowserKeysMoveBetweenPoemsFromTheTextBox)
{
    open();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // The order of the cases is a path through the library: from record 1 to 2, to the last, back
    // to 3, and to 1 again. It ends where it began, so the second round with editing on can use
    // the same list.
    struct Case {
        Qt::Key key;
        QString title;
    } cases[] = {{Qt::Key_PageDown, "春晓"}, {Qt::Key_End, "江雪"}, {Qt::Key_PageUp, "月下"}, {Qt::Key_Home, "静夜思"}};
    for (bool editable : {false, true}) {  // an editable text box wants Ctrl+Home for its caret
        w->editableBox()->setChecked(editable);
        w->contentBox()->setFocus();
        for (const Case &c : cases) {
            QTest::keyClick(w->contentBox(), c.key, Qt::ControlModifier);
            EXPECT_EQ(w->titleBox()->text(), c.title) << c.key << " editable " << editable;
        }
    }
}

TEST_F(BrowserScreens, MetrePageOffersTheDetailedAnalysisWithTheBrokenPlacesMarked)
{
    // The tones of 静夜思 (疑是地上霜 breaks at 上, 举头望明月 at 头, as the exact check says).
    store::WorkArea &yl = store->area(QStringLiteral("poemyl"));
    // Adds one row for each character of chars, all with the same tone and rhyme group. It returns
    // nothing because ASSERT_GT leaves the function with a plain return.
    const auto rhyme = [&](const char *chars, const char *tone, const char *group) {
        for (const QChar c : QString::fromUtf8(chars))
            ASSERT_GT(yl.append({{QStringLiteral("字名"), QString(c)},
                                 {QStringLiteral("诗韵平仄"), QString::fromUtf8(tone)},
                                 {QStringLiteral("诗韵描述"), QString::fromUtf8(group)}}),
                      0);
    };
    rhyme("床前明疑头低", "平", "上平声一东");
    rhyme("光霜乡", "平", "下平声七阳");
    rhyme("月是地上举故", "仄", "入声六月");
    rhyme("望思", "重", "");
    store->touchRhymeTable();
    open();
    w->pages()->setCurrentIndex(BrowserWindow::MetrePage);
    // The analysis appears only after the box for details is ticked, even when the metre page is
    // already in front.
    EXPECT_FALSE(w->analysisBox()->isVisibleTo(w.get()));
    w->detailedBox()->setChecked(true);
    ASSERT_TRUE(w->analysisBox()->isVisibleTo(w.get()));
    const QString shown = w->analysisBox()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("结论：不合律"))) << shown.toStdString();
    // The places are counted from 1: the fourth character of 疑是地上霜 is 上, and the second of 举头望明月
    // is 头.
    EXPECT_TRUE(shown.contains(QStringLiteral("【平仄】第2句第4字")));
    EXPECT_TRUE(shown.contains(QStringLiteral("【平仄】第3句第2字")));
    // 上 is marked in the poem's text at the top of the analysis.
    const int at = int(shown.indexOf(QStringLiteral("地上霜"))) + 1;
    QTextCursor c(w->analysisBox()->document());
    c.setPosition(at + 1);  // the format of the character before the cursor: 上
    EXPECT_TRUE(c.charFormat().background().style() != Qt::NoBrush);
    c.setPosition(at);  // 地 is not marked
    EXPECT_EQ(c.charFormat().background().style(), Qt::NoBrush);

    // The next poem is analysed as the page follows it.
    w->goNext();
    // Neither the page nor the box for details is touched again; moving to the next poem alone has
    // to renew the analysis.
    EXPECT_TRUE(w->analysisBox()->toPlainText().contains(QStringLiteral("春眠不觉晓")));
}
