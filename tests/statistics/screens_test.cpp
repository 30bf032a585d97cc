// The statistics screens driven as a user drives them: the frequency run
// and its result screen, the saved results, the count statistics.
#include <QAbstractItemModel>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QValueAxis>
#include <gtest/gtest.h>
#include <memory>

#include "browser/browserwindow.h"
#include "fixture.h"
#include "framework/twolistchooser.h"
#include "statistics/barchart.h"
#include "statistics/countresultwindow.h"
#include "statistics/countsetupwindow.h"
#include "statistics/frequencyrun.h"
#include "statistics/frequencywindow.h"
#include "statistics/savedresultswindow.h"

using namespace qinvera;
using namespace qinvera::statistics;

namespace {

// The runner is swapped for one that returns at once, so an opener such as runCharacterFrequency
// comes back while its screen is still up and the test drives that screen afterwards. Questions go
// to prompt, where answers are queued beforehand and the messages are read back.
struct StatisticsScreens : qinvera::testing::StatisticsFixture {
    store::ScriptedPrompt prompt;
    qinvera::testing::TestScreenRunner runner;
    shell::Context ctx{*store, prompt};
    void SetUp() override { ctx.setRunner(&runner); }
    // Runs before the fixture's members are destroyed, so the screens go while ctx, prompt and the
    // store still exist. A screen that was already deleted gives a null pointer here, and deleting
    // null does nothing.
    void TearDown() override
    {
        for (auto &s : runner.shown)
            delete s.data();
    }

    // Reads the bar heights from left to right. A chart without series gives an empty list, so a
    // comparison fails plainly instead of crashing on first().
    static QList<double> bars(QChartView *v)
    {
        QList<double> out;
        const auto series = v->chart()->series();
        if (series.isEmpty())
            return out;
        // The cast is unchecked: use this helper on charts whose first series is a bar series with
        // at least one set.
        auto *bar = static_cast<QBarSeries *>(series.first());
        QBarSet *set = bar->barSets().first();
        for (int i = 0; i < set->count(); ++i)
            out << set->at(i);
        return out;
    }
    // Reads the display text, so numbers are compared as the grid formats them, such as 37.5000.
    static QString cell(QAbstractItemModel *m, int r, int c) { return m->index(r, c).data().toString(); }
};

}  // namespace

TEST_F(StatisticsScreens, FrequencyRunShowsTheResultWithItsChart)
{
    // Worked count: the first poem gives 明 2, 月 2, 光 1, the second 江 1, 月 1, the third 山 1. That
    // makes 8 characters, 5 of them different, with the punctuation left out.
    addPoem(QStringLiteral("李白"), QStringLiteral("明月光，明月。"));
    addPoem(QStringLiteral("杜甫"), QStringLiteral("江月"));
    // The last poem added is the current record when the run starts. Counting goes through all the
    // poems, so the run must put the position back itself.
    const qint64 current = addPoem(QStringLiteral("王维"), QStringLiteral("山"));
    runCharacterFrequency(ctx, nullptr);
    auto *w = runner.last<FrequencyResultWindow>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("记录条数：3"));
    EXPECT_EQ(w->distinctBox()->text(), QStringLiteral("5"));
    EXPECT_EQ(w->totalBox()->text(), QStringLiteral("8"));
    QAbstractItemModel *m = w->grid()->model();
    ASSERT_EQ(m->rowCount(), 5);
    EXPECT_EQ(cell(m, 0, 0), QStringLiteral("月"));
    EXPECT_EQ(cell(m, 0, 1), QStringLiteral("3"));
    // 月 has 3 of the 8 characters, 3 / 8 = 37.5 percent.
    EXPECT_EQ(cell(m, 0, 2), QStringLiteral("37.5000"));
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("比率"));
    // The chart follows the grid: 月 3, 明 2, then the ones.
    EXPECT_EQ(bars(w->chart()), (QList<double>{3, 2, 1, 1, 1}));
    EXPECT_EQ(poem().recno(), current);     // back on the poem of before
    EXPECT_TRUE(prompt.entries.isEmpty());  // no question for 3 poems
    // The chart picture sits inside the page as a data URI, so the page needs no image file beside
    // it.
    EXPECT_TRUE(w->pageHtml().contains(QStringLiteral("data:image/png;base64,")));
}

