// qinvera-admin frequency and count, run as a user runs them, against
// counts made directly over the fixture's poems.
#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>

#include "fixture.h"

using namespace qinvera;

namespace {

struct Poem {
    QString author, era, content;
};

const QList<Poem> kPoems{
    {QStringLiteral("李白"), QStringLiteral("唐"),
     QStringLiteral("床前明月光，疑是地上霜。\n举头望明月，低头思故乡。")},
    {QStringLiteral("杜甫"), QStringLiteral("唐"), QStringLiteral("“月”是故乡明：露从今夜白、ab 12")},
    {QStringLiteral("李白"), QStringLiteral("唐"), QStringLiteral("花间一壶酒！独酌无相亲。")},
    {QStringLiteral("苏轼"), QStringLiteral("宋"), QStringLiteral("明月几时有？把酒问青天。")},
};

struct StatisticsCommands : qinvera::testing::StatisticsFixture {
    QString admin;
    void SetUp() override
    {
        admin = QCoreApplication::applicationDirPath() + QStringLiteral("/../qinvera-admin");
        if (!QFile::exists(admin))
            GTEST_SKIP() << "qinvera-admin not built";
        for (const Poem &p : kPoems)
            addPoem(p.author, p.content, p.era);
        store->close();
    }
    QStringList run(const QStringList &args, int *code)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QINVERA_HOME"), store.dir.path());
        p.setProcessEnvironment(env);
        p.start(admin, args);
        p.waitForFinished(20000);
        *code = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

// Characters counted directly: not ASCII, not one of the ten marks, not
// the full-width blank.
QMap<QString, int> directCount(const QString &author)
{
    const QString marks = QStringLiteral("？！，。《》“”（）\u3000");
    QMap<QString, int> n;
    for (const Poem &p : kPoems) {
        if (!author.isEmpty() && p.author != author)
            continue;
        for (char32_t c : p.content.toUcs4())
            if (c >= 0x80 && !marks.contains(QChar(c)))
                ++n[QString(QChar(c))];
    }
    return n;
}

}  // namespace

TEST_F(StatisticsCommands, FrequencyAgreesWithADirectCount)
{
    for (const QString &author : {QString(), QStringLiteral("李白")}) {
        int code = -1;
        QStringList args{QStringLiteral("frequency")};
        if (!author.isEmpty())
            args << QStringLiteral("--condition") << QStringLiteral("作者==\"%1\"").arg(author);
        const QStringList lines = run(args, &code);
        ASSERT_EQ(code, 0);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first(), QStringLiteral("用字\t次数\t比率"));
        const QMap<QString, int> want = directCount(author);
        int total = 0;
        for (int v : want)
            total += v;
        QMap<QString, int> got;
        int previous = INT_MAX;
        for (const QString &l : lines.mid(1)) {
            const QStringList f = l.split(QLatin1Char('\t'));
            ASSERT_EQ(f.size(), 3) << l.toStdString();
            const int n = f[1].toInt();
            got[f[0]] = n;
            EXPECT_LE(n, previous);  // most frequent first
            previous = n;
            EXPECT_EQ(f[2], QString::number(n * 100.0 / total, 'f', 4));
        }
        EXPECT_EQ(got, want);
    }
    int code = -1;
    EXPECT_EQ(run({QStringLiteral("frequency"), QStringLiteral("--top"), QStringLiteral("2")}, &code).size(), 3);
    EXPECT_EQ(run({QStringLiteral("frequency"), QStringLiteral("--condition"), QStringLiteral("作者=")}, &code).size(),
              0);
    EXPECT_EQ(code, 2);
}

TEST_F(StatisticsCommands, CountAgreesWithADirectCount)
{
    QMap<QString, int> byAuthor;
    for (const Poem &p : kPoems)
        ++byAuthor[p.author];
    int code = -1;
    const QStringList lines = run({QStringLiteral("count"), QStringLiteral("--by"), QStringLiteral("作者")}, &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(lines.size(), byAuthor.size() + 1);
    EXPECT_EQ(lines.first(), QStringLiteral("作者\t诗词条数"));
    EXPECT_EQ(lines[1], QStringLiteral("李白\t2"));
    QMap<QString, int> got;
    for (const QString &l : lines.mid(1))
        got[l.section(QLatin1Char('\t'), 0, 0)] = l.section(QLatin1Char('\t'), 1).toInt();
    EXPECT_EQ(got, byAuthor);

    EXPECT_EQ(run({QStringLiteral("count"), QStringLiteral("--by"), QStringLiteral("年代,作者"),
                   QStringLiteral("--condition"), QStringLiteral("年代=\"唐\"")},
                  &code),
              (QStringList{QStringLiteral("年代\t作者\t诗词条数"), QStringLiteral("唐\t李白\t2"),
                           QStringLiteral("唐\t杜甫\t1")}));
    EXPECT_EQ(run({QStringLiteral("count"), QStringLiteral("--by"), QStringLiteral("题目")}, &code).size(), 0);
    EXPECT_EQ(code, 2);
}
