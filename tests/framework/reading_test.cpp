// The reading window's in-text search and record keys, and the two-list
// chooser's moves.
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include "formfixture.h"
#include "framework/intextsearch.h"
#include "framework/readingwindow.h"
#include "framework/textsearch.h"
#include "framework/twolistchooser.h"

using namespace qinvera;
using namespace qinvera::testing;

namespace {

class ReadingWindowTest : public ::testing::Test, public FormFixture {
protected:
    void SetUp() override
    {
        store::WorkArea &a = store->area(QStringLiteral("poemcs"));
        EXPECT_GT(a.append({{QStringLiteral("文章题目"), QStringLiteral("静夜思")},
                            {QStringLiteral("内容"), QStringLiteral("举头望明月\n低头思故乡，明月Moon")}}),
                  0);
        EXPECT_GT(a.append({{QStringLiteral("文章题目"), QStringLiteral("春晓")},
                            {QStringLiteral("内容"), QStringLiteral("春眠不觉晓")}}),
                  0);
        a.goFirst();
    }
    QString selection(framework::ReadingWindow &w) { return w.textBox->textCursor().selectedText(); }
    int selStart(framework::ReadingWindow &w) { return w.textBox->textCursor().selectionStart(); }
    store::Message wrapQuestion()
    {
        store::Message m;
        m.title = QStringLiteral("無此字串");
        m.text = QStringLiteral("無此字串,是否由本文起始搜尋?");
        m.icon = store::Icon::Information;
        m.buttons = store::Buttons::YesNo;
        m.defaultButton = store::Answer::Yes;
        return m;
    }
};

TEST_F(ReadingWindowTest, SearchFindsEachOccurrenceThenOffersToWrap)
{
    framework::ReadingWindow w(ctx);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("静夜思"));
    w.searchBox->setText(QStringLiteral(" 明月 "));
    w.searchButton->click();
    EXPECT_EQ(selection(w), QStringLiteral("明月"));
    EXPECT_EQ(selStart(w), 3);
    w.searchButton->click();
    EXPECT_EQ(selStart(w), 12);
    EXPECT_TRUE(prompt.entries.isEmpty());

    prompt.queueAnswer(store::Answer::Yes);
    w.searchButton->click();
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages().first(), wrapQuestion());
    EXPECT_EQ(selStart(w), 3) << "Yes starts again at the beginning";

    // Coming back to the window (after the question) keeps the selection.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&w, &activate);
    EXPECT_EQ(selStart(w), 3);

    // No leaves the selection where it was.
    w.searchButton->click();
    prompt.queueAnswer(store::Answer::No);
    w.searchButton->click();
    EXPECT_EQ(prompt.messages().size(), 2);
    EXPECT_EQ(selStart(w), 12);
}

TEST_F(ReadingWindowTest, SearchIgnoresLatinCaseAndAsksAgainWhileTheTextLacksTheTarget)
{
    framework::ReadingWindow w(ctx);
    w.show();
    w.searchBox->setText(QStringLiteral("mOON"));
    w.searchButton->click();
    EXPECT_EQ(selection(w), QStringLiteral("Moon"));

    prompt.clear();
    w.searchBox->setText(QStringLiteral("秋风"));
    prompt.queueAnswer(store::Answer::Yes);
    prompt.queueAnswer(store::Answer::Yes);
    prompt.queueAnswer(store::Answer::No);
    w.searchButton->click();
    EXPECT_EQ(prompt.messages().size(), 3);
}

TEST_F(ReadingWindowTest, AnEmptyTargetIsATransientNoticeAndFocusesTheBox)
{
    framework::ReadingWindow w(ctx);
    w.show();
    w.textBox->setFocus();
    w.searchBox->setText(QStringLiteral("   "));
    w.searchButton->click();
    ASSERT_EQ(prompt.entries.size(), 1);
    EXPECT_EQ(prompt.entries.first().kind, store::ScriptedPrompt::Kind::Transient);
    EXPECT_EQ(prompt.entries.first().message.text, QStringLiteral("您尚未輸入目的字串"));
    EXPECT_EQ(w.focusWidget(), w.searchBox);
}

TEST_F(ReadingWindowTest, RecordKeysAndButtonsMoveAndRefreshTheText)
{
    framework::ReadingWindow w(ctx);
    w.show();
    QTest::keyClick(w.textBox, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(w.textBox->toPlainText(), QStringLiteral("春眠不觉晓"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("春晓"));
    QTest::keyClick(w.textBox, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("静夜思"));
    w.lastButton->click();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("春晓"));
    w.priorButton->click();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("静夜思"));
}