TEST_F(StatisticsScreens, RunFromTheBrowserAndItsFirstClosing)
{
    addPoem(QStringLiteral("李白"), QStringLiteral("明月光"));
    addPoem(QStringLiteral("杜甫"), QStringLiteral("江月"));
    browser::openBrowser(ctx, 2);
    QPointer<browser::BrowserWindow> browser = runner.last<browser::BrowserWindow>();
    ASSERT_NE(browser, nullptr);
    runCharacterFrequency(ctx, browser);
    auto *w = runner.last<FrequencyResultWindow>();
    ASSERT_NE(w, nullptr);
    // No filter is set here, so the result is named as covering all records; 明月光 and 江月 give 3 + 2
    // = 5 characters.
    EXPECT_EQ(w->result().description, QStringLiteral("全部记录"));
    EXPECT_EQ(w->result().total, 5);
    // The test runner returns at once: the browser is back, not closed.
    ASSERT_TRUE(browser);
    EXPECT_TRUE(browser->isVisible());
    // Rows are ordered by count: 月 occurs twice, the other three characters once each, so row 0 is
    // certain.
    w->grid()->setCurrentIndex(w->grid()->model()->index(0, 0));  // 月
    w->showPoems();
    EXPECT_TRUE(!browser || !browser->isVisible());  // the first use closes the browser of the run
    EXPECT_EQ(poem().filter(), QStringLiteral("\"月\"$Poem.内容"));
    EXPECT_EQ(poem().count(), 2);
    // The poems of the character open in a new browser, not in the one the run came from.
    auto *second = runner.last<browser::BrowserWindow>();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, browser.data());
}

// The program waits for the result screen in an event loop of its own, in
// which the browser closed by 相应诗词一览 is deleted while the run is still
// waiting: nothing of the run may be left inside that browser.
TEST_F(StatisticsScreens, TheBrowserClosedWhileTheResultScreenIsWaitedForGoesCleanly)
{
    addPoem(QStringLiteral("李白"), QStringLiteral("明月光"));
    addPoem(QStringLiteral("杜甫"), QStringLiteral("江月"));
    browser::openBrowser(ctx, 2);
    QPointer<browser::BrowserWindow> browser = runner.last<browser::BrowserWindow>();
    ASSERT_NE(browser, nullptr);
    // With this attribute close() also schedules the deletion of the browser. Without it the
    // window would just be hidden and the isNull check below could not hold.
    browser->setAttribute(Qt::WA_DeleteOnClose);
    // Plays the user at the result screen. It runs inside runCharacterFrequency, so the browser is
    // closed and deleted while the run is still on the call stack.
    runner.handlers << [this](QDialog *screen) {
        auto *w = dynamic_cast<FrequencyResultWindow *>(screen);
        // EXPECT with a return by hand, because ASSERT returns void and cannot be used in a lambda
        // that returns int.
        EXPECT_NE(w, nullptr);
        if (!w)
            return int(QDialog::Rejected);
        w->grid()->setCurrentIndex(w->grid()->model()->index(0, 0));  // 月
        w->showPoems();
        // What the waiting event loop does next: deletes the closed browser.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return int(QDialog::Rejected);
    };
    runCharacterFrequency(ctx, browser);
    // The QPointer turns null when the browser is destroyed, which proves the deletion happened
    // during the run and not later in TearDown.
    EXPECT_TRUE(browser.isNull());
    EXPECT_EQ(poem().filter(), QStringLiteral("\"月\"$Poem.内容"));
}

