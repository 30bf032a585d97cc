// The sign-in screen: a typed name signs in (adding a member once), a choice
// in the list signs in, Esc is "确定", the automatic switch is stored at once.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "shell/context.h"
#include "shell/signin.h"
#include "shell/signinwindow.h"
#include "shellsupport.h"
#include "store/scriptedprompt.h"
#include "store/store.h"
#include "store/systemsettings.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::shell;

namespace {

struct SignInFixture : ::testing::Test {
    qinvera::testing::TempStore st;
    store::ScriptedPrompt prompt;
    Context ctx{*st, prompt};
    qinvera::testing::ShowingRunner runner;

    void SetUp() override { ctx.setRunner(&runner); }
    // A closed sign-in window deletes itself later: while the context it
    // works on still exists, not in a later test.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    qint64 members(const QString &name)
    {
        return st->db().scalar(QStringLiteral("SELECT count(*) FROM poemuser WHERE 姓名 = ?"), {name}).toLongLong();
    }
    SignInWindow *open()
    {
        openSignIn(ctx);
        return runner.last<SignInWindow>();
    }
};

}  // namespace

TEST_F(SignInFixture, TypedNameAddsOneMemberOnlyOnce)
{
    for (int round = 0; round < 2; ++round) {
        SignInWindow *s = open();
        ASSERT_NE(s, nullptr);
        s->nameBox()->setText(QStringLiteral(" 杜甫 "));
        QTest::mouseClick(s->okButton(), Qt::LeftButton);
        EXPECT_FALSE(s->isVisible());
        EXPECT_EQ(members(QStringLiteral("杜甫")), 1) << round;
        EXPECT_EQ(ctx.state().signedInMember, QStringLiteral("杜甫"));
        EXPECT_EQ(st->systemSettings().text(QStringLiteral("使用者")), QStringLiteral("杜甫"));
    }
}

TEST_F(SignInFixture, EscapeIsOkWithWhatTheBoxHolds)
{
    SignInWindow *s = open();
    s->nameBox()->setText(QStringLiteral("王维"));
    QTest::keyClick(s, Qt::Key_Escape);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(ctx.state().signedInMember, QStringLiteral("王维"));
    EXPECT_EQ(members(QStringLiteral("王维")), 1);
}

TEST_F(SignInFixture, ListChoiceSignsInAndTheAutoSwitchIsStoredAtOnce)
{
    for (const char *n : {"李白", "白居易"})
        ASSERT_GT(st->area(QStringLiteral("poemuser")).append({{QStringLiteral("姓名"), QString::fromUtf8(n)}}), 0);
    ctx.state().signedInMember = QStringLiteral("李白");
    SignInWindow *s = open();
    EXPECT_EQ(s->windowTitle(), QStringLiteral("李白，您好！欢迎进入【Qinvera】"));
    EXPECT_EQ(s->names()->currentText(), QStringLiteral("李白"));
    EXPECT_EQ(s->names()->count(), 2);

    s->autoBox()->setChecked(true);
    EXPECT_TRUE(st->systemSettings().logical(QStringLiteral("自动登录")));
    s->chooseName(1);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(ctx.state().signedInMember, QStringLiteral("白居易"));
    EXPECT_EQ(st->systemSettings().text(QStringLiteral("使用者")), QStringLiteral("白居易"));
    EXPECT_EQ(members(QStringLiteral("白居易")), 1);
}

TEST_F(SignInFixture, NameIdentityIsTheWholeNameEvenUnderPrefixEquality)
{
    ASSERT_GT(st->area(QStringLiteral("poemuser")).append({{QStringLiteral("姓名"), QStringLiteral("李白")}}), 0);
    st->settings().setEquality(store::TextEquality::Prefix);
    ASSERT_TRUE(signIn(*st, ctx.state(), QStringLiteral("李"), true));
    EXPECT_EQ(members(QStringLiteral("李")), 1);
    EXPECT_EQ(ctx.state().signedInMember, QStringLiteral("李"));
}

TEST_F(SignInFixture, LongNamesAreCutToTheFieldAndEmptyBoxFallsBackToTheShownName)
{
    // 姓名 holds 8 bytes: four Chinese characters.
    ASSERT_TRUE(signIn(*st, ctx.state(), QStringLiteral("欧阳修文忠"), true));
    EXPECT_EQ(ctx.state().signedInMember, QStringLiteral("欧阳修文"));
    EXPECT_EQ(members(QStringLiteral("欧阳修文")), 1);

    SignInWindow *s = open();
    QTest::mouseClick(s->okButton(), Qt::LeftButton);  // nothing typed
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(ctx.state().signedInMember, QStringLiteral("欧阳修文"));

    // Nobody to sign in as: the screen stays and says why.
    ctx.state().signedInMember.clear();
    EXPECT_TRUE(st->db().run(QStringLiteral("DELETE FROM poemuser")));
    s = open();
    QTest::mouseClick(s->okButton(), Qt::LeftButton);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(prompt.lastMessage()->text, QStringLiteral("请输入您的姓名。"));
    s->nameBox()->setText(QStringLiteral("苏轼"));
    QTest::mouseClick(s->okButton(), Qt::LeftButton);
    EXPECT_FALSE(s->isVisible());
}

TEST_F(SignInFixture, MarkedMembersHiddenWhileOpenAndTheSettingPutBack)
{
    store::WorkArea &m = st->area(QStringLiteral("poemuser"));
    ASSERT_GT(m.append({{QStringLiteral("姓名"), QStringLiteral("甲")}}), 0);
    ASSERT_GT(m.append({{QStringLiteral("姓名"), QStringLiteral("乙")}}), 0);
    ASSERT_TRUE(m.mark());
    st->settings().setShowDeleted(true);
    SignInWindow *s = open();
    EXPECT_EQ(s->names()->count(), 1);
    EXPECT_FALSE(st->settings().showDeleted());
    s->chooseName(0);
    EXPECT_TRUE(st->settings().showDeleted());
}
