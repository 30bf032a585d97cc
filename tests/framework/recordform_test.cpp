// The base form: record movement and toolbar states, the edit cycle with
// its question, the menu lock and window placement.
#include <gtest/gtest.h>

#include "formfixture.h"
#include <QPlainTextEdit>

#include "framework/recordtoolbar.h"
#include "framework/simpletoolbar.h"

using namespace qinvera;
using namespace qinvera::testing;
using framework::RecordForm;

namespace {

struct Buttons {
    bool first, prior, next, last;
};
Buttons navState(framework::RecordToolbar *t)
{
    return {t->firstButton->isEnabled(), t->priorButton->isEnabled(), t->nextButton->isEnabled(),
            t->lastButton->isEnabled()};
}
#define EXPECT_NAV(t, f, p, n, l)                                                                                      \
    do {                                                                                                               \
        Buttons b = navState(t);                                                                                       \
        EXPECT_EQ(b.first, f) << "cmdfirst";                                                                           \
        EXPECT_EQ(b.prior, p) << "cmdprior";                                                                           \
        EXPECT_EQ(b.next, n) << "cmdnext";                                                                             \
        EXPECT_EQ(b.last, l) << "cmdlast";                                                                             \
    } while (0)

class RecordFormTest : public ::testing::Test, public FormFixture {
protected:
    void SetUp() override { seed({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}); }
};

TEST_F(RecordFormTest, NextPastTheLastRecordShowsAnEmptyRecordAndPriorComesBack)
{
    TitleForm f(ctx);
    f.show();
    auto *t = f.recordToolbar();
    EXPECT_EQ(f.title->text(), QStringLiteral("甲"));
    t->nextButton->click();
    t->nextButton->click();
    EXPECT_EQ(f.title->text(), QStringLiteral("丙"));
    EXPECT_NAV(t, true, true, true, true);

    t->nextButton->click();
    EXPECT_EQ(f.title->text(), QString());
    EXPECT_TRUE(f.area()->eof());
    EXPECT_NAV(t, true, true, false, false);

    t->priorButton->click();
    EXPECT_EQ(f.title->text(), QStringLiteral("丙"));
    EXPECT_NAV(t, true, true, true, true);
}

TEST_F(RecordFormTest, FirstAndLastDisableTheirSideOnARealRecord)
{
    TitleForm f(ctx);
    f.show();
    auto *t = f.recordToolbar();
    t->nextButton->click();
    t->firstButton->click();
    EXPECT_EQ(f.title->text(), QStringLiteral("甲"));
    EXPECT_NAV(t, false, false, true, true);

    t->lastButton->click();
    EXPECT_EQ(f.title->text(), QStringLiteral("丙"));
    EXPECT_NAV(t, true, true, false, false);

    // Prior past the first record stays on it with first and prior off.
    t->firstButton->click();
    t->nextButton->click();
    t->priorButton->click();
    t->priorButton->click();
    EXPECT_EQ(f.title->text(), QStringLiteral("甲"));
    EXPECT_NAV(t, false, false, true, true);
}

TEST_F(RecordFormTest, MovingAwayFromAnEditAsksFirst)
{
    struct Case {
        store::Answer answer;
        QString stored;
    };
    for (const Case &c :
         {Case{store::Answer::Yes, QStringLiteral("春江")}, Case{store::Answer::No, QStringLiteral("甲")}}) {
        SCOPED_TRACE(c.answer == store::Answer::Yes ? "Yes" : "No");
        store->area(QStringLiteral("poemcs")).goFirst();
        EXPECT_TRUE(store->area(QStringLiteral("poemcs")).replace(QStringLiteral("文章题目"), QStringLiteral("甲")));
        prompt.clear();
        TitleForm f(ctx);
        f.show();
        auto *t = f.recordToolbar();
        EXPECT_FALSE(t->saveButton->isEnabled());
        f.type(QStringLiteral("春江"));
        EXPECT_TRUE(f.hasChanges);
        EXPECT_TRUE(t->saveButton->isEnabled());

        prompt.queueAnswer(c.answer);
        t->nextButton->click();
        ASSERT_EQ(prompt.messages().size(), 1);
        const store::Message m = prompt.messages().first();
        EXPECT_EQ(m.text, QStringLiteral("你的修改尚未保存，现在保存吗？"));
        EXPECT_EQ(m.title, QStringLiteral("系统提示"));
        EXPECT_EQ(m.buttons, store::Buttons::YesNo);
        EXPECT_EQ(m.icon, store::Icon::Question);
        EXPECT_EQ(f.title->text(), QStringLiteral("乙"));
        EXPECT_FALSE(f.hasChanges);
        EXPECT_FALSE(t->saveButton->isEnabled());

        t->priorButton->click();
        EXPECT_EQ(f.title->text(), c.stored);
        EXPECT_EQ(prompt.messages().size(), 1) << "no question without a change";
    }
}

TEST_F(RecordFormTest, NewIsAppendedOnlyAtSave)
{
    TitleForm f(ctx);
    f.show();
    auto *t = f.recordToolbar();
    t->newButton->click();
    EXPECT_TRUE(f.isNewRecord);
    EXPECT_FALSE(t->newButton->isEnabled());
    EXPECT_EQ(f.title->text(), QString());
    f.type(QStringLiteral("新篇"));
    t->cancelButton->click();
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(f.title->text(), QStringLiteral("甲"));
    EXPECT_FALSE(f.isNewRecord);
    EXPECT_TRUE(t->newButton->isEnabled());
    EXPECT_FALSE(t->saveButton->isEnabled());

    t->newButton->click();
    f.type(QStringLiteral("新篇"));
    t->saveButton->click();
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(f.area()->text(QStringLiteral("文章题目")), QStringLiteral("新篇"));
    EXPECT_FALSE(f.isNewRecord);
    EXPECT_FALSE(f.hasChanges);
    EXPECT_TRUE(t->newButton->isEnabled());
    EXPECT_FALSE(t->saveButton->isEnabled());
}

TEST_F(RecordFormTest, ARefusedSaveOfANewRecordLeavesNoBlankRecord)
{
    TitleForm f(ctx);
    f.show();
    f.recordToolbar()->newButton->click();
    f.type(QStringLiteral("半成"));
    f.refuse = true;
    f.recordToolbar()->saveButton->click();
    EXPECT_EQ(count(), 3);
    EXPECT_TRUE(f.isNewRecord) << "the entries stay for the user to fix";
    EXPECT_EQ(f.area()->text(QStringLiteral("文章题目")), QStringLiteral("甲"));
}

TEST_F(RecordFormTest, TheMenuStaysOffUntilTheLastFormCloses)
{
    QList<bool> calls;
    ctx.setMenuEnabled = [&](bool on) { calls << on; };
    {
        TitleForm outer(ctx);
        EXPECT_EQ(ctx.openScreens, 1);
        {
            TitleForm inner(ctx);
            EXPECT_EQ(ctx.openScreens, 2);
        }
        EXPECT_EQ(ctx.openScreens, 1);
        EXPECT_EQ(calls, (QList<bool>{false, false})) << "closing the inner form keeps the menu off";
    }
    EXPECT_EQ(ctx.openScreens, 0);
    EXPECT_EQ(calls.last(), true);
}

TEST_F(RecordFormTest, ExitAsksAboutChangesThenCloses)
{
    TitleForm f(ctx);
    f.show();
    f.type(QStringLiteral("改题"));
    prompt.queueAnswer(store::Answer::Yes);
    f.recordToolbar()->closeButton->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(store->area(QStringLiteral("poemcs")).text(QStringLiteral("文章题目")), QStringLiteral("改题"));
}

// Yes to the question and a save that is refused: the form stays on the
// record with the entries as typed, still changed, whichever way the user
// tried to leave; the next Yes with a save that goes through moves on.
TEST_F(RecordFormTest, ARefusedSaveKeepsTheEntriesAndTheRecord)
{
    using Button = QToolButton *(*)(framework::RecordToolbar *);
    struct Case {
        const char *name;
        Button button;
        QString after;  // the title shown once the save goes through; null: the form closes
    };
    for (const Case &c :
         {Case{"first", [](framework::RecordToolbar *t) -> QToolButton * { return t->firstButton; },
               QStringLiteral("甲")},
          Case{"prior", [](framework::RecordToolbar *t) -> QToolButton * { return t->priorButton; },
               QStringLiteral("甲")},
          Case{"next", [](framework::RecordToolbar *t) -> QToolButton * { return t->nextButton; },
               QStringLiteral("丙")},
          Case{"last", [](framework::RecordToolbar *t) -> QToolButton * { return t->lastButton; },
               QStringLiteral("丙")},
          Case{"new", [](framework::RecordToolbar *t) -> QToolButton * { return t->newButton; }, QStringLiteral("")},
          Case{"exit", [](framework::RecordToolbar *t) -> QToolButton * { return t->closeButton; }, QString()}}) {
        SCOPED_TRACE(c.name);
        store::WorkArea &a = store->area(QStringLiteral("poemcs"));
        ASSERT_TRUE(a.goTo(2));
        ASSERT_TRUE(a.replace(QStringLiteral("文章题目"), QStringLiteral("乙")));
        prompt.clear();
        TitleForm f(ctx);
        f.show();
        auto *t = f.recordToolbar();
        ASSERT_EQ(f.title->text(), QStringLiteral("乙"));
        f.type(QStringLiteral("春江"));
        f.refuse = true;
        prompt.queueAnswer(store::Answer::Yes);
        c.button(t)->click();
        EXPECT_EQ(prompt.messages().size(), 1);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.title->text(), QStringLiteral("春江"));
        EXPECT_EQ(f.area()->recno(), 2);
        EXPECT_TRUE(f.hasChanges);
        EXPECT_TRUE(t->saveButton->isEnabled());

        f.refuse = false;
        prompt.queueAnswer(store::Answer::Yes);
        c.button(t)->click();
        EXPECT_EQ(prompt.messages().size(), 2);
        EXPECT_EQ(f.isVisible(), !c.after.isNull());
        if (f.isVisible())
            EXPECT_EQ(f.title->text(), c.after);
        ASSERT_TRUE(a.goTo(2));
        EXPECT_EQ(a.text(QStringLiteral("文章题目")), QStringLiteral("春江"));
    }
}