TEST_F(StatisticsScreens, AFilteredRunIsNamedByItsConditionUnlessASavedOneWasChosen)
{
    addPoem(QStringLiteral("李白"), QStringLiteral("明月光"));
    addPoem(QStringLiteral("杜甫"), QStringLiteral("江水"));
    browser::openBrowser(ctx, 1);
    auto *browser = runner.last<browser::BrowserWindow>();
    ASSERT_NE(browser, nullptr);
    // Set after the browser opened, so this is the condition the run finds. It keeps 明月光 and drops
    // 江水, hence one poem in the result.
    ASSERT_TRUE(poem().setFilter(QStringLiteral("\"月\"$内容")));
    runCharacterFrequency(ctx, browser);
    auto *w = runner.last<FrequencyResultWindow>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->result().poems, 1);
    EXPECT_EQ(w->result().description, QStringLiteral("条件：\"月\"$内容"));
    // The condition contains double quotes, which have to be escaped in the HTML heading.
    EXPECT_TRUE(w->pageHtml().contains(QStringLiteral("用字频率统计：条件：&quot;月&quot;$内容")));
}

TEST_F(StatisticsScreens, ManyPoemsAskFirst)
{
    // One transaction around all the appends saves a commit for each poem; it must be committed
    // before the run counts them.
    store::Transaction tx(store->db());
    for (int i = 0; i < 1001; ++i)
        ASSERT_GT(poem().append({{QStringLiteral("内容"), QStringLiteral("甲")}}), 0);
    ASSERT_TRUE(tx.commit());
    // The answer has to be queued before the run, which asks before it returns.
    prompt.queueAnswer(store::Answer::No);
    runCharacterFrequency(ctx, nullptr);
    ASSERT_EQ(prompt.entries.size(), 1);
    EXPECT_EQ(prompt.entries[0].message.text,
              QStringLiteral("共有1001条符合条件的记录,处理时间较长,真的要统计吗?(Y/N)"));
    EXPECT_EQ(prompt.entries[0].message.icon, store::Icon::Question);
    // After No the run stops before any result screen is opened.
    EXPECT_EQ(runner.last<FrequencyResultWindow>(), nullptr);
}

TEST_F(StatisticsScreens, SaveAndBrowseTheSavedResults)
{
    addPoem(QStringLiteral("李白"), QStringLiteral("明月光，明月。"));
    runCharacterFrequency(ctx, nullptr);
    auto *w = runner.last<FrequencyResultWindow>();
    ASSERT_NE(w, nullptr);
    // saveResult stores the result first and then asks whether to close, so each call needs one
    // queued answer.
    prompt.queueAnswer(store::Answer::No);
    w->saveResult();
    ASSERT_FALSE(prompt.entries.isEmpty());
    EXPECT_EQ(prompt.entries.last().message.text, QStringLiteral("统计结果保存完毕，关闭此窗口吗？"));
    EXPECT_TRUE(w->isVisible());  // No keeps it open
    prompt.queueAnswer(store::Answer::Yes);
    w->saveResult();
    EXPECT_FALSE(w->isVisible());
    // Saved twice but stored once: saving the same result again adds no second record.
    EXPECT_EQ(store->area(QStringLiteral("tjjg")).count(), 1);

    SavedResultsWindow saved(ctx);
    saved.show();
    QAbstractItemModel *m = saved.grid()->model();
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(cell(m, 0, 0), QStringLiteral("全部记录"));
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("不同字数"));
    EXPECT_EQ(cell(m, 0, 3), QStringLiteral("3"));
    // Every column, the last one too, shows its whole header inside the list.
    QApplication::processEvents();
    // A column passes when its left edge plus the width its header asks for stays within the
    // visible width of the list.
    for (int c = 0; c < 4; ++c)
        EXPECT_LE(saved.grid()->columnViewportPosition(c) + saved.grid()->horizontalHeader()->sectionSizeHint(c),
                  saved.grid()->viewport()->width())
            << c;
    // 明 and 月 each have 2 of 5 characters, 40 percent. The details appear without a row being
    // chosen by the test, with two decimals where the result grid has four.
    EXPECT_TRUE(
        saved.detailBox()->toPlainText().contains(QStringLiteral("   1 明     2   40.00|   2 月     2   40.00")));
    saved.searchBox()->setText(QStringLiteral("光"));
    saved.searchDetail();
    // A hit is shown by selecting it in the text box, so the selection tells whether the search
    // worked.
    EXPECT_EQ(saved.detailBox()->textCursor().selectedText(), QStringLiteral("光"));
}

