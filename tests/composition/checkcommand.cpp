// qinvera-admin check and tonemarks, run as a user runs them: on a home
// folder whose rhyme table is the real one of the reference pack.
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include "metrefixture.h"
#include "store/textfile.h"

using namespace qinvera;
namespace fx = qinvera::testing;

namespace {

struct CheckCommand : ::testing::Test {
    fx::TempStore st;
    QString admin;
    void SetUp() override
    {
        admin = QCoreApplication::applicationDirPath() + QStringLiteral("/../qinvera-admin");
        if (!QFile::exists(admin))
            GTEST_SKIP() << "qinvera-admin not built";
        if (!fx::loadRealRhymes(*st))
            GTEST_SKIP() << "reference pack not found";
        fx::addTune(*st, QStringLiteral("浣溪沙"), QStringLiteral("又名浣沙溪"),
                    QStringLiteral("⊙●⊙○⊙●△，⊙○⊙●●○△。⊙○⊙●●○△。\n⊙●⊙○○●●，⊙○⊙●●○△。⊙○⊙●●○△。"));
        st->close();
    }
    // Runs the command with `input` as a file (GB18030 when asked) or on
    // standard input; answers stdout, sets the exit code.
    QString run(QStringList args, const QString &input, bool gb, int *code, bool viaStdin = false)
    {
        const QString file = st.dir.filePath(QStringLiteral("poem.txt"));
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(store::encodeText(input, !gb));
        f.close();
        args << (viaStdin ? QStringLiteral("-") : file);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QINVERA_HOME"), st.dir.path());
        p.setProcessEnvironment(env);
        if (viaStdin)
            p.setStandardInputFile(file);
        p.start(admin, args);
        p.waitForFinished(20000);
        *code = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

}  // namespace

TEST_F(CheckCommand, ChecksRealPoems)
{
    int code = -1;
    // 静夜思 as the library has it (its genre is written 五绝): its 2nd
    // character 前 is level and its rhymes 霜 乡 are in 下平声七阳.
    const QString jys = QStringLiteral("床前明月光，疑是地上霜。\n举头望明月，低头思故乡。");
    const QString report =
        run({QStringLiteral("check"), QStringLiteral("--genre"), QStringLiteral("五绝")}, jys, true, &code);
    EXPECT_EQ(code, 0);
    // 乡 has readings of both tones: listed, not counted.  Lines 2 and 3
    // of this old-style quatrain break the pattern at 上 and 头.
    EXPECT_EQ(report, QStringLiteral("分析结果\n本分析结果依据的是平水韵，仅供参考：\n\n这是一首平起五绝。\n"
                                     "韵脚分别是\"霜乡\"，押的是平声韵。\n霜 韵部是：下平声七阳\n"
                                     "乡 韵部是：下平声七阳、去声二十三漾\n韵部\"第二部\"可通押。\n\n"
                                     "第9字应为平声，上为仄声，不合律。\n第12字应为仄声，头为平声，不合律。\n"));
    // Standard input and UTF-8 give the same.
    EXPECT_EQ(
        run({QStringLiteral("check"), QStringLiteral("--genre"), QStringLiteral("五绝")}, jys, false, &code, true),
        report);

    // 登高: a 七律 rhyming in 上平声十灰.
    const QString dg = QStringLiteral("风急天高猿啸哀，渚清沙白鸟飞回。\n无边落木萧萧下，不尽长江滚滚来。\n"
                                      "万里悲秋常作客，百年多病独登台。\n艰难苦恨繁霜鬓，潦倒新停浊酒杯。\n");
    const QString dgReport =
        run({QStringLiteral("check"), QStringLiteral("--genre"), QStringLiteral("七律")}, dg, false, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(dgReport.contains(QStringLiteral("这是一首仄起七律。\n韵脚分别是\"回来台杯\"，押的是平声韵。\n")));
    EXPECT_TRUE(dgReport.endsWith(QStringLiteral("韵部\"第三部\"可通押。\n\n平仄未发现有不合律的地方。\n")));

    // The ci check with a tune and the refusal of a genre.
    const QString wxs = QStringLiteral(
        "一曲新词酒一杯，去年天气旧亭台。夕阳西下几时回？\n无可奈何花落去，似曾相识燕归来。小园香径独徘徊。");
    const QString ciReport =
        run({QStringLiteral("check"), QStringLiteral("--tune"), QStringLiteral("浣溪沙 春恨")}, wxs, true, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ciReport.startsWith(QStringLiteral("系统提示\n韵脚分别是：【杯、台、回、来、徊】\n")))
        << ciReport.toStdString();
    EXPECT_EQ(run({QStringLiteral("check"), QStringLiteral("--genre"), QStringLiteral("词")}, wxs, false, &code),
              QStringLiteral("系统提示\n很遗憾，本软件目前仅对五绝、七绝、五律、七律作格律校验，对于词还无能为力。\n"));
    EXPECT_EQ(code, 1);
}

TEST_F(CheckCommand, PrintsToneMarksAndRefusesBadArguments)
{
    int code = -1;
    const QString page = run({QStringLiteral("tonemarks"), QStringLiteral("--user"), QStringLiteral("王五")},
                             QStringLiteral("床前明月光，疑是地上霜。"), true, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(page.contains(QStringLiteral("还请王五自已多加斟酌！")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("床前明月光，疑是地上霜。\n○○○●△  ○●●●△  \n"))) << page.toStdString();
    run({QStringLiteral("check")}, QStringLiteral("甲"), false, &code);
    EXPECT_EQ(code, 2);
    run({QStringLiteral("check"), QStringLiteral("--genre"), QStringLiteral("五绝"), QStringLiteral("--tune"),
         QStringLiteral("浣溪沙")},
        QStringLiteral("甲"), false, &code);
    EXPECT_EQ(code, 2);
}

TEST_F(CheckCommand, DetailedAnalysisAsTextAndJson)
{
    int code = -1;
    const QString xg = QStringLiteral("寥落古行宫，宫花寂寞红。\n白头宫女在，闲坐说玄宗。");
    const QString json = run({QStringLiteral("check"), QStringLiteral("--genre"), QStringLiteral("五绝"),
                              QStringLiteral("--detailed"), QStringLiteral("--json")},
                             xg, false, &code);
    EXPECT_EQ(code, 0);
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    EXPECT_EQ(o.value(QStringLiteral("verdict")).toString(), QStringLiteral("不合律")) << json.toStdString();
    bool outOfRhyme = false;
    for (const QJsonValue &f : o.value(QStringLiteral("findings")).toArray())
        outOfRhyme = outOfRhyme || (f.toObject().value(QStringLiteral("kind")).toString() == QStringLiteral("出韵") &&
                                    f.toObject().value(QStringLiteral("char")).toString() == QStringLiteral("宗"));
    EXPECT_TRUE(outOfRhyme);

    const QString text =
        run({QStringLiteral("check"), QStringLiteral("--genre"), QStringLiteral("五绝"), QStringLiteral("--detailed")},
            xg, true, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(text.startsWith(QStringLiteral("详细分析（依平水韵）：仄起首句入韵五绝\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("结论：不合律\n")));

    // Not a genre the analysis knows: refused with exit code 1; --json alone is an argument error.
    run({QStringLiteral("check"), QStringLiteral("--genre"), QStringLiteral("七古"), QStringLiteral("--detailed")}, xg,
        false, &code);
    EXPECT_EQ(code, 1);
    run({QStringLiteral("check"), QStringLiteral("--genre"), QStringLiteral("五绝"), QStringLiteral("--json")}, xg,
        false, &code);
    EXPECT_EQ(code, 2);
}