// A form whose memo field is a plain-text box: loading it is not an edit.
class MemoForm : public RecordForm {
public:
    explicit MemoForm(shell::Context &ctx) : RecordForm(ctx, QStringLiteral("poemcs"))
    {
        memo = new QPlainTextEdit(body());
        (new QVBoxLayout(body()))->addWidget(memo);
        watchEdits(body());
    }
    void loadFields() override { memo->setPlainText(area()->text(QStringLiteral("文章题目"))); }
    QPlainTextEdit *memo;
};

TEST_F(RecordFormTest, LoadingARecordIsNotAnEditButTypingIs)
{
    MemoForm f(ctx);
    f.show();
    f.recordToolbar()->nextButton->click();
    f.recordToolbar()->nextButton->click();
    EXPECT_FALSE(f.hasChanges);
    EXPECT_TRUE(prompt.entries.isEmpty());
    typeInto(f.memo, QStringLiteral("秋"));
    EXPECT_TRUE(f.hasChanges);
    EXPECT_TRUE(f.recordToolbar()->saveButton->isEnabled());
}

TEST_F(RecordFormTest, TheSmallToolbarsExitClosesWithoutAsking)
{
    TitleForm f(ctx, RecordForm::ToolbarKind::Empty);
    f.show();
    f.type(QStringLiteral("改"));
    f.simpleToolbar()->closeButton->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(prompt.entries.isEmpty());
}

TEST(RecordFormPlacement, CentredAndRaisedBy78Pixels)
{
    struct Case {
        QSize screen, window;
        QPoint expected;
    };
    const Case cases[] = {
        {{1024, 768}, {600, 400}, {212, 106}},
        {{1025, 769}, {600, 400}, {212, 106}},  // halves cut to whole numbers
        {{800, 600}, {800, 560}, {0, 0}},       // never above the screen's top
    };
    for (const Case &c : cases)
        EXPECT_EQ(RecordForm::placement(c.screen, c.window), c.expected);
}

}  // namespace
