#pragma once
// A small library for the browser's tests: a fresh store, a scripted
// prompt and a run context.
#include <gtest/gtest.h>

#include "shell/context.h"
#include "store/scriptedprompt.h"
#include "store/systemsettings.h"
#include "testsupport.h"

namespace qinvera::testing {

struct BrowserFixture : ::testing::Test {
    TempStore store;
    store::ScriptedPrompt prompt;
    shell::Context ctx{*store, prompt};

    store::WorkArea &poem() { return store->poem(); }
    store::SystemSettings &xt() { return store->systemSettings(); }

    // Appends a poem; answers its 编号.
    qint64 addPoem(const QString &title, const QString &author, const QString &content,
                   const QString &era = QStringLiteral("唐"), const QString &genre = QStringLiteral("五绝"),
                   qint64 authorNo = 0)
    {
        EXPECT_GT(store->poem().append({{QStringLiteral("题目"), title},
                                        {QStringLiteral("作者"), author},
                                        {QStringLiteral("内容"), content},
                                        {QStringLiteral("年代"), era},
                                        {QStringLiteral("体裁"), genre},
                                        {QStringLiteral("作者编号"), authorNo}}),
                  0);
        return store->poem().number(QStringLiteral("编号"));
    }
    // Four poems: 静夜思 and 春晓 hold 月 / 春 in their text, 月下 (by 安然, first by author) holds 月
    // only in its title, 江雪 holds neither.
    void addLibrary()
    {
        addPoem(QStringLiteral("静夜思"), QStringLiteral("李白"),
                QStringLiteral("床前明月光，疑是地上霜。\n举头望明月，低头思故乡。"), QStringLiteral("唐"),
                QStringLiteral("五绝"), 1);
        addPoem(QStringLiteral("春晓"), QStringLiteral("孟浩然"),
                QStringLiteral("春眠不觉晓，处处闻啼鸟。\n夜来风雨声，花落知多少。"), QStringLiteral("唐"),
                QStringLiteral("五绝"), 2);
        addPoem(QStringLiteral("月下"), QStringLiteral("安然"), QStringLiteral("清风来，白云去。"),
                QStringLiteral("宋"), QStringLiteral("词"), 3);
        addPoem(QStringLiteral("江雪"), QStringLiteral("柳宗元"),
                QStringLiteral("千山鸟飞绝，万径人踪灭。\n孤舟蓑笠翁，独钓寒江雪。"), QStringLiteral("唐"),
                QStringLiteral("五绝"), 4);
        store->poem().goFirst();
    }
    QString current() { return store->poem().text(QStringLiteral("题目")); }
};

}  // namespace qinvera::testing
