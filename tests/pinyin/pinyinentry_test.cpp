// Rules of the pinyin annotation entry, on a real temporary store.
#include <gtest/gtest.h>

#include "pinyin/pinyinentry.h"
#include "sidefixture.h"
#include "store/scriptedprompt.h"

using namespace qinvera;
using namespace qinvera::pinyin;

TEST(SidePinyin, ExistingCharacterAfterNewIsUpdatedNotDuplicated)
{
    qinvera::testing::SideLibrary lib;
    ASSERT_TRUE(savePinyin(*lib, {QStringLiteral("行"), QStringLiteral("xing"), QString(), QString()}));
    PinyinEntry e(*lib);
    e.startNew();
    e.leaveCharacter(QStringLiteral("行"));
    EXPECT_EQ(e.boxes().pinyin, QStringLiteral("xing"));
    e.leaveField(QStringLiteral("dyz"), QStringLiteral("hang"));
    EXPECT_TRUE(e.changed());
    ASSERT_TRUE(e.save());
    EXPECT_EQ(lib->db().scalar(QStringLiteral("SELECT count(*) FROM main.py")).toInt(), 1);
    PinyinBoxes b;
    ASSERT_TRUE(pinyinRecord(*lib, QStringLiteral("行"), &b));
    EXPECT_EQ(b.otherReadings, QStringLiteral("hang"));

    // A new character is appended; an empty one is refused.
    e.startNew();
    e.leaveCharacter(QStringLiteral("乐"));
    e.leaveField(QStringLiteral("py"), QStringLiteral("le"));
    ASSERT_TRUE(e.save());
    EXPECT_EQ(lib->db().scalar(QStringLiteral("SELECT count(*) FROM main.py")).toInt(), 2);
    e.startNew();
    QString error;
    EXPECT_FALSE(e.save(&error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(SidePinyin, UnsavedChangesAskBeforeMovingAndCancelRefills)
{
    qinvera::testing::SideLibrary lib;
    ASSERT_TRUE(savePinyin(*lib, {QStringLiteral("长"), QStringLiteral("chang"), QString(), QString()}));
    PinyinEntry e(*lib);
    lib->area(QStringLiteral("py")).goFirst();
    e.load();
    e.leaveField(QStringLiteral("py"), QStringLiteral("zhang"));
    e.cancel();
    EXPECT_EQ(e.boxes().pinyin, QStringLiteral("chang"));
    EXPECT_FALSE(e.changed());

    e.leaveField(QStringLiteral("py"), QStringLiteral("zhang"));
    store::ScriptedPrompt prompt;
    prompt.queueAnswer(store::Answer::Yes);
    EXPECT_TRUE(e.settle(prompt));
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages()[0].text, QStringLiteral("你的修改尚未保存，现在保存吗？"));
    PinyinBoxes b;
    pinyinRecord(*lib, QStringLiteral("长"), &b);
    EXPECT_EQ(b.pinyin, QStringLiteral("zhang"));
}