TEST_F(StatisticsScreens, PoemsOfACharacterWithinTheRememberedCondition)
{
    addPoem(QStringLiteral("李白"), QStringLiteral("明月光"));
    addPoem(QStringLiteral("李白"), QStringLiteral("山中"));
    addPoem(QStringLiteral("杜甫"), QStringLiteral("江月"));
    // Keeps the two poems of 李白. This condition is in force when the result window is made, and
    // the window has to remember it.
    ASSERT_TRUE(poem().setFilter(QStringLiteral("作者=\"李白\"")));
    int closed = 0;
    FrequencyResult r = countRecordSet(poem(), poem().count());
    // The callback is what the window calls at its first use of showPoems; counting the calls
    // shows that later uses leave it alone.
    auto *w = new FrequencyResultWindow(ctx, r, [&] { ++closed; });
    runner.run(w);
    // Each of the five characters in 明月光 and 山中 occurs once, so the counts do not fix the row of 月
    // and it is looked up. Rows of the result and of the grid share their index.
    const int moon = [&] {
        for (int i = 0; i < r.rows.size(); ++i)
            if (r.rows[i].character == QStringLiteral("月"))
                return i;
        return -1;
    }();
    ASSERT_GE(moon, 0);
    w->grid()->setCurrentIndex(w->grid()->model()->index(moon, 0));
    w->showPoems();
    EXPECT_EQ(closed, 1);
    auto *browser = runner.last<browser::BrowserWindow>();
    ASSERT_NE(browser, nullptr);
    // The remembered condition is put in parentheses before the character is added with .and., so
    // an .or. inside it could not change the meaning. Two poems contain 月, but one of them is by
    // 杜甫.
    EXPECT_EQ(poem().filter(), QStringLiteral("(作者=\"李白\").and.\"月\"$Poem.内容"));
    EXPECT_EQ(poem().count(), 1);
    browser->close();
    w->showPoems();
    EXPECT_EQ(closed, 1);  // only the first time
    w->close();
    EXPECT_EQ(poem().filter(), QStringLiteral("作者=\"李白\""));  // closing puts it back
}

TEST_F(StatisticsScreens, CountStatisticsFromSetupToThePoemsOfARow)
{
    addPoem(QStringLiteral("李白"), QStringLiteral("甲"), QStringLiteral("唐"));
    addPoem(QStringLiteral("李白"), QStringLiteral("乙"), QStringLiteral("唐"));
    addPoem(QStringLiteral("苏轼"), QStringLiteral("丙"), QStringLiteral("宋"));
    // A saved condition: the setup offers it under its 说明 and counts with its 条件. It is stored
    // before the setup window is made.
    ASSERT_GT(store->area(QStringLiteral("poemtj"))
                  .append({{QStringLiteral("说明"), QStringLiteral("唐诗")},
                           {QStringLiteral("条件"), QStringLiteral("年代=\"唐\"")}}),
              0);
    CountSetupWindow setup(ctx);
    setup.show();
    EXPECT_EQ(setup.windowTitle(), QStringLiteral("诗词条数统计设定"));
    setup.chooser()->setSelection({QStringLiteral("按作者")});
    setup.start();
    auto *result = runner.last<CountResultWindow>();
    ASSERT_NE(result, nullptr);
    // By author the three poems fall into 李白 with 2 and 苏轼 with 1, which gives the caption's
    // numbers and the bars.
    EXPECT_EQ(result->windowTitle(), QStringLiteral("诗词条数统计结果一览，作者数：2；诗词总条数：3"));
    EXPECT_EQ(bars(result->chart()), (QList<double>{2, 1}));

    setup.conditionBox()->setCurrentText(QStringLiteral("唐诗"));
    setup.chooser()->setSelection({QStringLiteral("按年代"), QStringLiteral("按作者")});
    // Checks that choosing the name brought its condition into the request before start() uses it.
    ASSERT_EQ(setup.request().condition, QStringLiteral("年代=\"唐\""));
    setup.start();
    result = runner.last<CountResultWindow>();
    // Both 唐 poems are by 李白, so period and author together make a single group.
    ASSERT_EQ(result->result().rows.size(), 1);
    EXPECT_EQ(result->windowTitle(), QStringLiteral("诗词条数统计结果一览"));  // one row: the plain caption
    result->grid()->setCurrentIndex(result->grid()->model()->index(0, 0));
    result->showPoems();
    ASSERT_NE(runner.last<browser::BrowserWindow>(), nullptr);
    // The condition of the count comes first in parentheses, then one == comparison for each
    // grouping field in the order chosen, period before author.
    EXPECT_EQ(poem().filter(), QStringLiteral("(年代=\"唐\").and.年代==\"唐\".and.作者==\"李白\""));
    EXPECT_EQ(poem().count(), 2);
}

