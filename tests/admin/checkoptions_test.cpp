// The options of qinvera-admin check and tonemarks: each fault in the
// arguments is told by its message and exit code 2, before any file is read.
#include <gtest/gtest.h>

#include "admin/commands.h"

using namespace qinvera;

namespace {

struct Refusal {
    int code = -1;
    QString message;  // standard error up to the usage lines
};

Refusal run(int (*command)(const QStringList &), const QStringList &args)
{
    ::testing::internal::CaptureStderr();
    Refusal r;
    r.code = command(args);
    const QString printed = QString::fromStdString(::testing::internal::GetCapturedStderr());
    r.message = printed.section(QStringLiteral("\n用法："), 0, 0);
    return r;
}

}  // namespace

TEST(CheckOptions, EachFaultIsToldByItsMessage)
{
    const struct {
        QStringList args;
        const char *message;
    } cases[] = {
        {{}, "缺少文件（用 - 表示标准输入）"},
        {{"--genre"}, "--genre 后缺少体裁"},
        {{"--tune"}, "--tune 后缺少词牌"},
        {{"--batch"}, "--batch 后缺少文件"},
        {{"--user"}, "--user 后缺少姓名"},
        {{"--scheme"}, "--scheme 后缺少韵书（平水韵或中华新韵）"},
        // The first fault in the order of the arguments is the one told.
        {{"--scheme", "广韵", "--bogus"}, "--scheme 只能是“平水韵”或“中华新韵”"},
        {{"--bogus", "--scheme", "广韵"}, "未知的选项“--bogus”"},
        {{"a.txt", "b.txt", "--bogus"}, "只能给出一个文件"},
        // Whatever follows an option is its value: "--json" is the genre here.
        {{"--genre", "--json"}, "缺少文件（用 - 表示标准输入）"},
        {{"--batch", "poems.jsonl", "a.txt"}, "--batch 不能再给出诗词文件"},
        {{"--batch", "poems.jsonl", "--genre", "五绝"}, "--batch 的每一行自带 genre 或 tune，不再用 --genre/--tune"},
        // What a batch does not honour is refused, as for one poem.
        {{"--batch", "poems.jsonl", "--user", "张三"}, "--batch 不用 --user（姓名只用于平仄标注页）"},
        {{"--batch", "poems.jsonl", "--json"}, "--json 与 --scheme 只用于 --detailed"},
        {{"--batch", "poems.jsonl", "--scheme", "中华新韵"}, "--json 与 --scheme 只用于 --detailed"},
        {{"a.txt"}, "请给出 --genre 体裁 或 --tune 词牌（二者选一）"},
        {{"--genre", "五绝", "--tune", "浣溪沙", "a.txt"}, "请给出 --genre 体裁 或 --tune 词牌（二者选一）"},
        {{"--genre", "五绝", "--json", "a.txt"}, "--json 与 --scheme 只用于 --detailed"},
        {{"--genre", "五绝", "--scheme", "平水韵", "a.txt"}, "--json 与 --scheme 只用于 --detailed"},
    };
    for (const auto &c : cases) {
        const Refusal r = run(admin::cmdCheck, c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(r.message.toStdString(), c.message) << c.args.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(CheckOptions, ToneMarksRefusesATuneAndWhatCheckRefuses)
{
    const struct {
        QStringList args;
        const char *message;
    } cases[] = {
        {{"--tune", "浣溪沙", "a.txt"}, "tonemarks 不用 --tune"},
        {{"--bogus"}, "未知的选项“--bogus”"},
        {{"--user"}, "--user 后缺少姓名"},
        {{}, "缺少文件（用 - 表示标准输入）"},
    };
    for (const auto &c : cases) {
        const Refusal r = run(admin::cmdToneMarks, c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(r.message.toStdString(), c.message) << c.args.join(QLatin1Char(' ')).toStdString();
    }
}