TEST(ReadingWindowSettings, FontAndColourNumbers)
{
    const QFont f = framework::ReadingWindow::fontOf(QStringLiteral("楷体,16,B"), QFont());
    EXPECT_EQ(f.families().value(0), QStringLiteral("楷体"));
    EXPECT_EQ(f.pointSize(), 16);
    EXPECT_FALSE(f.bold()) << "the style is not applied";
    EXPECT_EQ(framework::ReadingWindow::colourOf(255), QColor(255, 0, 0));
    EXPECT_EQ(framework::ReadingWindow::colourOf(0xFF0000), QColor(0, 0, 255));
}

TEST(TextSearch, StartsOneFurtherWhenTheSelectionIsTheTarget)
{
    EXPECT_EQ(framework::searchStart(4, QStringLiteral("月"), QStringLiteral("月")), 5);
    EXPECT_EQ(framework::searchStart(4, QStringLiteral("明"), QStringLiteral("月")), 4);
    EXPECT_EQ(framework::findInText(QStringLiteral("月月"), QStringLiteral("月"), 1), 1);
    EXPECT_EQ(framework::findInText(QStringLiteral("ABCé"), QStringLiteral("cÉ"), 0), -1)
        << "only Latin letters A-Z ignore case";
    EXPECT_EQ(framework::findInText(QStringLiteral("ABC"), QStringLiteral("bc"), 0), 1);
}

// ---- TwoListChooser

void selectRows(QListWidget *l, std::initializer_list<int> rows)
{
    l->clearSelection();
    for (int r : rows)
        l->item(r)->setSelected(true);
}

TEST(TwoListChooser, ButtonsMoveSelectedOrAllItemsInListOrder)
{
    framework::TwoListChooser m;
    m.setChoices({"作者", "题目", "年代", "体裁"});
    selectRows(m.sourceList, {3, 1});
    m.addButton->click();
    EXPECT_EQ(m.selected(), (QStringList{"题目", "体裁"}));
    EXPECT_EQ(m.choices(), (QStringList{"作者", "年代"}));
    m.addAllButton->click();
    EXPECT_EQ(m.selected(), (QStringList{"题目", "体裁", "作者", "年代"}));
    EXPECT_TRUE(m.choices().isEmpty());
    selectRows(m.selectedList, {0});
    m.removeButton->click();
    EXPECT_EQ(m.choices(), (QStringList{"题目"}));
    m.removeAllButton->click();
    EXPECT_TRUE(m.selected().isEmpty());
    EXPECT_EQ(m.choices(), (QStringList{"题目", "体裁", "作者", "年代"}));
}

TEST(TwoListChooser, DoubleClickingTheLastChoiceEmptiesTheSourceAndPutsItLast)
{
    framework::TwoListChooser m;
    m.setChoices({"年代"});
    m.setSelection({"作者"});
    m.resize(300, 200);
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    m.sourceList->doItemsLayout();
    const QRect r = m.sourceList->visualItemRect(m.sourceList->item(0));
    // A user's double-click: the first click, then the second.
    QTest::mouseClick(m.sourceList->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(m.sourceList->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(m.sourceList->count(), 0);
    EXPECT_EQ(m.selected(), (QStringList{"作者", "年代"}));
}

TEST(TwoListChooser, DropsMoveBetweenListsReorderTheSelectionAndNothingElse)
{
    framework::TwoListChooser m;
    m.setChoices({"甲", "乙"});
    m.setSelection({"子", "丑", "寅"});
    selectRows(m.sourceList, {1});
    m.dropped(m.sourceList, m.selectedList, 0);  // onto the selection: addButton
    EXPECT_EQ(m.selected(), (QStringList{"子", "丑", "寅", "乙"}));

    selectRows(m.sourceList, {0});
    m.dropped(m.sourceList, m.sourceList, -1);  // back onto its own list: nothing
    EXPECT_EQ(m.choices(), (QStringList{"甲"}));

    selectRows(m.selectedList, {2});
    m.dropped(m.selectedList, m.selectedList, 0);  // reorder: 寅 first
    EXPECT_EQ(m.selected(), (QStringList{"寅", "子", "丑", "乙"}));

    selectRows(m.selectedList, {0, 1});
    m.dropped(m.selectedList, m.sourceList, -1);  // onto the choices: removeButton
    EXPECT_EQ(m.choices(), (QStringList{"甲", "寅", "子"}));
}

TEST(TwoListChooser, QuestionMarkSelectsAll)
{
    framework::TwoListChooser m;
    m.setChoices({"甲", "乙", "丙"});
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Question, Qt::ShiftModifier, QStringLiteral("?"));
    QCoreApplication::sendEvent(m.sourceList, &press);
    EXPECT_EQ(m.sourceList->selectedItems().size(), 3);
}

}  // namespace