TEST_F(StatisticsScreens, EmptyRowShowsTheNoDataMessage)
{
    addPoem(QStringLiteral("李白"), QStringLiteral("甲"));
    CountResult r;
    // One row without group values and with count 0; the condition names an author who is not in
    // the library, so no poem can match.
    r.rows = {{{}, 0}};
    CountResultWindow w(ctx, QStringLiteral("王维"), QStringLiteral("作者==\"王维\""), r);
    w.grid()->setCurrentIndex(w.grid()->model()->index(0, 0));
    w.showPoems();
    ASSERT_EQ(prompt.entries.size(), 1);
    EXPECT_EQ(prompt.entries[0].message.text, QStringLiteral("很遗憾！库中没有您所要的数据。"));
    // With nothing to show, the message takes the place of a browser.
    EXPECT_EQ(runner.last<browser::BrowserWindow>(), nullptr);
}

TEST(BarChartAxis, WholeNumberStepsAboveTheLargestBar)
{
    // Steps of 1, 2 or 5 times a power of ten, at most eight of them up to
    // the largest bar, one step more above it.
    const struct {
        // Here top is the largest bar, max the end of the axis, and ticks the number of marks
        // including the one at 0, so ticks is max divided by the step, plus one.
        qint64 top, max;
        int ticks;
    } cases[] = {{1, 2, 3}, {8, 9, 10}, {9, 10, 6}, {40, 45, 10}, {100, 120, 7}, {1234, 1400, 8}};
    // For 8, steps of 1 are just enough: 8 steps and one more end at 9 with 10 ticks. For 9 they
    // would be too many, so the step is 2 and the axis ends at 10. For 1234 the step is 200,
    // ending at 1400.
    for (const auto &c : cases) {
        const ValueScale s = valueScale(c.top);
        EXPECT_EQ(s.max, c.max) << c.top;
        EXPECT_EQ(s.ticks, c.ticks) << c.top;
    }
}

TEST(BarChartAxis, AnEmptyResultSaysSoWithoutAxes)
{
    // The view comes back without a parent, so the test owns and deletes it.
    std::unique_ptr<QChartView> empty(makeBarChart(QStringLiteral("用字次数（前0字）"), {}, {}));
    EXPECT_EQ(empty->chart()->title(), QStringLiteral("用字次数（前0字）：没有数据"));
    for (QAbstractAxis *a : empty->chart()->axes())
        EXPECT_FALSE(a->isVisible());
    // With bars the value axis counts in whole steps from 0.
    std::unique_ptr<QChartView> one(makeBarChart(QStringLiteral("t"), {QStringLiteral("月")}, {1}));
    const auto values = one->chart()->axes(Qt::Vertical);
    ASSERT_EQ(values.size(), 1);
    auto *axis = qobject_cast<QValueAxis *>(values.first());
    ASSERT_NE(axis, nullptr);
    // The largest bar is 1, the first case of the table above: marks at 0, 1 and 2.
    EXPECT_EQ(axis->min(), 0);
    EXPECT_EQ(axis->max(), 2);
    EXPECT_EQ(axis->tickCount(), 3);
}
